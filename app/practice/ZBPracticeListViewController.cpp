/*
 * Loads the practice list, turns presses in it into requests, and pushes the screen that fits the
 * answer. A load or a local change builds a new view model and passes it through showViewModel, so
 * viewModel_ and the rendered list hold the same data. The press handlers look up their subject or
 * practice in viewModel_ by index. List and practice requests run under the loading view, and
 * their callbacks lock a weak self first, so an answer that arrives after the screen is gone is
 * dropped. Stored exams and weak points feed the header and also decide whether a practice may
 * start.
 */
#include "ZBPracticeListViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBAlertView.h"
#include "ZBApplicationContext.h"
#include "ZBExamModel.h"
#include "ZBGuideView.h"
#include "ZBPracticeListViewModel.h"
#include "ZBPracticeScreenLinks.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewController.h"
#include "ZBPracticeViewModel.h"
#include "ZBScoreRankService.h"
#include "ZBToast.h"

namespace {

void event(const char* id) {
    AnalyticsClient::sharedInstance().event(id);
}

// Gives an empty array when the answer carries no package array. ZBPracticeListViewModel then
// falls back to its own four subjects, so the header still has its buttons.
ValueArray packagesOf(const Value& packages) {
    return packages.isArray() ? packages.array() : ValueArray{};
}

// The preview's view model: problems first, then the practice, then the lost points when there are some.
std::shared_ptr<ZBPracticeViewModel> previewModel(const ZBPracticeProblemModel::List& problems,
                                                  const std::shared_ptr<ZBPracticeModel>& practice,
                                                  const ZBPracticeService::LostPoints* lost) {
    auto viewModel = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeSelf);
    viewModel->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
    viewModel->setFocusPracticeModel(practice);
    // A null `lost` leaves the three lost points unset; callers pass null when the subject has no
    // stored score.
    if (lost) {
        viewModel->setSimpleLostPoint(static_cast<float>(lost->simple));
        viewModel->setMiddleLostPoint(static_cast<float>(lost->middle));
        viewModel->setHardLostPoint(static_cast<float>(lost->hard));
    }
    return viewModel;
}

// A failure of a request started under the HUD: the HUD goes and the error's text shows.
std::function<void(const ZBNetWorkError&)> hideAndToast(
    std::weak_ptr<ZBPracticeListViewController> weakSelf) {
    // Captures the weak pointer, so a waiting request does not keep the screen alive. Once the
    // screen is gone the failure is not reported over whatever is then in front.
    return [weakSelf](const ZBNetWorkError& error) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->hideLoadingView();
        ZBToast::showInfo(error.localizedDescription());
    };
}

}  // namespace

void ZBPracticeListViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("自主练习");
    contentView()->addSubview(listView());
    // The one error handled here is the no-exams code. It clears the stored exams, after which
    // decorateViewModel shows "-" for both tags and whiteButtonDidPressWithIndex depends on weak
    // points alone. Other errors leave the stored exams as they are.
    if (shouldGetNewScore()) {
        ZBScoreRankService::getExamInfosSyncWithSuccess(
            [](const ZBScoreRankService::ExamList&, bool) {},
            [](const ZBNetWorkError& error) {
                if (error.errorCode().longLongValue() == ZBScoreRankService::noExamsCode)
                    ZBScoreRankService::removeAllExamInfos();
            });
    }
    showGuide();
}

// Coming back from the answering screen or a preview reloads the list, so a practice finished
// there can change its row without any message between the screens.
void ZBPracticeListViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    loadList();
}

// Built on first use. shared_from_this() needs the controller to be owned by a shared_ptr already,
// so this must not be called from a constructor. The view holds its delegate weakly, so the two do
// not keep each other alive.
const std::shared_ptr<ZBPracticeListView>& ZBPracticeListViewController::listView() {
    if (!listView_) {
        const CGRect screen = UIScreen::mainScreen().bounds();
        // The height leaves out 20 and 44 points of the screen: on a screen 667 points high the
        // list gets 603.
        listView_ =
            ZBPracticeListView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - 20 - 44));
        listView_->setDelegate(std::static_pointer_cast<ZBPracticeListViewController>(shared_from_this()));
    }
    return listView_;
}

