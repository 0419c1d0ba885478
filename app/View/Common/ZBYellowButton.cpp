/*
 * Styles a button at construction as a flat yellow plate with a 16 pt title, leaving text and
 * action to the caller.
 */
#include "ZBYellowButton.h"

#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBPalette.h"

ZBYellowButton::ZBYellowButton(const CGRect& frame) : UIButton(frame, UIButtonType::Custom) {
    setUpUI();
}

void ZBYellowButton::setUpUI() {
    // The button stretches this single point of colour over its whole area.
    setBackgroundImage(imageWithColor(ZBPalette::brandYellow(), CGSizeMake(1, 1)), UIControlStateNormal);
    setBackgroundImage(imageWithColor(ZBPalette::amber(), CGSizeMake(1, 1)),
                       UIControlStateHighlighted | UIControlStateSelected);
    imageView()->setContentMode(UIViewContentMode::ScaleToFill);
    setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
    titleLabel()->setFont(UIFont::systemFontOfSize(16));
}
