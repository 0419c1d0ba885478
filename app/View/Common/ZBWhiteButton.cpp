/*
 * Styles a button at construction as a white plate with a thin, rounded grey border and a small
 * grey title.
 */
#include "ZBWhiteButton.h"

#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBPalette.h"

ZBWhiteButton::ZBWhiteButton(const CGRect& frame) : UIButton(frame, UIButtonType::Custom) {
    setUpUI();
}

void ZBWhiteButton::setUpUI() {
    layer()->setCornerRadius(3);
    // Needed for the corners: the background image would otherwise cover them.
    layer()->setMasksToBounds(true);
    layer()->setBorderColor(ZBPalette::textGrey());
    layer()->setBorderWidth(1);
    // One point of colour is enough, since the button stretches its background image.
    setBackgroundImage(imageWithColor(UIColor::whiteColor(), CGSizeMake(1, 1)), UIControlStateNormal);
    setBackgroundImage(imageWithColor(ZBPalette::textPale(), CGSizeMake(1, 1)),
                       UIControlStateHighlighted | UIControlStateSelected);
    imageView()->setContentMode(UIViewContentMode::ScaleToFill);
    setTitleColor(ZBPalette::textGrey(), UIControlStateNormal);
    titleLabel()->setFont(UIFont::systemFontOfSize(14));
}
