/*
 * Draws a dot as a filled ellipse and reports its colour for inspection.
 */
#include "LineGraphDotView.h"

#include "UIBezierPath.h"
#include "UIGraphics.h"

LineGraphDotView::LineGraphDotView(const CGRect& frame) : UIView(frame), pointColor_(UIColor::whiteColor()) {
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(false);  // taps belong to the graph
}

void LineGraphDotView::setPointColor(std::shared_ptr<UIColor> color) {
    // Null becomes white, so pointColor_ is never null and inspectionAttributes can dereference
    // it.
    pointColor_ = color ? std::move(color) : UIColor::whiteColor();
    setNeedsDisplay();
}

void LineGraphDotView::drawRect(const CGRect&) {
    // The fill colour must be set on the context first, because the path's fill uses the current
    // one.
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), pointColor_);
    UIBezierPath::bezierPathWithOvalInRect(bounds())->fill();
}

std::vector<std::pair<std::string, std::string>> LineGraphDotView::inspectionAttributes() const {
    return {{"dot", pointColor_->hexString()}};
}
