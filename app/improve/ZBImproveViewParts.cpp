#include "ZBImproveViewParts.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

std::shared_ptr<UILabel> ZBImproveViewParts::label(CGFloat fontSize, int red, int green, int blue) {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(UIColor::colorWithRGB(red, green, blue));
    return label;
}

std::shared_ptr<UIView> ZBImproveViewParts::grayStrip() {
    auto strip = UIView::create();
    strip->setBackgroundColor(UIColor::colorWithRGB(242, 242, 242));
    return strip;
}

std::shared_ptr<UIView> ZBImproveViewParts::hairline(int red, int green, int blue) {
    auto line = UIView::create();
    line->setBackgroundColor(UIColor::colorWithRGB(red, green, blue));
    return line;
}
