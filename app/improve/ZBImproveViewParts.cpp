/*
 * Builds bare views that carry only their look: no text, frame or parent is set here, so the
 * caller adds each one to a view and sizes it, down to the thickness of a hairline.
 */
#include "ZBImproveViewParts.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBPalette.h"

std::shared_ptr<UILabel> ZBImproveViewParts::label(CGFloat fontSize, std::shared_ptr<UIColor> color) {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(std::move(color));
    return label;
}

std::shared_ptr<UIView> ZBImproveViewParts::grayStrip() {
    auto strip = UIView::create();
    strip->setBackgroundColor(ZBPalette::backgroundGrey());
    return strip;
}

std::shared_ptr<UIView> ZBImproveViewParts::hairline(std::shared_ptr<UIColor> color) {
    auto line = UIView::create();
    line->setBackgroundColor(std::move(color));
    return line;
}