void ZBPracticeListViewController::loadList() {
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getPracticeListWithSuccess(
        [weakSelf](const ZBPracticeService::PracticeList& list) {
            auto self = weakSelf.lock();
            if (!self) return;
            // decorateViewModel has to come after the constructor, since it reads the subjects
            // built there, and before showViewModel, which renders at once.
            auto viewModel = std::make_shared<ZBPracticeListViewModel>(
                list.practices, packagesOf(list.subjectPackage), list.content);
            decorateViewModel(*viewModel, true, self->unstoredPoints());
            self->showViewModel(viewModel);
        },
        [weakSelf](const ZBPracticeService::PracticeList& answered, const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            // Whatever kept the refresh from coming in (code 1, the service away), the stored practices
            // stand in rather than an empty page; only code 1 goes untold. An answer the store refused is
            // shown as it came.
            std::shared_ptr<ZBPracticeListViewModel> viewModel;
            // A storage failure means the answer itself arrived, so its practices, packages and
            // texts are used as after a success, with the newest exam. Otherwise the text list is
            // passed empty, so the stored practices' rows get no detail text, and the oldest exam
            // supplies the tags.
            if (error.isStorageFailure()) {
                viewModel = std::make_shared<ZBPracticeListViewModel>(
                    answered.practices, packagesOf(answered.subjectPackage), answered.content);
            } else {
                viewModel = std::make_shared<ZBPracticeListViewModel>(
                    ZBPracticeService::fetchStoredPractices(), packagesOf(answered.subjectPackage),
                    std::vector<std::string>{});
            }
            decorateViewModel(*viewModel, error.isStorageFailure(), self->unstoredPoints());
            self->showViewModel(viewModel);
            if (error.errorCode().longLongValue() != 1) ZBToast::showInfo(error.localizedDescription());
        });
}

void ZBPracticeListViewController::decorateViewModel(ZBPracticeListViewModel& viewModel, bool newestExam,
                                                     const ZBKnowledgePointModel::List* unstoredPoints) {
    // One count per subject in the order of subjectArr(), so index i of both belongs to the same
    // header item. The pointer decides the source, not the size: a list that was handed over empty
    // still replaces the stored points.
    std::vector<long> counts;
    for (const auto& subject : viewModel.subjectArr())
        counts.push_back(
            unstoredPoints
                ? static_cast<long>(ZBKnowledgePointModel::pointsOfSubject(*unstoredPoints, subject).size())
                : ZBPracticeService::knowledgePointCountWithSubject(subject));
    viewModel.setKnowledgeArr(std::move(counts));
    const auto exams = ZBScoreRankService::fetchTotalScoreInfos();
    // back() and front() below are undefined on an empty list, so this return must stay ahead of
    // them. The same dash stands in for a subject the chosen exam does not have, so a missing
    // value does not leave a tag blank.
    if (exams.empty()) {
        viewModel.setAdvantageSubject("-");
        viewModel.setDisAdvantageSubject("-");
        return;
    }
    // Relies on the stored exams running from oldest to newest: with A, B and C a load picks C and
    // the offline fallback picks A.
    const auto& exam = newestExam ? exams.back() : exams.front();
    viewModel.setAdvantageSubject(exam->advantageSubject().value_or("-"));
    viewModel.setDisAdvantageSubject(exam->disAdvantageSubject().value_or("-"));
}

// The one place that replaces viewModel_. The model is stored before it is rendered, so a press on
// a new row finds the practice under the same indexes. It also takes down the loading view raised
// by loadList, so the callers there need not.
void ZBPracticeListViewController::showViewModel(std::shared_ptr<ZBPracticeListViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
    hideLoadingView();
    listView()->renderWithViewModel(*viewModel_);
}

// Does nothing without a controller or outside a navigation stack, so a null result from a screen
// link opens nothing.
void ZBPracticeListViewController::push(const std::shared_ptr<UIViewController>& controller) {
    if (controller && navigationController()) navigationController()->pushViewController(controller, true);
}

