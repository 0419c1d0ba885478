#include "ZBYellowButton.h"

#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "UILabel.h"

ZBYellowButton::ZBYellowButton(const CGRect& frame) : UIButton(frame, UIButtonType::Custom) {
    setUpUI();
}

void ZBYellowButton::setUpUI() {
    setBackgroundImage(imageWithColor(UIColor::colorWithRGB(251, 214, 39), CGSizeMake(1, 1)),
                       UIControlStateNormal);
    setBackgroundImage(imageWithColor(UIColor::colorWithRGB(247, 190, 56), CGSizeMake(1, 1)),
                       UIControlStateHighlighted | UIControlStateSelected);
    imageView()->setContentMode(UIViewContentMode::ScaleToFill);
    setTitleColor(UIColor::colorWithRGB(78, 63, 60), UIControlStateNormal);
    titleLabel()->setFont(UIFont::systemFontOfSize(16));
}
