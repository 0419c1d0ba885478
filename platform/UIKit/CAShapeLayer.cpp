/*
 * Holds a path with its paint settings and draws it on request. Each setter raises the redraw
 * counter shared with `CALayer`, even when the value is the same. `drawInContext` reads the
 * settings afresh on each call, so nothing has to be prepared in between.
 */
#include "CAShapeLayer.h"

#include <algorithm>

void CAShapeLayer::setPath(CGPathRef path) {
    path_ = std::move(path);
    markDisplayChanged();
}
void CAShapeLayer::setFillColor(std::shared_ptr<UIColor> color) {
    fillColor_ = std::move(color);
    markDisplayChanged();
}
void CAShapeLayer::setStrokeColor(std::shared_ptr<UIColor> color) {
    strokeColor_ = std::move(color);
    markDisplayChanged();
}
void CAShapeLayer::setLineWidth(CGFloat width) {
    // Negative widths and NaN become 0, which `drawInContext` takes as no stroke.
    lineWidth_ = std::max(0.0, width);
    markDisplayChanged();
}
void CAShapeLayer::setFillRule(CAFillRule rule) {
    fillRule_ = rule;
    markDisplayChanged();
}
void CAShapeLayer::setLineCap(CALineCap cap) {
    lineCap_ = cap;
    markDisplayChanged();
}
void CAShapeLayer::setLineJoin(CALineJoin join) {
    lineJoin_ = join;
    markDisplayChanged();
}

void CAShapeLayer::drawInContext(CGContextRef context) {
    if (!context || !path_) return;
    // Saved and restored around the drawing, so that these colours and line settings do not leak
    // into whatever is drawn next.
    CGContextSaveGState(context);
    if (fillColor_) {
        CGContextSetFillColorWithColor(context, fillColor_);
        CGContextAddPath(context, path_);
        if (fillRule_ == CAFillRule::EvenOdd)
            CGContextEOFillPath(context);
        else
            CGContextFillPath(context);
    }
    // Stroked after the fill, so that the inner half of the line lies over it.
    if (strokeColor_ && lineWidth_ > 0) {
        CGContextSetStrokeColorWithColor(context, strokeColor_);
        CGContextSetLineWidth(context, lineWidth_);
        CGContextSetLineCap(context, lineCap_ == CALineCap::Round    ? kCGLineCapRound
                                     : lineCap_ == CALineCap::Square ? kCGLineCapSquare
                                                                     : kCGLineCapButt);
        CGContextSetLineJoin(context, lineJoin_ == CALineJoin::Round   ? kCGLineJoinRound
                                      : lineJoin_ == CALineJoin::Bevel ? kCGLineJoinBevel
                                                                       : kCGLineJoinMiter);
        // Added a second time because filling uses up the context's current path.
        CGContextAddPath(context, path_);
        CGContextStrokePath(context);
    }
    CGContextRestoreGState(context);
}