void ZBPracticeListViewController::pushPreview(const std::shared_ptr<ZBPracticeViewModel>& viewModel,
                                               const std::optional<std::string>& practiceTitle) {
    push(ZBPracticeScreenLinks::makePreview(viewModel, practiceTitle));
}

// The checks run in order: something to practise from, a bound student, a valid subject, no open
// practice in it. The first that fails ends the press, so a user with neither data nor a student
// sees only the no-data alert. They have to stay ahead of showLoadingView, because none of these
// returns hides it.
void ZBPracticeListViewController::whiteButtonDidPressWithIndex(long index) {
    event("click_qv_set_exercises");
    const auto exams = ZBScoreRankService::fetchTotalScoreInfos();
    // Handed-over weak points replace the stored count here too, so this check agrees with the
    // header. One exam or one point is enough: no exams with 3 points goes on, no exams with 0
    // points shows the alert.
    const long long points =
        unstoredPoints_ ? static_cast<long long>(ZBKnowledgePointModel::totals(*unstoredPoints_).count)
                        : ZBPracticeService::knowledgePointCount();
    if (exams.empty() && points <= 0) {
        auto alert = ZBAlertView::create(1, true);
        alert->titleLabel()->setText("温馨提示");
        alert->contentLabel()->setText(noDataMessage);
        alert->confirmButton()->setTitle("我知道了", UIControlStateNormal);
        alert->show();
        return;
    }
    auto account = AuthorizationCenter::defaultCenter().account();
    if (!account || account->bindingStudentName().empty()) {
        ZBToast::showInfo("你还没有绑定学生哦！");
        return;
    }
    // Before the list has loaded there is no subject to start (the guide can be tapped that early).
    if (!viewModel_ || index < 0 || static_cast<std::size_t>(index) >= viewModel_->subjectArr().size())
        return;
    const std::string subject = viewModel_->subjectArr()[static_cast<std::size_t>(index)];
    if (ZBPracticeService::hasUnsubmittedPracticeWithSubject(subject)) {
        ZBToast::showInfo("您已经发起了本学科的练习，做完后才可发起下一次的练习。");
        return;
    }
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::startPracticeProblemWithSubject(
        subject,
        [weakSelf](const ZBPracticeService::StartedPractice& started) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The loading view goes before the second request, so the two callbacks below have
            // none to hide. Practice and problems are copied into them, because the reference
            // `started` cannot be counted on after this callback returns.
            self->hideLoadingView();
            const auto practice = started.practiceModel;
            const auto problems = started.problemModelArr;
            ZBPracticeService::getReportLostPointWithSubject(
                practice->subject().value_or(""),
                [weakSelf, practice, problems](const ZBPracticeService::LostPoints& lost) {
                    if (auto self = weakSelf.lock())
                        self->pushPreview(previewModel(problems, practice, &lost), std::nullopt);
                },
                [weakSelf, practice, problems](const ZBNetWorkError& error) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    // A missing score is no error for the user: the preview opens without lost
                    // points. Any other failure shows its text and opens nothing. The test reads
                    // msg(), while localizedDescription() is what the user sees.
                    if (error.msg() == ZBPracticeService::noStoredScoreMessage)
                        self->pushPreview(previewModel(problems, practice, nullptr), std::nullopt);
                    else
                        ZBToast::showInfo(error.localizedDescription());
                });
        },
        [weakSelf](const ZBPracticeService::StartedPractice& answered, const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
            // Made on the server but refused by the store: the practice is the subject's open one now, so
            // the list offers it at once, to be continued from there.
            if (answered.practiceModel) self->showStartedPractice(answered.practiceModel);
        });
}

