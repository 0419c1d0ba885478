/*
 * Shows the result of a practice as a score line and three cards, with two buttons and tappable
 * problem numbers leading on to the answer analysis. viewDidLoad runs the whole build in order:
 * sample data if asked for, views, constraints, then the values. After that the screen is passive:
 * the actions send an event where there is one and pass the same shared view model to
 * ZBPracticeAnalysisEntry. Taps on problem numbers arrive as notifications, observed between
 * viewDidAppear and viewDidDisappear.
 */
#include "ZBPracticeReportViewController.h"

#include <cstdio>

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBCorrectResultView.h"
#include "ZBKnowledgePointReportView.h"
#include "ZBPalette.h"
#include "ZBPracticeAnalysisEntry.h"
#include "ZBPracticeCardScrollView.h"
#include "ZBPracticeResultView.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"

std::shared_ptr<ZBPracticeReportViewController> ZBPracticeReportViewController::initAsExampleWithPracticeType(
    long long practiceType) {
    // Records just the mode and the kind; the sample itself is built in viewDidLoad, and a view
    // model set before then takes its place.
    auto screen = std::make_shared<ZBPracticeReportViewController>();
    screen->isExample_ = true;
    screen->practiceType_ = practiceType;
    return screen;
}

std::shared_ptr<ZBPracticeViewModel> ZBPracticeReportViewController::exampleViewModel(
    long long practiceType) {
    auto viewModel = std::make_shared<ZBPracticeViewModel>(practiceType);
    // The kind decides which model carries the subject: a tutor model for a tutoring, a practice
    // model for every other value.
    if (practiceType == ZBPracticeViewModel::PracticeTypeTutor) {
        auto tutor = std::make_shared<ZBTutorModel>();
        tutor->setSubject(std::string("数学"));
        viewModel->setTutorModel(tutor);
    } else {
        auto practice = std::make_shared<ZBPracticeModel>();
        practice->setSubject(std::string("数学"));
        viewModel->setFocusPracticeModel(practice);
    }
    viewModel->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(
        ZBPracticeService::getExampleProblem()));
    viewModel->setAnalysisArr(ZBPracticeService::getExampleAnalysis());
    return viewModel;
}

void ZBPracticeReportViewController::setViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
    // The kind follows the view model, and a null one leaves the earlier kind in place. Nothing is
    // redrawn here, so a model set after viewDidLoad shows up once renderSubview is called.
    if (viewModel_) practiceType_ = viewModel_->praticeType();
}

void ZBPracticeReportViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    // Has to come before renderSubview, which draws nothing without a view model.
    if (isExample_ && !viewModel_) viewModel_ = exampleViewModel(practiceType_);
    setupUI();
    addLayout();
    renderSubview();
}

void ZBPracticeReportViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    // The handler holds the screen weakly, so the registration does not keep it alive, and a
    // notification after its release does nothing.
    auto weakSelf = weakSelfOf(this);
    ZBPracticeAnalysisEntry::observeCellTaps(this, [weakSelf](const NSNotification& notification) {
        if (auto self = weakSelf.lock()) self->problemCellDidSelectWithNotification(notification);
    });
}

void ZBPracticeReportViewController::viewDidDisappear(bool animated) {
    ZBViewController::viewDidDisappear(animated);
    // Pairs with the call in viewDidAppear: while another screen is on top, such as the analysis
    // opened from here, a cell tap there does not reach this report.
    ZBPracticeAnalysisEntry::stopObserving(this);
}

const std::shared_ptr<RichTextLabel>& ZBPracticeReportViewController::scoreLabel() {
    // Created on first use, so setupUI, addLayout and the score rendering can ask for it in
    // whichever order they run.
    if (!scoreLabel_) {
        scoreLabel_ = RichTextLabel::create();
        scoreLabel_->setBackgroundColor(UIColor::whiteColor());
        scoreLabel_->setTextAlignment(NSTextAlignment::Center);
        setBottomLineWithColor(*scoreLabel_, ZBPalette::separatorGrey(), 0.5, 0, 0);
    }
    return scoreLabel_;
}

