#include "ZBWhiteButton.h"

#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "UILabel.h"

ZBWhiteButton::ZBWhiteButton(const CGRect& frame) : UIButton(frame, UIButtonType::Custom) {
    setUpUI();
}

void ZBWhiteButton::setUpUI() {
    layer()->setCornerRadius(3);
    layer()->setMasksToBounds(true);
    layer()->setBorderColor(UIColor::colorWithRGB(153, 138, 135));
    layer()->setBorderWidth(1);
    setBackgroundImage(imageWithColor(UIColor::whiteColor(), CGSizeMake(1, 1)), UIControlStateNormal);
    setBackgroundImage(imageWithColor(UIColor::colorWithRGB(214, 205, 203), CGSizeMake(1, 1)),
                       UIControlStateHighlighted | UIControlStateSelected);
    imageView()->setContentMode(UIViewContentMode::ScaleToFill);
    setTitleColor(UIColor::colorWithRGB(153, 138, 135), UIControlStateNormal);
    titleLabel()->setFont(UIFont::systemFontOfSize(14));
}
