/*
 * Shows an optional picture at the left of a field and keeps the text clear of it and of a right
 * view. Whether leftImage_ is set decides where the text begins.
 */
#include "ZBTextFieldWithLeftImage.h"

#include <algorithm>

#include "ZBPalette.h"

ZBTextFieldWithLeftImage::ZBTextFieldWithLeftImage(const CGRect& frame) : UITextField(frame) {
    setTextColor(ZBPalette::textDark());
    setTintColor(ZBPalette::brandRed());
    setBackgroundColor(UIColor::whiteColor());
}

const std::shared_ptr<UIImageView>& ZBTextFieldWithLeftImage::leftImageView() {
    if (!leftImageView_) {
        leftImageView_ = UIImageView::create();
        leftImageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
        addSubview(leftImageView_);
    }
    // Reset on every call, so the centre is x = 12 and half the current height, 22 for a field 44
    // pt high.
    leftImageView_->setFrame(CGRectMake(0, 0, 24, 24));
    leftImageView_->setCenter(CGPointMake(leftImageView_->center().x, frame().size.height / 2));
    return leftImageView_;
}

void ZBTextFieldWithLeftImage::setLeftImage(std::shared_ptr<UIImage> image) {
    leftImage_ = std::move(image);
    leftImageView()->setImage(leftImage_);
}

void ZBTextFieldWithLeftImage::layoutSubviews() {
    UITextField::layoutSubviews();
    // Tests the member because the getter would create the picture view.
    if (leftImageView_)
        leftImageView_->setCenter(CGPointMake(leftImageView_->center().x, frame().size.height / 2));
}

CGRect ZBTextFieldWithLeftImage::textRectForBounds(const CGRect& bounds) {
    // For bounds 300 wide at x 0, the text runs from 35 to 278 with an image and from 65 to 300
    // without. A right view starting at 260 then cuts the first width from 243 to 225.
    CGRect area =
        leftImage_
            ? CGRectMake(bounds.origin.x + 35, bounds.origin.y, bounds.size.width - 57, bounds.size.height)
            : CGRectMake(bounds.origin.x + 65, bounds.origin.y, bounds.size.width - 65, bounds.size.height);
    // The text ends where a shown right view (the clear button, the list's arrow) begins, not under it.
    if (const CGRect right = rightViewRectForBounds(bounds); right.size.width > 0)
        area.size.width = std::max<CGFloat>(0, std::min(CGRectGetMaxX(area), right.origin.x) - area.origin.x);
    return area;
}

CGRect ZBTextFieldWithLeftImage::editingRectForBounds(const CGRect& bounds) {
    return textRectForBounds(bounds);
}
