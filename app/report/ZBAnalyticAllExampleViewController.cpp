/*
 * A page that builds its model once on load and keeps it, so drawing and later updates all go
 * through the same lazily created view.
 */
#include "ZBAnalyticAllExampleViewController.h"

#include "UIScreen.h"
#include "ZBQAAllReportView.h"
#include "ZBQAAllReportViewModel.h"

void ZBAnalyticAllExampleViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("全科样例报告");
    viewModel_ = ZBQAAllReportViewModel::exampleViewModel();
    contentView()->addSubview(allReportView());
    allReportView()->renderViewWithViewModel(*viewModel_);
}

void ZBAnalyticAllExampleViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    if (viewModel_) allReportView()->updateWithViewModel(*viewModel_);
}

const std::shared_ptr<ZBQAAllReportView>& ZBAnalyticAllExampleViewController::allReportView() {
    // The view is made on first use and its frame is fixed from the screen size then; a
    // 667-point-high screen gives a height of 603.
    if (!allReportView_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        allReportView_ = ZBQAAllReportView::create(CGRectMake(0, 0, screen.width, screen.height - 64), true);
    }
    return allReportView_;
}