void ZBPracticeReportViewController::setupUI() {
    setTitle(isExample_ ? "练习样例报告" : "练习报告");
    contentScorllView_ = ZBPracticeCardScrollView::create(20);
    correctResultView_ = ZBPracticeBasicCardView::create<ZBCorrectResultView>();
    knowledgePointView_ = ZBPracticeBasicCardView::create<ZBKnowledgePointReportView>();
    practiceResultView_ = ZBPracticeBasicCardView::create<ZBPracticeResultView>();
    contentView()->addSubview(contentScorllView_);
    auto weakSelf = weakSelfOf(this);
    auto buttons = ZBPracticeAnalysisEntry::addButtons(
        contentView(),
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->errorAnalyseButtonAction();
        },
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->totalAnalyseButtonAction();
        });
    errorAnalyseButton_ = buttons.errorAnalyseButton;
    totalAnalyseButton_ = buttons.totalAnalyseButton;
    saparateLine_ = buttons.saparateLine;
    const auto& stack = contentScorllView_->stackView();
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{scoreLabel(), correctResultView_,
                                                                 knowledgePointView_, practiceResultView_})
        stack->addSubview(view);
}

void ZBPracticeReportViewController::addLayout() {
    const auto& content = contentView();
    // Ends 50 above the bottom of the content, so the cards scroll clear of that strip.
    contentScorllView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().leading().trailing().equalTo(content);
        make.bottom().equalTo(content).offset(-50);
    });
    auto score = scoreLabel();
    score->makeConstraints([&](ConstraintMaker& make) {
        make.top().leading().trailing().equalTo(0);
        make.height().equalTo(77);
    });
    ZBPracticeCardScrollView::stackCards(score,
                                         {correctResultView_, knowledgePointView_, practiceResultView_});
}

void ZBPracticeReportViewController::renderSubview() {
    if (!viewModel_) return;
    float sum = 0;
    // Sums the points per problem, fractions included: 1, 0.5 and 1 give 2.5, and no problems give
    // 0.
    for (float points : viewModel_->problemScoreArr()) sum += points;
    renderScoreLabelWithScore(static_cast<double>(sum));
    correctResultView_->renderWithViewModel(*viewModel_);
    knowledgePointView_->renderWithViewModel(*viewModel_);
    practiceResultView_->renderWithViewModel(*viewModel_);
}

void ZBPracticeReportViewController::renderScoreLabelWithScore(double score) {
    const std::string subject = viewModel_ ? viewModel_->subjectName() : std::string();
    // A self practice in 数学 with 2.5 points reads "自主练习－数学 2.5 分"; without a view model the
    // subject part is empty.
    const std::string head =
        std::string(practiceType_ == ZBPracticeViewModel::PracticeTypeTutor ? "老师辅导" : "自主练习") +
        "－" + subject;
    char points[32];
    // One decimal, with a space on each side to set the number off; snprintf cuts the text to the
    // buffer instead of writing past it.
    std::snprintf(points, sizeof points, " %.1f ", score);
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setAlignment(NSTextAlignment::Center);
    // "kind－subject分" with the points set in before "分".
    auto text = std::make_shared<NSMutableAttributedString>(
        head, NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(18)},
                           {NSForegroundColorAttributeName, ZBPalette::textDark()}});
    text->appendAttributedString(
        NSAttributedString(points, {{NSFontAttributeName, UIFont::systemFontOfSize(17)},
                                    {NSForegroundColorAttributeName, ZBPalette::brandRed()}}));
    text->appendAttributedString(
        NSAttributedString("分", {{NSFontAttributeName, UIFont::systemFontOfSize(18)},
                                  {NSForegroundColorAttributeName, ZBPalette::textDark()}}));
    // Applied last, because the range has to cover the parts appended above for the whole line to
    // be centred.
    text->addAttribute(NSParagraphStyleAttributeName, style, NSMakeRange(0, text->length()));
    scoreLabel()->setAttributedText(text);
}

void ZBPracticeReportViewController::sendEvent(const char* selfPracticeEvent, const char* tutorEvent) const {
    // A kind that is neither of the two sends no event.
    if (practiceType_ == ZBPracticeViewModel::PracticeTypeSelf)
        AnalyticsClient::sharedInstance().event(selfPracticeEvent);
    else if (practiceType_ == ZBPracticeViewModel::PracticeTypeTutor)
        AnalyticsClient::sharedInstance().event(tutorEvent);
}

void ZBPracticeReportViewController::errorAnalyseButtonAction() {
    // The event is sent before the analysis opens, whether or not there is a view model.
    sendEvent("click_qv_exercises_report_wrong", "click_tt_exercises_report_wrong");
    ZBPracticeAnalysisEntry::openWrong(*this, viewModel_);
}

void ZBPracticeReportViewController::totalAnalyseButtonAction() {
    sendEvent("click_qv_exercises_report_all", "click_tt_exercises_report_all");
    ZBPracticeAnalysisEntry::open(*this, viewModel_, false, std::nullopt);
}

void ZBPracticeReportViewController::problemCellDidSelectWithNotification(
    const NSNotification& notification) {
    ZBPracticeAnalysisEntry::openAtCell(*this, viewModel_, notification);
}