void ZBPracticeListViewController::showStartedPractice(const std::shared_ptr<ZBPracticeModel>& practice) {
    if (!viewModel_) return;
    // The rows' texts in the order of the practices (sections and rows keep that order).
    std::vector<std::string> contents;
    // Flattening the sections gives one text per practice again: sections of 2 and 1 rows yield
    // texts 0, 1 and 2, matching the indexes of originalPracticeArr().
    for (const auto& section : viewModel_->tableviewItemArr())
        for (const auto& item : section) contents.push_back(item->detailText());
    ZBPracticeModel::List practices{practice};
    std::vector<std::string> texts{practice->content().value_or("")};
    const auto& shown = viewModel_->originalPracticeArr();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A practice already shown under the same id is skipped, so it appears once, at the front.
        // With A, B, C shown and B started the result is B, A, C. Texts are read by the old
        // position i and pushed together with their practice, so the pairs stay intact.
        if (shown[i]->practiceId() == practice->practiceId()) continue;
        practices.push_back(shown[i]);
        texts.push_back(i < contents.size() ? contents[i] : std::string());
    }
    // The newest practice goes first, as the lists come; the header stays as it was.
    auto viewModel = std::make_shared<ZBPracticeListViewModel>(std::move(practices),
                                                               viewModel_->subjectPackageArr(), texts);
    // The constructor rebuilds subjects and rows but does not receive these three values, so they
    // are carried over. The package array is the same, so the subjects keep their order and the
    // counts still line up by index.
    viewModel->setKnowledgeArr(viewModel_->knowledgeArr());
    viewModel->setAdvantageSubject(viewModel_->advantageSubject());
    viewModel->setDisAdvantageSubject(viewModel_->disAdvantageSubject());
    showViewModel(viewModel);
}

void ZBPracticeListViewController::redButtonDidPressWithIndexPath(const NSIndexPath& indexPath) {
    // Looked up once at the press and then captured, because a reload during the request may move
    // the rows. An index outside the list gives null and the press ends here, before the event is
    // sent.
    auto practice = viewModel_ ? viewModel_->practiceAt(indexPath.section, indexPath.row) : nullptr;
    if (!practice) return;
    event(practice->phase() == ZBPracticeModel::PhaseSubmitted ? "click_qv_read_report"
                                                               : "click_qv_start_exercises");
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getPracticeProblemWithPracticeId(
        practice->practiceId().value_or(""),
        [weakSelf, practice](const ZBPracticeProblemModel::List& problems) {
            auto self = weakSelf.lock();
            if (!self) return;
            auto viewModel = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeSelf);
            viewModel->setFocusPracticeModel(practice);
            viewModel->setProblemArr(
                ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
            // An unsubmitted practice needs only its problems and goes straight to the answering
            // screen. A submitted one keeps the loading view up through a second request, so each
            // final branch hides it itself.
            if (practice->phase() != ZBPracticeModel::PhaseSubmitted) {
                self->hideLoadingView();
                auto screen = std::make_shared<ZBPracticeViewController>();
                screen->setViewModel(viewModel);
                self->push(screen);
                return;
            }
            ZBPracticeService::getPracticeAnalysisWithPracticeId(
                viewModel->practiceId(), true,
                [weakSelf, viewModel](const ZBPracticeProblemAnalysisModel::List& analyses) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    self->hideLoadingView();
                    // The analyses join the practice and problems already in this view model, and
                    // the report is made only once all three are there.
                    viewModel->setAnalysisArr(analyses);
                    self->push(ZBPracticeScreenLinks::makeReport(viewModel));
                },
                hideAndToast(weakSelf));
        },
        [fail = hideAndToast(weakSelf)](const ValueArray&, const ZBNetWorkError& error) { fail(error); });
}

