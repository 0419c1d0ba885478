#include "ZBRedButton.h"

#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "UILabel.h"

ZBRedButton::ZBRedButton(const CGRect& frame) : UIButton(frame, UIButtonType::Custom) {
    setupUI();
}

void ZBRedButton::setupUI() {
    layer()->setCornerRadius(3);
    layer()->setMasksToBounds(true);
    setBackgroundImage(imageWithColor(UIColor::colorWithRGB(238, 107, 82), CGSizeMake(1, 1)),
                       UIControlStateNormal);
    setBackgroundImage(imageWithColor(UIColor::colorWithRGB(241, 85, 67), CGSizeMake(1, 1)),
                       UIControlStateHighlighted | UIControlStateSelected);
    imageView()->setContentMode(UIViewContentMode::ScaleToFill);
    setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    titleLabel()->setFont(UIFont::systemFontOfSize(17));
}
