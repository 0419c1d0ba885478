/*
 * Runs the report screen of one exam: it re-reads the exam from the account database, builds one
 * selection model per segment, and shows either the all-subject view or one shared single-subject
 * view. Segment 0 is the all-subject report and segment n is the nth subject, so selectedIndex_
 * indexes selectionModelArr_ directly. Each segment is drawn from stored rows first and then
 * completed by a fetch, whose answer is kept in its selection model and drawn only while that
 * segment is still selected. setUpModel must have filled the array before segment clicks, paging
 * or sharing have anything to act on. Views are built on first use.
 */
#include "ZBAnalyticReportViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "LineChartView.h"
#include "Log.h"
#include "UIControl+WeakTarget.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UISegmentedControl.h"
#include "ZBAlertView.h"
#include "ZBAnalyticReportDataController.h"
#include "ZBApplicationContext.h"
#include "ZBDaoliuAlertView.h"
#include "ZBEnvManager.h"
#include "ZBExamModel.h"
#include "ZBPalette.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAReportCompetenceView.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBReportSelectionModel.h"
#include "ZBScoreRankService.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"
#include "ZBUtility.h"
#include "ZBWebViewController.h"
#include "ZVEnv.h"

namespace {

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

// The name picks the account database's queue. setUpModel relies on this queue to read the exam
// after the rewrite that follows a score refresh, so a read placed elsewhere would lose that
// order.
std::shared_ptr<DispatchQueue> databaseQueue() {
    return ZBApplicationContext::sharedInstance().interactiveQueuePool()->uniqueQueueWithQueueName(
        "zbdatabase_queue");
}

// Does nothing when the screen is null or this controller is not inside a navigation controller,
// so callers can pass the registry's result unchecked.
void push(UIViewController& from, const std::shared_ptr<UIViewController>& screen) {
    auto navigation = from.navigationController();
    if (screen && navigation) navigation->pushViewController(screen, true);
}

}  // namespace

ZBAnalyticReportViewController::ZBAnalyticReportViewController(std::shared_ptr<ZBExamModel> examModel)
    : examModel_(std::move(examModel)) {}

// Leaves examModel_ null until loadNewestExam gets an answer, which is why the button handlers and
// setUpModel test it before use.
ZBAnalyticReportViewController::ZBAnalyticReportViewController(InitForJump) : ZBViewController(initForJump) {}

// Needs the controller to be owned by a shared_ptr already, so it cannot be used from a
// constructor. Callbacks capture this weak pointer and lock it when they run, so a pending fetch
// does not keep a closed screen alive.
std::weak_ptr<ZBAnalyticReportViewController> ZBAnalyticReportViewController::weakSelf() {
    return std::static_pointer_cast<ZBAnalyticReportViewController>(shared_from_this());
}

void ZBAnalyticReportViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("分析报告");
    if (shouldGetNewScore()) {
        loadNewestExam();
    } else {
        setUpModel();
    }
}

// Opens the page view that viewDidDisappear closes; both calls must pass the same pageName to
// match up.
void ZBAnalyticReportViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView(pageName);
}

// Ends the visit for refusals_, so a storage refusal can be told again the next time the screen is
// shown.
void ZBAnalyticReportViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    refusals_.endVisit();
}

void ZBAnalyticReportViewController::viewDidDisappear(bool animated) {
    ZBViewController::viewDidDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView(pageName);
}

