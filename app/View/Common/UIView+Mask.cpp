/*
 * Both shorter forms end in addMaskWithColor, which puts the new layer above the existing
 * sublayers.
 */
#include "UIView+Mask.h"

void addMask(UIView& view) {
    addMaskWithColor(view, UIColor::blackColor(), 0.07);
}

void addMaskWithAlpha(UIView& view, CGFloat alpha) {
    addMaskWithColor(view, UIColor::blackColor(), alpha);
}

void addMaskWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat alpha) {
    auto layer = CALayer::layer();
    // A null colour counts as black; `alpha` replaces the colour's own.
    layer->setBackgroundColor((color ? color : UIColor::blackColor())->colorWithAlphaComponent(alpha));
    layer->setFrame(view.bounds());
    view.layer()->addSublayer(layer);
}
