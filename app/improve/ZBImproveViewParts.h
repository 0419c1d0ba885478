#pragma once
// ZBImproveViewParts: the small views the improve screens build again and again: a label in a system
// font size and colour, the page-grey strip, and a hairline view of a colour.
//
// Threading: main thread only.
#include <memory>

#include "CGGeometry.h"

class UIColor;
class UILabel;
class UIView;

struct ZBImproveViewParts {
    static std::shared_ptr<UILabel> label(CGFloat fontSize, std::shared_ptr<UIColor> color);
    static std::shared_ptr<UIView> grayStrip();
    static std::shared_ptr<UIView> hairline(std::shared_ptr<UIColor> color);
};
