/*
 * Builds the plan's top block once and afterwards only changes its contents. build() creates the
 * subviews, wires the button and ties everything into one vertical chain of constraints;
 * renderWithViewModel() then fills in the texts and the button's state. The chain runs from the
 * top grey strip to the bottom one, which is pinned to the view's own bottom edge, so the height
 * follows from the content. Taps leave through a block that the owner sets after create().
 */
#include "ZBImproveImportantHeaderView.h"

#include "ConstraintMaker.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UILabel+LineSpace.h"
#include "UILabel.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBImproveImportantViewModel.h"
#include "ZBImproveSectionHead.h"
#include "ZBImproveViewParts.h"
#include "ZBPalette.h"

namespace {

using Parts = ZBImproveViewParts;

std::shared_ptr<UILabel> label(const std::string& text, CGFloat size, std::shared_ptr<UIColor> color) {
    auto label = Parts::label(size, std::move(color));
    label->setText(text);
    return label;
}

}  // namespace

// Done in two steps because build() takes shared and weak handles to this object, which need a
// shared_ptr that already owns it; a constructor would run too early.
std::shared_ptr<ZBImproveImportantHeaderView> ZBImproveImportantHeaderView::create() {
    auto view = std::make_shared<ZBImproveImportantHeaderView>();
    view->build();
    return view;
}

void ZBImproveImportantHeaderView::build() {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    // The two columns are centred on the quarter points: at a width of 320 the left one sits 80
    // from the left edge and the right one 80 from the right. The width is the screen's, so the
    // view is expected to span it.
    const CGFloat quarter = width / 4;
    setBackgroundColor(UIColor::whiteColor());
    auto topGray = Parts::grayStrip();
    auto section = ZBImproveSectionHead::make("提分趋势");
    auto leftTitle = label("劣势学科", 14, ZBPalette::textDark());
    auto rightTitle = label("优势学科", 14, ZBPalette::textDark());
    leftContentLabel_ = label("", 17, ZBPalette::brandRed());
    rightContentLabel_ = label("", 17, ZBPalette::brandRed());
    infoLabel_ = label("", 12, ZBPalette::textDark());
    infoLabel_->setNumberOfLines(0);
    // A wrapping label needs its line width to report the right height. The 28 is the 14 point
    // margin of its left and right constraints, so a 320 point screen leaves 292.
    infoLabel_->setPreferredMaxLayoutWidth(width - 28);
    auto vertical = Parts::hairline(ZBPalette::borderGrey());
    auto horizontal = Parts::hairline(ZBPalette::borderGrey());
    redButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    redButton_->setTitle("查看分析报告", UIControlStateNormal);
    redButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    redButton_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    // Both background images have the 160 by 33 size that the button's constraints fix further
    // down; change them together.
    redButton_->setBackgroundImage(imageWithColor(ZBPalette::amber(), CGSizeMake(160, 33)),
                                   UIControlStateNormal);
    redButton_->setBackgroundImage(imageWithColor(ZBPalette::orange(), CGSizeMake(160, 33)),
                                   UIControlStateHighlighted);
    // Nearly half of the 33 point height, which rounds the ends almost fully. The background
    // images follow that curve only because the button clips to its bounds.
    redButton_->layer()->setCornerRadius(16);
    redButton_->setClipsToBounds(true);
    // The view owns the button and the button owns this closure, so a strong handle would form a
    // cycle and keep the view alive. The block is tested at tap time and may therefore be set or
    // replaced after build().
    auto weakSelf = weakSelfOf(this);
    redButton_->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock())
                if (self->redButtonDidPress_) self->redButtonDidPress_();
        },
        UIControlEventTouchUpInside);
    auto bottomGray = Parts::grayStrip();
    const auto lineColor = ZBPalette::borderGrey();
    setTopLineWithColor(*bottomGray, lineColor, 0.5, 0, 0);
    setBottomLineWithColor(*bottomGray, lineColor, 0.5, 0, 0);
    setBottomLineWithColor(*topGray, lineColor, 0.5, 0, 0);
    // The list type is spelled out because the elements point to different classes and no common
    // type could be deduced. The views are added before constraints are made, since constrained
    // views need a common ancestor.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             topGray, section, leftTitle, rightTitle, leftContentLabel_, rightContentLabel_, infoLabel_,
             vertical, horizontal, redButton_, bottomGray})
        addSubview(view);

    auto self = sharedSelfOf(this);
    ZBImproveSectionHead::placeAtTop(self, topGray, section);
    leftTitle->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(section, Attribute::Bottom).offset(20);
        make.centerX().equalTo(self, Attribute::Left).offset(quarter);
    });
    rightTitle->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftTitle);
        make.centerX().equalTo(self, Attribute::Right).offset(-quarter);
    });
    leftContentLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftTitle, Attribute::Bottom).offset(13);
        make.centerX().equalTo(leftTitle);
    });
    rightContentLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(rightTitle, Attribute::Bottom).offset(13);
        make.centerX().equalTo(rightTitle);
    });
    // Spans the left column from title to content. The horizontal rule hangs from the left label
    // too, so the right column's height has no effect on what lies below.
    vertical->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(leftTitle);
        make.bottom().equalTo(leftContentLabel_);
        make.width().equalTo(0.5);
    });
    horizontal->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(leftContentLabel_, Attribute::Bottom).offset(20);
        make.left().equalTo(self).offset(14);
        make.right().equalTo(self).offset(-14);
        make.height().equalTo(0.5);
    });
    // Has no height constraint: the wrapped text decides it and pushes the button and the bottom
    // strip down.
    infoLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(horizontal, Attribute::Bottom).offset(20);
        make.left().equalTo(self).offset(14);
        make.right().equalTo(self).offset(-14);
    });
    redButton_->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.width().equalTo(160);
        make.height().equalTo(33);
        make.top().equalTo(infoLabel_, Attribute::Bottom).offset(20);
    });
    bottomGray->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(redButton_, Attribute::Bottom).offset(20);
        // The bottom pin closes the vertical chain; without it the height measured for the table
        // header would no longer come from the content.
        make.left().right().bottom().equalTo(self);
        make.height().equalTo(9);
    });
}

void ZBImproveImportantHeaderView::renderWithViewModel(const ZBImproveImportantViewModel& viewModel) {
    infoLabel_->setText(viewModel.improveJudge());
    // Replaces the size 12 and dark colour given in build(); the line spacing comes after text,
    // font and colour are in place.
    infoLabel_->setFont(UIFont::systemFontOfSize(14));
    infoLabel_->setTextColor(ZBPalette::textGrey());
    addLineSpace(*infoLabel_, 6);
    leftContentLabel_->setText(viewModel.disadvantageSubject());
    rightContentLabel_->setText(viewModel.advantageSubject());
    // Tests the same examModel() that the controller checks before it opens the report.
    if (!viewModel.examModel()) redButton_->setEnabled(false);
    setNeedsLayout();
}
