/*
 * Builds a path as a flat list of elements, turning curved shapes into cubic curves. `current_`
 * and `subpathStart_` follow the list as it grows: a move sets both, lines and curves advance the
 * first, and a close returns it to the second. Adding a line or curve to an empty list puts a
 * MoveTo in front, so a non-empty path starts with one, which the bounding box relies on.
 */
#include "CGPath.h"

#include <algorithm>
#include <cmath>

void CGPath::moveToPoint(CGPoint p) {
    elements_.push_back({ElementType::MoveTo, {p, {}, {}}});
    current_ = subpathStart_ = p;
}

void CGPath::addLineToPoint(CGPoint p) {
    if (elements_.empty()) return moveToPoint(p);
    elements_.push_back({ElementType::LineTo, {p, {}, {}}});
    current_ = p;
}

void CGPath::addCurveToPoint(CGPoint end, CGPoint control1, CGPoint control2) {
    if (elements_.empty()) moveToPoint(control1);
    elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
    current_ = end;
}

void CGPath::addQuadCurveToPoint(CGPoint end, CGPoint control) {
    CGPoint p0 = current_;
    // A quadratic equals the cubic whose controls lie two thirds of the way from each end to its
    // own control: (0, 0) to (6, 0) with control (3, 3) gives (2, 2) and (4, 2).
    CGPoint c1{p0.x + 2.0 / 3 * (control.x - p0.x), p0.y + 2.0 / 3 * (control.y - p0.y)};
    CGPoint c2{end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)};
    addCurveToPoint(end, c1, c2);
}

void CGPath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    // Clockwise on screen means increasing angles in y-down coordinates.
    CGFloat sweep = endAngle - startAngle;
    const CGFloat twoPi = 2 * M_PI;
    if (clockwise) {
        // Clockwise from 0 to -π/2 is the long way round: -π/2 + 2π = 3π/2. Sweeps beyond a full
        // turn are cut to one.
        if (sweep < 0) sweep = std::fmod(sweep, twoPi) + twoPi;
        if (sweep > twoPi) sweep = twoPi;
    } else {
        if (sweep > 0) sweep = std::fmod(sweep, twoPi) - twoPi;
        if (sweep < -twoPi) sweep = -twoPi;
    }
    CGPoint start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (elements_.empty())
        moveToPoint(start);
    else
        addLineToPoint(start);
    // One curve per quarter turn or less keeps close to the circle; the 1e-9 stops rounding noise
    // from giving 3π/2 a fourth curve.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    CGFloat step = sweep / segments;
    // Handle length on a unit circle, about 0.5523 for a quarter turn. It is negative when angles
    // decrease, which turns the handles round to match.
    CGFloat k = 4.0 / 3.0 * std::tan(step / 4);
    CGFloat a = startAngle;
    for (int i = 0; i < segments; ++i) {
        CGFloat b = a + step;
        CGPoint p0{center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
        CGPoint p3{center.x + radius * std::cos(b), center.y + radius * std::sin(b)};
        CGPoint c1{p0.x - k * radius * std::sin(a), p0.y + k * radius * std::cos(a)};
        CGPoint c2{p3.x + k * radius * std::sin(b), p3.y - k * radius * std::cos(b)};
        addCurveToPoint(p3, c1, c2);
        a = b;
    }
}

void CGPath::addRect(const CGRect& r) {
    moveToPoint(r.origin);
    addLineToPoint({r.origin.x + r.size.width, r.origin.y});
    addLineToPoint({r.origin.x + r.size.width, r.origin.y + r.size.height});
    addLineToPoint({r.origin.x, r.origin.y + r.size.height});
    closeSubpath();
}

void CGPath::addEllipseInRect(const CGRect& r) {
    const CGFloat k = 0.5522847498;
    CGFloat cx = CGRectGetMidX(r), cy = CGRectGetMidY(r), rx = r.size.width / 2, ry = r.size.height / 2;
    moveToPoint({cx + rx, cy});
    addCurveToPoint({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
    addCurveToPoint({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
    addCurveToPoint({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
    addCurveToPoint({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
    closeSubpath();
}

void CGPath::closeSubpath() {
    if (elements_.empty()) return;
    elements_.push_back({ElementType::Close, {}});
    current_ = subpathStart_;
}

void CGPath::addPath(const CGPath& other) {
    // The copy lets a path be added to itself, where inserting could otherwise reallocate the
    // source range.
    std::vector<Element> copy = other.elements_;
    elements_.insert(elements_.end(), copy.begin(), copy.end());
    current_ = other.current_;
    subpathStart_ = other.subpathStart_;
}

void CGPath::applyTransform(const CGAffineTransform& t) {
    for (auto& e : elements_)
        for (auto& p : e.points) p = CGPointApplyAffineTransform(p, t);
    current_ = CGPointApplyAffineTransform(current_, t);
    subpathStart_ = CGPointApplyAffineTransform(subpathStart_, t);
}

CGRect CGPath::boundingBox() const {
    if (elements_.empty()) return CGRectNull;
    CGFloat x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& e : elements_) {
        // A Close has only zero points, which would wrongly pull the box to the origin.
        int n = e.type == ElementType::CurveTo ? 3 : (e.type == ElementType::Close ? 0 : 1);
        for (int i = 0; i < n; ++i) {
            x0 = std::min(x0, e.points[i].x);
            y0 = std::min(y0, e.points[i].y);
            x1 = std::max(x1, e.points[i].x);
            y1 = std::max(y1, e.points[i].y);
        }
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}
