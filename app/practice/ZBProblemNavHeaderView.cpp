/*
 * Places a title below a thin grey line with frames worked out from the current bounds at each
 * layout pass.
 */
#include "ZBProblemNavHeaderView.h"

#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

ZBProblemNavHeaderView::ZBProblemNavHeaderView() {
    titleLabel_ = UILabel::create();
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    titleLabel_->setTextColor(ZBPalette::textDark());
    addSubview(titleLabel_);
    topLine_ = UIView::create();
    topLine_->setBackgroundColor(ZBPalette::separatorGrey());
    addSubview(topLine_);
}

void ZBProblemNavHeaderView::layoutSubviews() {
    UICollectionReusableView::layoutSubviews();
    const CGRect bounds = this->bounds();
    // At zero width the subtraction gives −28; the clamp keeps the line's width at 0.
    topLine_->setFrame(CGRectMake(14, 0, std::max<CGFloat>(0, bounds.size.width - 28), 0.5));
    const CGSize size = titleLabel_->sizeThatFits(CGSizeMake(bounds.size.width - 28, bounds.size.height));
    // With the title at y = 20, a header of line height + 30 leaves 10 points below it.
    titleLabel_->setFrame(CGRectMake(14, 20, bounds.size.width - 28, size.height));
}