// Refreshes the scores and continues in setUpModel with the newest exam. The segments are cleared
// first, so clicks and sharing find an empty array and return until the answer has been set up.
void ZBAnalyticReportViewController::loadNewestExam() {
    selectionModelArr_.clear();
    showLoadingView();
    auto weak = weakSelf();
    auto refused = refusals_.teller();
    ZBScoreRankService::getExamInfosSyncWithSuccess(
        [weak](const ZBScoreRankService::ExamList& examsOldestFirst, bool) {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            // The tables are rewritten behind this answer; the exam comes from the answer itself, and its
            // stored copy is read on the database queue after that rewrite.
            if (examsOldestFirst.empty()) return;
            // The list is sorted oldest first, so the last entry is the newest exam: of exams A,
            // B, C in that order, C is reported. The empty check above is what makes back() valid.
            self->examModel_ = examsOldestFirst.back();
            self->setUpModel();
        },
        [weak, refused](const ZBNetWorkError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            // Only the server's "no exams" code clears the stored exams. A transport failure or
            // another code leaves them alone, since it says nothing about whether the account has
            // exams. The code is read only after hasErrorCode confirms there is one.
            if (error.hasErrorCode() && error.code() == ZBScoreRankService::noExamsCode)
                ZBScoreRankService::removeAllExamInfos(refused);
        },
        refused);
}

// Replaces examModel_ with its stored copy, rebuilds the segments and shows the all-subject
// report. Without an exam or an exam id it returns before adding any view, leaving just the title.
void ZBAnalyticReportViewController::setUpModel() {
    if (!examModel_ || !examModel_->examId()) return;
    const std::string examId = *examModel_->examId();
    std::shared_ptr<ZBExamModel> stored;
    // The block captures locals by reference, which works because the call is synchronous: stored
    // is filled before the next line reads it.
    databaseQueue()->syncSafe([&] { stored = ZBScoreRankService::fetchExamInfoWithExamId(examId); });
    if (!stored) {
        QLOG_INFO("Analysis report: the exam is no longer stored; nothing to show");
        return;
    }
    examModel_ = stored;

    // titles and selectionModelArr_ are filled in step so that one index fits both. An exam with
    // two subjects gives three entries, and index 2 is the second subject. Adding or skipping an
    // entry in just one of them would open the wrong report.
    std::vector<std::string> titles{allSubjectsTitle};
    selectionModelArr_.clear();
    selectionModelArr_.push_back(ZBReportSelectionModel::allSubjects());
    for (const auto& subject : examModel_->subjectScoreModels()) {
        selectionModelArr_.push_back(ZBReportSelectionModel::subject(subject->subject().value_or(""),
                                                                     subject->paperId().value_or("")));
        titles.push_back(subject->subject().value_or(""));
    }
    segmentedControl()->setTitles(titles);
    contentView()->addSubview(segmentedControl());
    // Index 0 puts the separator behind the control's other subviews, so it does not cover the
    // titles or the selection stripe.
    segmentedControl()->insertSubview(lineView(), 0);
    navigationBar()->addSubview(shareButton());

    AnalyticsClient::sharedInstance().event(generalEvent);
    contentView()->addSubview(allReportView());
    showLoadingView();
    segmentedControl()->setSelectedSegmentIndex(0);
    // Set before showAllReport starts the fetch, because the completion compares against
    // selectedIndex_ to decide whether it may draw.
    selectedIndex_ = 0;
    showAllReport(selectionModelArr_.front());
}

// Makes the all-subject view model, draws it from the stored exam and starts its network step.
void ZBAnalyticReportViewController::showAllReport(const std::shared_ptr<ZBReportSelectionModel>& selection) {
    auto viewModel = ZBQAAllReportViewModel::viewModelWithExamId(*examModel_->examId());
    // Returns nullptr when the exam is not stored. The bare view model is then kept, so the
    // selection always holds a report for the render call and the fetch below.
    auto filled = ZBAnalyticReportDataController::updateViewModel(viewModel);
    selection->setAllReport(filled ? filled : viewModel);
    allReportView()->renderViewWithViewModel(*selection->allReport());
    updateAllReportViewModel(selection);
}

