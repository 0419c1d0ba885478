/*
 * Shows the list of tutorings and opens the practice, report and preview screens from its buttons.
 * Each appearance runs setUpModel(), which fetches the list and has render() replace the view
 * model. The button handlers look up the pressed row in that view model, fetch what the next
 * screen needs, one request after the other, and push the screen at the end. The list and button
 * callbacks hold the controller weakly and do nothing once it is gone.
 */
#include "ZBTutorListViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBAccount.h"
#include "ZBNoticeService.h"
#include "ZBPracticeScreenLinks.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBScoreRankService.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"
#include "ZBTableItem.h"
#include "ZBToast.h"
#include "ZBTutorListViewModel.h"
#include "ZBTutorModel.h"

namespace {

double now() {
    return Clock::current().wallNow();
}

// The start shared by both row buttons: a practice model with its tutor and problems. Analyses or
// lost points are added by the caller once their own request has answered.
std::shared_ptr<ZBPracticeViewModel> practiceOf(const std::shared_ptr<ZBTutorModel>& tutor,
                                                const ZBPracticeProblemModel::List& problems) {
    auto model = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeTutor);
    model->setTutorModel(tutor);
    model->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
    return model;
}

}  // namespace

void ZBTutorListViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("老师辅导");
    contentView()->addSubview(tutorView());
    // A side refresh whose outcome does not change this list: success needs no action here, and
    // errors other than the one handled below pass without a toast from this callback.
    if (shouldGetNewScore()) {
        auto refused = refusals_.teller();
        ZBScoreRankService::getExamInfosSyncWithSuccess(
            [](const ZBScoreRankService::ExamList&, bool) {},
            [refused](const ZBNetWorkError& error) {
                // An error may carry no code, so that is asked before the code is compared. Only
                // the answer that there are no exams clears the stored ones; a failed connection
                // must not.
                if (error.hasErrorCode() && error.code() == ZBScoreRankService::noExamsCode)
                    ZBScoreRankService::removeAllExamInfos(refused);
            },
            refused);
    }
}

void ZBTutorListViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // Runs on each appearance, so the list is fetched again when the user comes back from a pushed
    // screen.
    setUpModel();
}

void ZBTutorListViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    refusals_.endVisit();
}

const std::shared_ptr<ZBTutorView>& ZBTutorListViewController::tutorView() {
    if (!tutorView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        tutorView_ = ZBTutorView::create(CGRectMake(0, 0, screen.width, screen.height - 20 - 44));
        // Weak, because the controller owns the view and a strong delegate would form a cycle.
        tutorView_->setDelegate(std::weak_ptr<ZBTutorViewDelegate>(sharedSelfOf(this)));
    }
    return tutorView_;
}

void ZBTutorListViewController::setUpModel() {
    showLoadingView();
    refusals_.tell(ZBNoticeService::markTutoringNoticesRead());
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getTutorListWithSuccess(
        [weakSelf](const ZBPracticeService::TutorList& list) {
            auto self = weakSelf.lock();
            if (!self) return;
            // Both callbacks take the loading view down before anything else, so that no later
            // early return can leave it up.
            self->hideLoadingView();
            self->render(std::make_shared<ZBTutorListViewModel>(list.tutors, list.content, now()));
        },
        [weakSelf](const ZBPracticeService::TutorList& answered, const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            // An answer the store refused is shown as it came, with the storage toast.
            if (error.isStorageFailure())
                self->render(
                    std::make_shared<ZBTutorListViewModel>(answered.tutors, answered.content, now()));
            // All errors but the no-data one end here, including a storage failure whose list was
            // drawn just above. The toast appears only when refusals_.tell() returns false for the
            // error.
            if (!error.hasErrorCode(ZBNetWorkError::noDataCode)) {
                if (!self->refusals_.tell(error)) ZBToast::showInfo(error.localizedDescription());
                return;
            }
            // The no-data answer falls back to the tutorings stored earlier; with none stored, the
            // screen stays as it is. The contents are built again for the student's name, which is
            // empty when there is no account.
            auto stored = ZBPracticeService::fetchStoredTutors();
            if (stored.empty()) return;
            std::string student;
            if (auto account = AuthorizationCenter::defaultCenter().account())
                student = account->bindingStudentName();
            auto contents = ZBTutorListViewModel::storedContents(stored, student);
            self->render(std::make_shared<ZBTutorListViewModel>(stored, contents, now()));
        });
}

void ZBTutorListViewController::render(std::shared_ptr<ZBTutorListViewModel> viewModel) {
    // Replaced before drawing and kept afterwards, because the buttons report index paths that
    // tutorAt() and itemAt() resolve against this same model.
    viewModel_ = std::move(viewModel);
    tutorView()->renderWithViewModel(*viewModel_);
}

std::shared_ptr<ZBTutorModel> ZBTutorListViewController::tutorAt(const NSIndexPath& indexPath) const {
    // Gives null instead of reading out of range, for instance when a press arrives before the
    // first list or for a row that a newer list no longer has. With groups of 2 and 1 rows,
    // section 1 row 1 gives null.
    if (!viewModel_ || indexPath.section < 0 || indexPath.row < 0) return nullptr;
    const auto& groups = viewModel_->tutorArr();
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    return section < groups.size() && row < groups[section].size() ? groups[section][row] : nullptr;
}

std::shared_ptr<ZBTableItem> ZBTutorListViewController::itemAt(const NSIndexPath& indexPath) const {
    if (!viewModel_ || indexPath.section < 0 || indexPath.row < 0) return nullptr;
    // The table items are held in groups of their own, apart from the tutors, so the same index
    // path is checked against their sizes again.
    const auto& groups = viewModel_->tableviewItemArr();
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    return section < groups.size() && row < groups[section].size() ? groups[section][row] : nullptr;
}

