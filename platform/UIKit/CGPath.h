#pragma once
// A vector path: moves, straight lines, cubic curves and closes, in user coordinates. Arcs, ovals and
// quadratic curves are turned into cubic curves when added, so that a path is only points and can be
// transformed exactly.
//
// Threading: not synchronised; build on one thread, then share read-only.
#include <memory>
#include <vector>

#include "CGGeometry.h"

class CGPath {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        CGPoint points[3];  // MoveTo/LineTo use [0]; CurveTo: control 1, control 2, end
    };

    void moveToPoint(CGPoint p);
    void addLineToPoint(CGPoint p);
    void addCurveToPoint(CGPoint end, CGPoint control1, CGPoint control2);
    void addQuadCurveToPoint(CGPoint end, CGPoint control);
    // Angles in radians; clockwise as seen on screen (y grows downwards).
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addRect(const CGRect& rect);
    void addEllipseInRect(const CGRect& rect);
    void closeSubpath();
    void addPath(const CGPath& other);
    void applyTransform(const CGAffineTransform& transform);
    void removeAllPoints() { elements_.clear(); }

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    CGPoint currentPoint() const { return current_; }
    // The box around every point, control points included.
    CGRect boundingBox() const;

private:
    std::vector<Element> elements_;
    CGPoint current_;
    CGPoint subpathStart_;
};

using CGPathRef = std::shared_ptr<const CGPath>;