// Switches the visible report. The first show of a segment builds and fetches its view model; a
// later show redraws the kept one, with the loading view if its answer is still outstanding, and
// starts no second fetch.
void ZBAnalyticReportViewController::segementedControlClickWithIndex(long index) {
    // The loading view may belong to the segment being left. That segment's late answer will not
    // hide it, because the completions return early when their selection is no longer shown.
    hideLoadingView();
    // Also covers the time before setUpModel, when the array is empty. Past this check examModel_
    // is set, which the examId reads further down depend on.
    if (index < 0 || index >= static_cast<long>(selectionModelArr_.size())) return;
    selectedIndex_ = index;
    auto selection = selectionModelArr_[static_cast<std::size_t>(index)];
    if (index == 0) {
        AnalyticsClient::sharedInstance().event(generalEvent);
        singleReportView()->removeFromSuperview();
        contentView()->addSubview(allReportView());
        if (!selection->allReport()) {
            showLoadingView();
            showAllReport(selection);
            return;
        }
        allReportView()->renderViewWithViewModel(*selection->allReport());
        allReportView()->updateWithViewModel(*selection->allReport());
        if (!selection->isLoaded()) showLoadingView();
        return;
    }
    AnalyticsClient::sharedInstance().event(singleEvent);
    allReportView()->removeFromSuperview();
    // The page goes in before the loading view, which must lie above it.
    contentView()->addSubview(singleReportView());
    // A kept report is rendered and then updated at once, as no completion may follow to do the
    // update. If the answer is still pending, its completion updates the view again and hides the
    // loading view.
    if (selection->singleReport()) {
        setUpLeftShiftAndRightShiftGuideWithSelectionModel(*selection);
        singleReportView()->renderWithViewModel(*selection->singleReport());
        singleReportView()->updateWithViewModel(*selection->singleReport());
        if (!selection->isLoaded()) showLoadingView();
    } else {
        showLoadingView();
        auto viewModel = ZBQASingleReportViewModel::viewModelWithPaperId(selection->paperId().value_or(""),
                                                                         selection->subjectName());
        selection->setSingleReport(
            ZBAnalyticReportDataController::updateViewModel(viewModel, *examModel_->examId()));
        // The page starts must be recomputed on each subject change, because all subjects share
        // one view and one dotXArray_, while their history lengths differ.
        setUpLeftShiftAndRightShiftGuideWithSelectionModel(*selection);
        singleReportView()->renderWithViewModel(*selection->singleReport());
        updateSingleReportViewModel(selection);
    }
}

// Starts the fetch for one subject. The selection is held weakly, so an answer for segments that
// were since rebuilt finds no selection and is dropped.
void ZBAnalyticReportViewController::updateSingleReportViewModel(
    const std::shared_ptr<ZBReportSelectionModel>& selection) {
    auto weak = weakSelf();
    std::weak_ptr<ZBReportSelectionModel> weakSelection = selection;
    ZBAnalyticReportDataController::addModelToSingleViewModel(
        selection->singleReport(),
        [weak, weakSelection](const std::shared_ptr<ZBQASingleReportViewModel>& filled) {
            auto self = weak.lock();
            auto selection = weakSelection.lock();
            if (!self || !selection) return;
            selection->setSingleReport(filled);
            // Set even after a failed fetch, since the block also runs then with what was stored.
            // The segment therefore counts as loaded and is not fetched again during the life of
            // this screen.
            selection->setIsLoaded(true);
            // A late answer stays in its segment; the shared view shows another subject now.
            if (!self->isSelected(*selection)) return;
            self->setUpLeftShiftAndRightShiftGuideWithSelectionModel(*selection);
            self->singleReportView()->updateWithViewModel(*filled);
            self->hideLoadingView();
        },
        refusals_.teller());
}

// The all-subject counterpart of updateSingleReportViewModel, with the same weak captures and the
// same rule that only the selected segment is redrawn. It has no chart pages to recompute.
void ZBAnalyticReportViewController::updateAllReportViewModel(
    const std::shared_ptr<ZBReportSelectionModel>& selection) {
    auto weak = weakSelf();
    std::weak_ptr<ZBReportSelectionModel> weakSelection = selection;
    ZBAnalyticReportDataController::addModelToAllViewModel(
        selection->allReport(),
        [weak, weakSelection](const std::shared_ptr<ZBQAAllReportViewModel>& filled) {
            auto self = weak.lock();
            auto selection = weakSelection.lock();
            if (!self || !selection) return;
            selection->setAllReport(filled);
            selection->setIsLoaded(true);
            if (!self->isSelected(*selection)) return;
            self->allReportView()->updateWithViewModel(*filled);
            self->hideLoadingView();
        },
        refusals_.teller());
}

