#include "ZBTextFieldWithLeftImage.h"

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
    if (leftImageView_)
        leftImageView_->setCenter(CGPointMake(leftImageView_->center().x, frame().size.height / 2));
}

CGRect ZBTextFieldWithLeftImage::textRectForBounds(const CGRect& bounds) {
    if (leftImage_)
        return CGRectMake(bounds.origin.x + 35, bounds.origin.y, bounds.size.width - 57, bounds.size.height);
    return CGRectMake(bounds.origin.x + 65, bounds.origin.y, bounds.size.width - 65, bounds.size.height);
}

CGRect ZBTextFieldWithLeftImage::editingRectForBounds(const CGRect& bounds) {
    return textRectForBounds(bounds);
}
