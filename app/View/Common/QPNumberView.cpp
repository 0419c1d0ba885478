/*
 * Stacks a centred white number over a background image, both kept at the view's full bounds, and
 * replays a growing animation at each setNumber() call, even when the number stays the same.
 */
#include "QPNumberView.h"

#include <string>

QPNumberView::QPNumberView(const CGRect& frame) : UIView(frame) {
    BGView_ = std::make_shared<UIImageView>(bounds());
    addSubview(BGView_);
    numberLab_ = std::make_shared<UILabel>(bounds());
    numberLab_->setTextAlignment(NSTextAlignment::Center);
    numberLab_->setTextColor(UIColor::whiteColor());
    addSubview(numberLab_);
}

void QPNumberView::layoutSubviews() {
    UIView::layoutSubviews();
    BGView_->setFrame(bounds());
    numberLab_->setFrame(bounds());
}

void QPNumberView::setNumber(long number) {
    number_ = number;
    numberLab_->setText(std::to_string(number));
    setHidden(number == 0);
    // Shrunk to a tenth first, so that the animation has something to grow from.
    setTransform(CGAffineTransformMakeScale(0.1, 0.1));
    UIView::animateWithDuration(0.25, 0, 0.5, 0, UIViewAnimationOptionNone,
                                [this] { setTransform(CGAffineTransformIdentity); });
}