// Compares the object's address rather than its subject or paper id, so two entries with equal or
// empty ids are still told apart.
bool ZBAnalyticReportViewController::isSelected(const ZBReportSelectionModel& selection) const {
    return selectedIndex_ >= 0 && selectedIndex_ < static_cast<long>(selectionModelArr_.size()) &&
           selectionModelArr_[static_cast<std::size_t>(selectedIndex_)].get() == &selection;
}

// Resets the chart paging to the first page and derives the page starts from the number of history
// points. A selection without a single report counts as zero points.
void ZBAnalyticReportViewController::setUpLeftShiftAndRightShiftGuideWithSelectionModel(
    const ZBReportSelectionModel& selection) {
    currentDotX_ = 0;
    const std::size_t count =
        selection.singleReport() ? selection.singleReport()->subjectHistoryTime().size() : 0;
    auto starts = ZBReportSelectionModel::competencePageStarts(count);
    if (!starts) return;
    dotXArray_ = std::move(*starts);
}

// dotXArray_ holds the x position at which each page starts, and currentDotX_ is the page number,
// not a position. With starts 0, 4 and 9, page 1 moves the chart to x = 4.
void ZBAnalyticReportViewController::moveCompetenceChartToPage() {
    if (currentDotX_ < 0 || currentDotX_ >= static_cast<long>(dotXArray_.size())) return;
    auto& chart = singleReportView()->competenceView()->lineChartView();
    if (chart) chart->moveViewToX(static_cast<double>(dotXArray_[static_cast<std::size_t>(currentDotX_)]));
}

// Goes one page back. The right button is enabled before the early return, and the left one is
// disabled on reaching page 0, so the buttons follow the position.
void ZBAnalyticReportViewController::leftButtonDidPress() {
    auto& competence = singleReportView()->competenceView();
    competence->rightButton()->setEnabled(true);
    if (currentDotX_ == 0) return;
    --currentDotX_;
    moveCompetenceChartToPage();
    if (currentDotX_ == 0) competence->leftButton()->setEnabled(false);
}

void ZBAnalyticReportViewController::rightButtonDidPress() {
    auto& competence = singleReportView()->competenceView();
    competence->leftButton()->setEnabled(true);
    // Signed arithmetic matters here: with no pages last is -1 and the press returns, where an
    // unsigned size would wrap to a huge value. With three pages last is 2, so a press on page 1
    // moves to page 2 and disables the right button.
    const long last = static_cast<long>(dotXArray_.size()) - 1;
    if (currentDotX_ >= last) return;
    ++currentDotX_;
    moveCompetenceChartToPage();
    if (currentDotX_ == last) competence->rightButton()->setEnabled(false);
}

void ZBAnalyticReportViewController::titleMedalImageViewDidPress() {
    AnalyticsClient::sharedInstance().event(medalEvent);
    ZBAlertView::showExplanation(ZBUtility::titleMedalExplanation());
}

void ZBAnalyticReportViewController::badgeMedalImageViewDidPress() {
    AnalyticsClient::sharedInstance().event(medalEvent);
    ZBAlertView::showExplanation(ZBUtility::badgeMedalExplanation());
}

// Opens the question list of the selected subject. Index 0 is refused because the all-subject
// entry stands for no single paper.
void ZBAnalyticReportViewController::analyticButtonDidPress() {
    if (!examModel_ || !examModel_->examId() || selectedIndex_ < 1 ||
        selectedIndex_ >= static_cast<long>(selectionModelArr_.size()))
        return;
    const auto& selection = selectionModelArr_[static_cast<std::size_t>(selectedIndex_)];
    AnalyticsClient::sharedInstance().event(questionEvent);
    push(*this, ZBScreenRegistry::make("ZBQuestionListViewController",
                                       ZBScreenArguments()
                                           .set("subjectName", selection->subjectName())
                                           .set("examId", *examModel_->examId())
                                           .set("paperId", selection->paperId().value_or(""))));
}

