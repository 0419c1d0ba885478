/*
 * Each subview is created on first use by its accessor, so a card kind may touch the title or
 * content in any order. `setupUI` attaches the subviews and draws the outer lines, while
 * `updateConstraints` does the positioning from the current flags. The hairline and the content
 * area both start at the title's bottom edge and so overlap, which is why `didMoveToSuperview`
 * raises the hairline.
 */
#include "ZBPracticeBasicCardView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIView+Border.h"
#include "ZBPalette.h"

namespace {

std::shared_ptr<UIColor> lineColor() {
    return ZBPalette::separatorGrey();
}

}  // namespace

void ZBPracticeBasicCardView::setupUI() {
    setBackgroundColor(UIColor::whiteColor());
    addSubview(icon());
    addSubview(lineView());
    addSubview(titleLabel());
    addSubview(contentView());
    setTopLineWithColor(*this, lineColor(), 0.5, 0, 0);
    setBottomLineWithColor(*this, lineColor(), 0.5, 0, 0);
    setNeedsUpdateConstraints();
}

const std::shared_ptr<UIImageView>& ZBPracticeBasicCardView::icon() {
    if (!icon_) icon_ = std::make_shared<UIImageView>(UIImage::imageNamed("mark_icon_default"));
    return icon_;
}

const std::shared_ptr<UILabel>& ZBPracticeBasicCardView::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UILabel::create();
        titleLabel_->setFont(UIFont::systemFontOfSize(14));
        titleLabel_->setTextColor(ZBPalette::textDark());
    }
    return titleLabel_;
}

const std::shared_ptr<UIView>& ZBPracticeBasicCardView::contentView() {
    if (!contentView_) contentView_ = UIView::create();
    return contentView_;
}

const std::shared_ptr<UIView>& ZBPracticeBasicCardView::lineView() {
    if (!lineView_) {
        lineView_ = UIView::create();
        lineView_->setBackgroundColor(lineColor());
    }
    return lineView_;
}

// The flag moves the title as well as hiding the icon, so a new constraint pass is requested;
// `updateConstraints` reads the flag there.
void ZBPracticeBasicCardView::setHiddenTitleIcon(bool hidden) {
    hiddenTitleIcon_ = hidden;
    icon()->setHidden(hidden);
    setNeedsUpdateConstraints();
}

void ZBPracticeBasicCardView::setHiddenBottomLine(bool hidden) {
    hiddenBottomLine_ = hidden;
    // Hiding passes 0 in place of 0.5, so the same call both hides the line and brings it back.
    setBottomLineWithColor(*this, lineColor(), hidden ? 0 : 0.5, 0, 0);
}

void ZBPracticeBasicCardView::updateConstraints() {
    auto title = titleLabel();
    // Remaking replaces the earlier constraints, so repeated passes neither pile up nor conflict
    // when the title's leading value changes.
    icon()->remakeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(14);
        make.centerY().equalTo(title);
    });
    title->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(0);
        make.height().equalTo(49);
        // With the icon shown at 14, a start at 22 leaves it 8 points; hidden, the title takes
        // over the 14.
        make.leading().equalTo(hiddenTitleIcon_ ? 14 : 22);
    });
    lineView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(title, Attribute::Bottom);
        make.leading().equalTo(14);
        make.trailing().equalTo(0);
        make.height().equalTo(0.5);
    });
    contentView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(title, Attribute::Bottom);
        make.leading().trailing().bottom().equalTo(0);
    });
    UIView::updateConstraints();
}

void ZBPracticeBasicCardView::didMoveToSuperview() {
    UIView::didMoveToSuperview();
    bringSubviewToFront(lineView());
}