void ZBPracticeListViewController::watchButtonDidPressWithIndexPath(const NSIndexPath& indexPath) {
    event("click_qv_exercises_preview");
    auto practice = viewModel_ ? viewModel_->practiceAt(indexPath.section, indexPath.row) : nullptr;
    auto item = viewModel_ ? viewModel_->itemAt(indexPath.section, indexPath.row) : nullptr;
    if (!practice || !item) return;
    // The row's second text becomes the preview's title: "查看报告" for a submitted practice, "继续练习"
    // for a new or started one. It is copied because a reload may replace the row items before the
    // answers arrive.
    const std::string title = item->additionTextTwo();
    showLoadingView();
    auto weakSelf = weakSelfOf(this);
    ZBPracticeService::getPracticeProblemWithPracticeId(
        practice->practiceId().value_or(""),
        [weakSelf, practice, title](const ZBPracticeProblemModel::List& problems) {
            // With the screen gone there is nobody to show a preview to, so the second request is
            // not sent. Otherwise the loading view stays up until one of the two callbacks below
            // hides it.
            if (!weakSelf.lock()) return;
            ZBPracticeService::getReportLostPointWithSubject(
                practice->subject().value_or(""),
                [weakSelf, practice, problems, title](const ZBPracticeService::LostPoints& lost) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    self->hideLoadingView();
                    self->pushPreview(previewModel(problems, practice, &lost), title);
                },
                [weakSelf, practice, problems, title](const ZBNetWorkError& error) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    self->hideLoadingView();
                    if (error.msg() == ZBPracticeService::noStoredScoreMessage)
                        self->pushPreview(previewModel(problems, practice, nullptr), title);
                    else
                        ZBToast::showInfo(error.localizedDescription());
                });
        },
        [fail = hideAndToast(weakSelf)](const ValueArray&, const ZBNetWorkError& error) { fail(error); });
}

void ZBPracticeListViewController::bannerDidPress() {
    event("click_qv_report_sample");
    // The sample needs no request: its problems and analyses are the service's examples, so there
    // is no loading view and no callback. The practice is made on the spot with only its subject
    // set and does not enter viewModel_.
    auto practice = std::make_shared<ZBPracticeModel>();
    practice->setSubject(std::string("数学"));
    auto viewModel = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeSelf);
    viewModel->setFocusPracticeModel(practice);
    viewModel->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(
        ZBPracticeService::getExampleProblem()));
    viewModel->setAnalysisArr(ZBPracticeService::getExampleAnalysis());
    push(ZBPracticeScreenLinks::makeReport(viewModel));
}

void ZBPracticeListViewController::showGuide() {
    auto preference = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    // Only the presence of the key counts, not the number under it. Without account preferences
    // there is nowhere to record the guide as done, so it is not shown.
    if (!preference || preference->userKeyValue().contains(guideKey)) return;
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    // The hole is centred on a quarter of the width, which puts its left edge at 10: for width 375
    // that is 93.75 - 167.5 / 2. It ends at y 177.5, and the character below starts 10 points
    // further down.
    const CGRect hole = CGRectMake(width / 4 - (width / 2 - 20) / 2, 77.5, width / 2 - 20, 100);
    auto weakSelf = weakSelfOf(this);
    const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator();
    if (!shell) return;
    shell->guideView()->showWithRect(
        hole,
        [width](const std::shared_ptr<UIView>& mainView) {
            auto character = UIImageView::create(UIImage::imageNamed("guide_oneself_character"));
            character->sizeToFit();
            const CGSize size = character->frame().size;
            // The image is centred 100 points to the right of the hole's centre, at 193.75 for
            // width 375. sizeToFit has to run first, since the size it sets is read here.
            character->setFrame(CGRectMake(width / 4 + 100 - size.width / 2, 187.5, size.width, size.height));
            mainView->addSubview(character);
        },
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->guideViewTapAction();
        });
}

void ZBPracticeListViewController::guideViewTapAction() {
    // Before the list has loaded there is no subject to start: the tap does nothing.
    if (!viewModel_) return;
    // The guide is closed and marked done before the start is tried, so it does not return even if
    // the start ends in an alert or a toast. After the early return above it stays open and
    // unrecorded, and can be tapped again once the list is in.
    if (const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator())
        shell->guideView()->close();
    storeGuideDone();
    whiteButtonDidPressWithIndex(0);
}

void ZBPracticeListViewController::storeGuideDone() {
    auto preference = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (!preference) return;
    // The whole set of flags is read, extended and written back, so the account's other flags
    // survive. A value that is not a dictionary cannot take a key, so an empty dictionary replaces
    // it.
    Value flags = preference->userKeyValue();
    if (!flags.isDictionary()) flags = Value::emptyDictionary();
    flags.set(guideKey, Value(1));
    preference->setUserKeyValue(flags);
}