void ZBAnalyticReportViewController::XButtonDidPress() {
    if (!examModel_) return;
    push(*this,
         ZBScreenRegistry::make("ZBRankOtherViewController", ZBScreenArguments().set("exam", examModel_)));
}

std::shared_ptr<UIImage> ZBAnalyticReportViewController::shareImage() {
    const bool all = selectedIndex_ == 0;
    auto capture = all ? ZBUtility::captureScrollView(allReportView()->scrollView())
                       : ZBUtility::captureScrollView(singleReportView()->scrollView());
    if (!capture) return nullptr;
    std::vector<CGRect> bands;
    // Only a subject report passes bands. They are full-width strips computed from the captured
    // height, so they match the whole scrolled content rather than the visible part. For the
    // all-subject report the list stays empty.
    if (!all) {
        const CGSize size = capture->size();
        for (const ZBSection& section : singleReportView()->shareSections(size.height))
            bands.push_back(CGRectMake(0, section.y(), size.width, section.height()));
    }
    return ZBUtility::composeWithHeader(UIImage::imageNamed("score_pic_header"), capture,
                                        UIImage::imageNamed("score_pic_footer"), bands);
}

// The text and the picture both depend on selectedIndex_, so they describe the same report. If the
// capture fails, no share is started.
void ZBAnalyticReportViewController::shareButtonDidPress() {
    if (selectionModelArr_.empty()) return;
    shareUtil()->setShareText(selectedIndex_ == 0 ? allShareText : singleShareText);
    auto picture = shareImage();
    if (picture) shareUtil()->beginShareWithImage(picture);
}

std::string ZBAnalyticReportViewController::customTeacherURL() {
    return ZBEnvManager::sharedInstance().feBaseURLOfSet(ZVEnv::isDevelopmentEnv()) + "/#/customTeacher";
}

void ZBAnalyticReportViewController::daoliuButtonPressed() {
    // The computed page, never whatever address the server names now.
    push(*this, std::make_shared<ZBWebViewController>(customTeacherURL()));
}

// Decides about the promotion at every appearance. It goes on only if the configured address
// equals this deployment's own page exactly; then the account's first time brings the alert and
// later times show the button.
void ZBAnalyticReportViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    const std::string address = customTeacherURL();
    if (AuthorizationCenter::defaultCenter().productConfigURL() != address) return;
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (!setting) return;
    // Works on a local value that is written back whole, so the account's other flags survive. A
    // stored value that is no dictionary is replaced by an empty one.
    Value flags = setting->userKeyValue().isDictionary() ? setting->userKeyValue() : Value::emptyDictionary();
    if (!flags.contains(promotionKey)) {
        showDaoliuButton_ = false;
        showPromotionAlert();
        // Recorded when the alert is shown, not when it is confirmed, so dismissing it also
        // counts. The check above looks only for the key, not its value.
        flags.set(promotionKey, "YES");
        setting->setUserKeyValue(flags);
        return;
    }
    showDaoliuButton_ = true;
    singleReportView()->daoliuButton()->setHidden(false);
}

void ZBAnalyticReportViewController::showPromotionAlert() {
    auto alert = ZBAlertView::createWithCustomView(ZBDaoliuAlertView::create());
    auto weak = weakSelf();
    // Weak, so an alert left open does not keep the controller alive, and confirming it after the
    // screen is gone does nothing.
    alert->setHideWithConfirmBlock([weak] {
        if (auto self = weak.lock()) self->daoliuButtonPressed();
    });
    alert->show();
}