std::function<void(const ZBNetWorkError&)> ZBTutorListViewController::failureToast() {
    // For requests made while the loading view is up: the returned function hides it and then
    // shows the message, or does neither once the controller is gone.
    auto weakSelf = weakSelfOf(this);
    return [weakSelf](const ZBNetWorkError& error) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->hideLoadingView();
        ZBToast::showInfo(error.localizedDescription());
    };
}

void ZBTutorListViewController::push(const std::shared_ptr<UIViewController>& screen) {
    // A missing screen, or a controller outside a navigation stack, makes this a no-op, so callers
    // need not check the result of a screen factory.
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void ZBTutorListViewController::pushReport(const std::shared_ptr<ZBPracticeViewModel>& model) {
    push(ZBPracticeScreenLinks::makeReport(model));
}

void ZBTutorListViewController::redButtonDidPressWithIndexPath(const NSIndexPath& indexPath) {
    auto tutor = tutorAt(indexPath);
    if (!tutor) return;
    // Read once at the press and captured below, so the event logged and the screen opened follow
    // the same phase even if the tutor changes while the request runs.
    const long long phase = tutor->phase();
    const bool practise = phase == ZBTutorModel::PhaseNew || phase == ZBTutorModel::PhaseStarted;
    if (practise) AnalyticsClient::sharedInstance().event("click_tt_start_exercises");
    if (phase == ZBTutorModel::PhaseCorrected)
        AnalyticsClient::sharedInstance().event("click_tt_read_report");
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getTutorProblemWithTutorId(
        tutor->tutorId().value_or(""),
        [weakSelf, tutor, phase, practise](const ZBPracticeProblemModel::List& problems) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            auto model = practiceOf(tutor, problems);
            if (practise) {
                self->push(ZBScreenRegistry::make("ZBPracticeViewController",
                                                  ZBScreenArguments().set("viewModel", model)));
                return;
            }
            // The problems are fetched whatever the phase. A tutoring that is neither new, started
            // nor corrected stops here with the loading view gone and no screen pushed.
            if (phase != ZBTutorModel::PhaseCorrected) return;
            // The report needs the analyses as well, so a second request follows and the loading
            // view, hidden a moment ago, goes up again.
            self->showLoadingView();
            ZBPracticeService::getTutorAnalysisWithTutorId(
                tutor->tutorId().value_or(""), true,
                [weakSelf, model](const ZBPracticeProblemAnalysisModel::List& analyses) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    self->hideLoadingView();
                    // Set before the push, so that the report is made from a model holding both
                    // problems and analyses.
                    model->setAnalysisArr(analyses);
                    self->pushReport(model);
                },
                self->failureToast());
        },
        [failed = failureToast()](const ValueArray&, const ZBNetWorkError& error) { failed(error); });
}

void ZBTutorListViewController::watchButtonDidPressWithIndexPath(const NSIndexPath& indexPath) {
    auto tutor = tutorAt(indexPath);
    auto item = itemAt(indexPath);
    // The tutor supplies the id and the subject, the item the title, so the preview needs both.
    if (!tutor || !item) return;
    AnalyticsClient::sharedInstance().event("click_tt_exercises_preview");
    showLoadingView();
    // Taken at the press, so the preview carries the title of the pressed row even if the list is
    // replaced before the answers arrive.
    const std::string title = item->additionTextTwo();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getTutorProblemWithTutorId(
        tutor->tutorId().value_or(""),
        [weakSelf, tutor, title](const ZBPracticeProblemModel::List& problems) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The loading view stays up here, as the lost points are requested next; each callback
            // of that request hides it.
            auto model = practiceOf(tutor, problems);
            ZBPracticeService::getReportLostPointWithSubject(
                tutor->subject().value_or(""),
                [weakSelf, model, title](const ZBPracticeService::LostPoints& lost) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    self->hideLoadingView();
                    model->setSimpleLostPoint(static_cast<float>(lost.simple));
                    model->setMiddleLostPoint(static_cast<float>(lost.middle));
                    model->setHardLostPoint(static_cast<float>(lost.hard));
                    self->push(ZBPracticeScreenLinks::makePreview(model, title));
                },
                [weakSelf, model, title](const ZBNetWorkError& error) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    self->hideLoadingView();
                    // Having no stored score does not block the preview: it opens with the lost
                    // points left unset on the model. The case is recognised by its message text,
                    // so an error with another wording ends in the toast instead.
                    if (error.msg() == ZBPracticeService::noStoredScoreMessage) {
                        self->push(ZBPracticeScreenLinks::makePreview(model, title));
                        return;
                    }
                    ZBToast::showInfo(error.localizedDescription());
                });
        },
        [failed = failureToast()](const ValueArray&, const ZBNetWorkError& error) { failed(error); });
}

void ZBTutorListViewController::bannerDidPress() {
    AnalyticsClient::sharedInstance().event("click_tt_report_sample");
    // The sample report goes through the same model and screen as a real one. Its tutor gets
    // nothing but a subject, and the example problems and analyses are returned directly, so there
    // is no loading view and no failure path.
    auto tutor = std::make_shared<ZBTutorModel>();
    tutor->setSubject(std::string("数学"));
    auto model = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeTutor);
    model->setTutorModel(tutor);
    model->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(
        ZBPracticeService::getExampleProblem()));
    model->setAnalysisArr(ZBPracticeService::getExampleAnalysis());
    pushReport(model);
}
