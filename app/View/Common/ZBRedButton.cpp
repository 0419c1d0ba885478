/*
 * Gives the button its whole look once, in the constructor, so it needs no further setup call.
 */
#include "ZBRedButton.h"

#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBPalette.h"

ZBRedButton::ZBRedButton(const CGRect& frame) : UIButton(frame, UIButtonType::Custom) {
    setupUI();
}

void ZBRedButton::setupUI() {
    layer()->setCornerRadius(3);
    // Without masking, the square background images would cover the rounded corners.
    layer()->setMasksToBounds(true);
    // One pixel of colour is enough, since a background image is stretched over the button.
    setBackgroundImage(imageWithColor(ZBPalette::brandRed(), CGSizeMake(1, 1)), UIControlStateNormal);
    setBackgroundImage(imageWithColor(ZBPalette::brandRedPressed(), CGSizeMake(1, 1)),
                       UIControlStateHighlighted | UIControlStateSelected);
    imageView()->setContentMode(UIViewContentMode::ScaleToFill);
    setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    titleLabel()->setFont(UIFont::systemFontOfSize(17));
}