const std::shared_ptr<UISegmentedControl>& ZBAnalyticReportViewController::segmentedControl() {
    if (!segmentedControl_) {
        auto control = std::make_shared<UISegmentedControl>();
        control->setFrame(CGRectMake(0, 0, screenSize().width, segmentRowHeight));
        control->setBackgroundColor(ZBPalette::backgroundLight());
        control->setSegmentEdgeInset(UIEdgeInsetsMake(0, 19, 0, 19));
        control->setDynamicSegmentWidth(true);
        control->setTitleTextAttributes(UIFont::systemFontOfSize(15), ZBPalette::textGrey(),
                                        UIControlStateNormal);
        control->setTitleTextAttributes(UIFont::systemFontOfSize(15), ZBPalette::brandRed(),
                                        UIControlStateSelected);
        control->setSelectionIndicatorColor(ZBPalette::brandRed());
        control->setSelectionIndicatorHeight(2);
        control->setSelectionStyle(UISegmentedControlSelectionStyle::TextWidthStripe);
        // The controller owns the control and the control owns this block, so a strong capture
        // would form a cycle and neither would be freed.
        auto weak = weakSelf();
        control->setIndexChangeBlock([weak](long index) {
            if (auto self = weak.lock()) self->segementedControlClickWithIndex(index);
        });
        segmentedControl_ = control;
    }
    return segmentedControl_;
}

const std::shared_ptr<UIView>& ZBAnalyticReportViewController::lineView() {
    if (!lineView_) {
        // Starts at 44.5 and is 0.5 high, so it ends at 45, the bottom edge of the segment row.
        // Change it together with segmentRowHeight.
        lineView_ = UIView::create(CGRectMake(0, 44.5, screenSize().width, 0.5));
        lineView_->setBackgroundColor(ZBPalette::borderGrey());
    }
    return lineView_;
}

namespace {
// Places both report views directly below the segment row. On a 375 by 667 screen the frame starts
// at y = 45 and is 667 - 20 - 44 - 45 = 558 high.
CGRect reportFrame() {
    const CGSize screen = screenSize();
    return CGRectMake(0, ZBAnalyticReportViewController::segmentRowHeight, screen.width,
                      screen.height - 20 - 44 - ZBAnalyticReportViewController::segmentRowHeight);
}
}  // namespace

const std::shared_ptr<ZBQASingleReportView>& ZBAnalyticReportViewController::singleReportView() {
    if (!singleReportView_) {
        singleReportView_ = ZBQASingleReportView::create(reportFrame(), false);
        singleReportView_->setDelegate(std::weak_ptr<ZBQaSingleReportViewDelegate>(weakSelf().lock()));
        addWeakTarget(singleReportView_->daoliuButton(), weakSelf(),
                      &ZBAnalyticReportViewController::daoliuButtonPressed);
        if (showDaoliuButton_) singleReportView_->daoliuButton()->setHidden(false);
    }
    return singleReportView_;
}

const std::shared_ptr<ZBQAAllReportView>& ZBAnalyticReportViewController::allReportView() {
    if (!allReportView_) allReportView_ = ZBQAAllReportView::create(reportFrame(), false);
    return allReportView_;
}

const std::shared_ptr<UIButton>& ZBAnalyticReportViewController::shareButton() {
    if (!shareButton_) {
        shareButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        auto normal = UIImage::imageNamed("bar_share_default");
        // The button takes the image's size, or 44 by 44 when the image is missing, so it stays
        // tappable. On a 375-wide screen a 30 by 30 image gives x = 375 - 14 - 30 = 331 and y = 7.
        const CGSize size = normal ? normal->size() : CGSizeMake(44, 44);
        shareButton_->setImage(normal, UIControlStateNormal);
        shareButton_->setImage(UIImage::imageNamed("bar_share_pressed"), UIControlStateHighlighted);
        shareButton_->setFrame(CGRectMake(screenSize().width - 14 - size.width, (44 - size.height) / 2,
                                          size.width, size.height));
        addWeakTarget(shareButton_, weakSelf(), &ZBAnalyticReportViewController::shareButtonDidPress);
    }
    return shareButton_;
}

const std::shared_ptr<ZBViewControllerShareUtil>& ZBAnalyticReportViewController::shareUtil() {
    if (!shareUtil_) {
        shareUtil_ = std::make_shared<ZBViewControllerShareUtil>();
        shareUtil_->setDelegate(std::static_pointer_cast<UIViewController>(shared_from_this()));
    }
    return shareUtil_;
}
