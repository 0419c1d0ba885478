/*
 * Shows a sample single-subject report from a ready-made view model, with no fetch or database
 * read here. viewDidLoad makes the model and renders it into the lazily built report view, and
 * viewDidAppear then applies the update step. The medal taps reach this controller as the view's
 * delegate and open the explanations.
 */
#include "ZBAnalyticSingleExampleViewController.h"

#include "AnalyticsClient.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBAlertView.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBUtility.h"

void ZBAnalyticSingleExampleViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("单科样例报告");
    viewModel_ = ZBQASingleReportViewModel::exampleViewModel();
    contentView()->addSubview(singleReportView());
    singleReportView()->renderWithViewModel(*viewModel_);
}

void ZBAnalyticSingleExampleViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    // Runs at each appearance, so returning to the screen applies the same model again.
    if (viewModel_) singleReportView()->updateWithViewModel(*viewModel_);
}

// There is no segment row here, so the view starts at the top: a 667-high screen gives a height of
// 603.
const std::shared_ptr<ZBQASingleReportView>& ZBAnalyticSingleExampleViewController::singleReportView() {
    if (!singleReportView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        singleReportView_ =
            ZBQASingleReportView::create(CGRectMake(0, 0, screen.width, screen.height - 64), true);
        singleReportView_->setDelegate(std::weak_ptr<ZBQaSingleReportViewDelegate>(weakSelfOf(this).lock()));
    }
    return singleReportView_;
}

void ZBAnalyticSingleExampleViewController::titleMedalImageViewDidPress() {
    AnalyticsClient::sharedInstance().event(medalEvent);
    ZBAlertView::showExplanation(ZBUtility::titleMedalExplanation());
}

void ZBAnalyticSingleExampleViewController::badgeMedalImageViewDidPress() {
    AnalyticsClient::sharedInstance().event(medalEvent);
    ZBAlertView::showExplanation(ZBUtility::badgeMedalExplanation());
}
