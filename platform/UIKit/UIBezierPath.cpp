/*
 * Builds the ready-made shapes and guards the path object that an instance may share with others.
 * The factories start from the empty instance made by bezierPath and write straight to its path,
 * which nobody else can hold yet. Edits made later through the methods in the header go through
 * mutablePath, which copies the path first if it is shared. Only the rounded rect works out its
 * own outline; the other shapes hand their geometry to CGPath.
 */
#include "UIBezierPath.h"

#include <algorithm>
#include <cmath>

::CGPath& UIBezierPath::mutablePath() {
    // Shape layers may hold the path we handed out; edits after that go to a fresh copy.
    if (path_.use_count() > 1) path_ = std::make_shared<::CGPath>(*path_);
    return *path_;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPath() {
    return std::make_shared<UIBezierPath>();
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRect(const CGRect& rect) {
    auto p = bezierPath();
    p->path_->addRect(rect);
    return p;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithOvalInRect(const CGRect& rect) {
    auto p = bezierPath();
    p->path_->addEllipseInRect(rect);
    return p;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(const CGRect& rect,
                                                                      CGFloat cornerRadius) {
    return bezierPathWithRoundedRect(rect, UIRectCornerAllCorners, {cornerRadius, cornerRadius});
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(const CGRect& rect, unsigned corners,
                                                                      CGSize cornerRadii) {
    auto p = bezierPath();
    // Standardizing makes width and height non-negative, which std::clamp below relies on: its
    // upper bound must not be under 0.
    CGRect r = CGRectStandardize(rect);
    // One radius serves both axes: the larger of the two, limited to half the shorter side so that
    // neighbouring arcs cannot overlap. Radii of 30 and 10 on a 100 x 40 rect give 30, cut to 20.
    CGFloat radius = std::clamp(std::max(cornerRadii.width, cornerRadii.height), 0.0,
                                std::min(r.size.width, r.size.height) / 2);
    CGFloat x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // A corner that was not asked for gets radius 0, so its two edges meet in a point and its arc
    // is skipped.
    auto rTL = (corners & UIRectCornerTopLeft) ? radius : 0.0;
    auto rTR = (corners & UIRectCornerTopRight) ? radius : 0.0;
    auto rBR = (corners & UIRectCornerBottomRight) ? radius : 0.0;
    auto rBL = (corners & UIRectCornerBottomLeft) ? radius : 0.0;
    ::CGPath& path = *p->path_;
    path.moveToPoint({x0 + rTL, y0});
    path.addLineToPoint({x1 - rTR, y0});
    if (rTR > 0) path.addArc({x1 - rTR, y0 + rTR}, rTR, -M_PI / 2, 0, true);
    path.addLineToPoint({x1, y1 - rBR});
    if (rBR > 0) path.addArc({x1 - rBR, y1 - rBR}, rBR, 0, M_PI / 2, true);
    path.addLineToPoint({x0 + rBL, y1});
    if (rBL > 0) path.addArc({x0 + rBL, y1 - rBL}, rBL, M_PI / 2, M_PI, true);
    path.addLineToPoint({x0, y0 + rTL});
    if (rTL > 0) path.addArc({x0 + rTL, y0 + rTL}, rTL, M_PI, 3 * M_PI / 2, true);
    path.closeSubpath();
    return p;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithArcCenter(CGPoint center, CGFloat radius,
                                                                    CGFloat startAngle, CGFloat endAngle,
                                                                    bool clockwise) {
    auto p = bezierPath();
    p->path_->addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}
