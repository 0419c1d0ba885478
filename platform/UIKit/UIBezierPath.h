#pragma once
// A path with its stroke settings (line width, caps, joins, fill rule), drawn into the current
// graphics context: lines, rects, rounded rects (all corners or chosen ones), arcs and ovals.
//
// Threading: not synchronised; one thread at a time.
#include <memory>

#include "CGContext.h"
#include "CGPath.h"

enum UIRectCorner : unsigned {
    UIRectCornerTopLeft = 1 << 0,
    UIRectCornerTopRight = 1 << 1,
    UIRectCornerBottomLeft = 1 << 2,
    UIRectCornerBottomRight = 1 << 3,
    UIRectCornerAllCorners = 0xF
};

class UIBezierPath {
public:
    UIBezierPath() : path_(std::make_shared<::CGPath>()) {}
    static std::shared_ptr<UIBezierPath> bezierPath();
    static std::shared_ptr<UIBezierPath> bezierPathWithRect(const CGRect& rect);
    static std::shared_ptr<UIBezierPath> bezierPathWithOvalInRect(const CGRect& rect);
    static std::shared_ptr<UIBezierPath> bezierPathWithRoundedRect(const CGRect& rect, CGFloat cornerRadius);
    static std::shared_ptr<UIBezierPath> bezierPathWithRoundedRect(const CGRect& rect, unsigned corners,
                                                                   CGSize cornerRadii);
    static std::shared_ptr<UIBezierPath> bezierPathWithArcCenter(CGPoint center, CGFloat radius,
                                                                 CGFloat startAngle, CGFloat endAngle,
                                                                 bool clockwise);

    void moveToPoint(CGPoint p) { mutablePath().moveToPoint(p); }
    void addLineToPoint(CGPoint p) { mutablePath().addLineToPoint(p); }
    void addCurveToPoint(CGPoint end, CGPoint c1, CGPoint c2) { mutablePath().addCurveToPoint(end, c1, c2); }
    void addQuadCurveToPoint(CGPoint end, CGPoint control) {
        mutablePath().addQuadCurveToPoint(end, control);
    }
    void addArcWithCenter(CGPoint center, CGFloat radius, CGFloat start, CGFloat end, bool clockwise) {
        mutablePath().addArc(center, radius, start, end, clockwise);
    }
    void closePath() { mutablePath().closeSubpath(); }
    void appendPath(const UIBezierPath& other) { mutablePath().addPath(*other.path_); }
    void applyTransform(const CGAffineTransform& t) { mutablePath().applyTransform(t); }
    void removeAllPoints() { mutablePath().removeAllPoints(); }

    // The path as a shared, read-only value (what shape layers hold).
    CGPathRef CGPath() const { return path_; }
    CGRect bounds() const { return path_->boundingBox(); }
    bool isEmpty() const { return path_->isEmpty(); }
    CGPoint currentPoint() const { return path_->currentPoint(); }

    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat w) { lineWidth_ = w; }
    CGLineCap lineCapStyle() const { return lineCap_; }
    void setLineCapStyle(CGLineCap cap) { lineCap_ = cap; }
    CGLineJoin lineJoinStyle() const { return lineJoin_; }
    void setLineJoinStyle(CGLineJoin join) { lineJoin_ = join; }
    bool usesEvenOddFillRule() const { return evenOdd_; }
    void setUsesEvenOddFillRule(bool v) { evenOdd_ = v; }

    // Draw with the current context's fill or stroke colour (set with UIColor::setFill/setStroke or
    // the CGContext functions).
    void fill() const;
    void stroke() const;
    void addClip() const;

private:
    ::CGPath& mutablePath();
    std::shared_ptr<::CGPath> path_;
    CGFloat lineWidth_ = 1;
    CGLineCap lineCap_ = kCGLineCapButt;
    CGLineJoin lineJoin_ = kCGLineJoinMiter;
    bool evenOdd_ = false;
};
