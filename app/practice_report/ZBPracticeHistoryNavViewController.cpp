/*
 * Shows one practice's result card and passes each further step to `ZBPracticeAnalysisEntry`.
 * `viewDidLoad` builds the screen and then renders the view model into the card, so the view model
 * has to be set before the view loads; a later one changes neither the title nor the card. The
 * button actions and cell taps, however, use whatever view model is held at that moment.
 */
#include "ZBPracticeHistoryNavViewController.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIResponder+WeakSelf.h"
#include "ZBCorrectResultView.h"
#include "ZBPalette.h"
#include "ZBPracticeAnalysisEntry.h"
#include "ZBPracticeViewModel.h"

void ZBPracticeHistoryNavViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setupUI();
    // Rendering needs the card that `setupUI` creates, so it comes second. Without a view model
    // the screen still loads, with an empty subject in the title and an unrendered card.
    if (viewModel_) correctResultView_->renderWithViewModel(*viewModel_);
}

void ZBPracticeHistoryNavViewController::setupUI() {
    const auto background = ZBPalette::backgroundLight();
    contentView()->setBackgroundColor(background);
    setTitle("练习记录－" + (viewModel_ ? viewModel_->subjectName() : std::string()));
    // `create` has already run the card's own `setupUI`, so the background, hidden icon, hidden
    // line and font set below override the frame's defaults instead of being overwritten by them.
    correctResultView_ = ZBPracticeBasicCardView::create<ZBCorrectResultView>();
    correctResultView_->setBackgroundColor(background);
    correctResultView_->setHiddenTitleIcon(true);
    correctResultView_->setHiddenBottomLine(true);
    if (viewModel_)
        correctResultView_->titleLabel()->setText(viewModel_->praticeTypeString() + ":" +
                                                  viewModel_->beginTime());
    correctResultView_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    contentView()->addSubview(correctResultView_);
    correctResultView_->makeConstraints(
        [&](ConstraintMaker& make) { make.top().leading().trailing().equalTo(0); });
    // The button closures lock a weak reference at each tap, so they don't keep the controller
    // alive, and a tap after its release does nothing.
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
}

// Observing starts on each appearance rather than in `viewDidLoad`, because `viewDidDisappear`
// ends it; coming back to the screen has to register again. Keep the two paired.
void ZBPracticeHistoryNavViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    auto weakSelf = weakSelfOf(this);
    ZBPracticeAnalysisEntry::observeCellTaps(this, [weakSelf](const NSNotification& notification) {
        if (auto self = weakSelf.lock()) self->problemCellDidSelectWithNotification(notification);
    });
}

void ZBPracticeHistoryNavViewController::viewDidDisappear(bool animated) {
    ZBViewController::viewDidDisappear(animated);
    ZBPracticeAnalysisEntry::stopObserving(this);
}

void ZBPracticeHistoryNavViewController::errorAnalyseButtonAction() {
    ZBPracticeAnalysisEntry::openWrong(*this, viewModel_);
}

void ZBPracticeHistoryNavViewController::totalAnalyseButtonAction() {
    ZBPracticeAnalysisEntry::open(*this, viewModel_, false, std::nullopt);
}

void ZBPracticeHistoryNavViewController::problemCellDidSelectWithNotification(
    const NSNotification& notification) {
    ZBPracticeAnalysisEntry::openAtCell(*this, viewModel_, notification);
}
