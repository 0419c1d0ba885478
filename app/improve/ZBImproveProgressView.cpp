/*
 * Stacks four full-width parts from top to bottom: a grey strip, the section head, the reports'
 * progress chart and a closing grey strip. The parts are built once by create, and
 * renderWithViewModel then only hands the view model on to the chart, so an instance has to come
 * from create for progressView_ to be set.
 */
#include "ZBImproveProgressView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIResponder+WeakSelf.h"
#include "UIView+Border.h"
#include "ZBImproveImportantViewModel.h"
#include "ZBImproveSectionHead.h"
#include "ZBImproveViewParts.h"
#include "ZBPalette.h"
#include "ZBQAReportProgressView.h"

std::shared_ptr<ZBImproveProgressView> ZBImproveProgressView::create() {
    auto view = std::make_shared<ZBImproveProgressView>();
    view->build();
    return view;
}

void ZBImproveProgressView::build() {
    auto topGray = ZBImproveViewParts::grayStrip();
    const auto lineColor = ZBPalette::borderGrey();
    setTopLineWithColor(*topGray, lineColor, 0.5, 0, 0);
    setBottomLineWithColor(*topGray, lineColor, 0.5, 0, 0);
    auto section = ZBImproveSectionHead::make("有没有取得进步");
    progressView_ = ZBQAReportProgressView::create();
    auto bottomGray = ZBImproveViewParts::grayStrip();
    addSubview(topGray);
    addSubview(section);
    addSubview(progressView_);
    addSubview(bottomGray);
    // A shared pointer to this exists only once one owns the object, so build runs after
    // make_shared and not in a constructor.
    auto self = sharedSelfOf(this);
    ZBImproveSectionHead::placeAtTop(self, topGray, section);
    progressView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(section, Attribute::Bottom);
        make.left().right().equalTo(self);
    });
    // Pinning this strip to the view's bottom closes the vertical chain, so the view's height
    // follows the chart: 9 + 50 + chart + 20 points.
    bottomGray->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(progressView_, Attribute::Bottom);
        make.left().right().bottom().equalTo(self);
        make.height().equalTo(20);
    });
}

void ZBImproveProgressView::renderWithViewModel(const ZBImproveImportantViewModel& viewModel) {
    progressView_->renderViewWithImproveViewModel(viewModel);
    setNeedsLayout();
}
