/*
 * Plain value arithmetic on points, sizes, rectangles and affine transforms, with no state but a
 * constant. Rectangles may arrive with negative sizes, so functions that compare edges standardize
 * them first. "No rectangle" is a value of its own, told by an infinite origin, and is sorted out
 * before arithmetic that would turn it into NaN. Transforms treat points as row vectors, and the
 * translate, scale and rotate helpers all build on `CGAffineTransformConcat`.
 */
#include "CGGeometry.h"

#include <algorithm>
#include <cstdio>
#include <limits>

const CGRect CGRectNull{{std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()},
                        {0, 0}};

// Same area, written with positive sizes: x 10 with width -4 becomes x 6 with width 4.
CGRect CGRectStandardize(const CGRect& r) {
    CGRect s = r;
    if (s.size.width < 0) {
        s.origin.x += s.size.width;
        s.size.width = -s.size.width;
    }
    if (s.size.height < 0) {
        s.origin.y += s.size.height;
        s.size.height = -s.size.height;
    }
    return s;
}

bool CGRectIsNull(const CGRect& r) {
    return std::isinf(r.origin.x) || std::isinf(r.origin.y);
}

// A negative size does not count as empty, since it still covers an area.
bool CGRectIsEmpty(const CGRect& r) {
    return CGRectIsNull(r) || r.size.width == 0 || r.size.height == 0;
}

CGRect CGRectInset(const CGRect& r, CGFloat dx, CGFloat dy) {
    CGRect s = CGRectStandardize(r);
    s.origin.x += dx;
    s.origin.y += dy;
    s.size.width -= 2 * dx;
    s.size.height -= 2 * dy;
    // Insetting a width of 10 by 5 leaves a valid rectangle of width 0; by 6 it would be -2, and
    // the answer is null. Negative insets enlarge.
    if (s.size.width < 0 || s.size.height < 0) return CGRectNull;
    return s;
}

CGRect CGRectOffset(const CGRect& r, CGFloat dx, CGFloat dy) {
    return {{r.origin.x + dx, r.origin.y + dy}, r.size};
}

CGRect CGRectIntegral(const CGRect& r) {
    // Infinity minus infinity below would make the size NaN.
    if (CGRectIsNull(r)) return r;
    CGRect s = CGRectStandardize(r);
    CGFloat x0 = std::floor(s.origin.x), y0 = std::floor(s.origin.y);
    // Rounds the far edge rather than the size: x 0.5 with width 1 ends at 1.5, so the result
    // spans 0 to 2.
    CGFloat x1 = std::ceil(s.origin.x + s.size.width), y1 = std::ceil(s.origin.y + s.size.height);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

bool CGRectContainsPoint(const CGRect& r, const CGPoint& p) {
    if (CGRectIsNull(r)) return false;
    CGRect s = CGRectStandardize(r);
    // Left and top edges are inside, right and bottom are not, so a point on the border between
    // two adjoining rectangles belongs to just one of them.
    return p.x >= s.origin.x && p.x < s.origin.x + s.size.width && p.y >= s.origin.y &&
           p.y < s.origin.y + s.size.height;
}

bool CGRectContainsRect(const CGRect& outer, const CGRect& inner) {
    if (CGRectIsNull(outer) || CGRectIsNull(inner)) return false;
    CGRect o = CGRectStandardize(outer), i = CGRectStandardize(inner);
    return i.origin.x >= o.origin.x && i.origin.y >= o.origin.y &&
           i.origin.x + i.size.width <= o.origin.x + o.size.width &&
           i.origin.y + i.size.height <= o.origin.y + o.size.height;
}

CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
    if (CGRectIsNull(a) || CGRectIsNull(b)) return CGRectNull;
    CGRect s = CGRectStandardize(a), t = CGRectStandardize(b);
    CGFloat x0 = std::max(s.origin.x, t.origin.x), y0 = std::max(s.origin.y, t.origin.y);
    CGFloat x1 = std::min(s.origin.x + s.size.width, t.origin.x + t.size.width);
    CGFloat y1 = std::min(s.origin.y + s.size.height, t.origin.y + t.size.height);
    // Rectangles that merely touch give a zero-sized result, not null: 0 to 10 and 10 to 20 meet
    // at x 10 with width 0. `CGRectIntersectsRect` therefore checks the size too.
    if (x1 < x0 || y1 < y0) return CGRectNull;
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) {
    CGRect i = CGRectIntersection(a, b);
    return !CGRectIsNull(i) && i.size.width > 0 && i.size.height > 0;
}

CGRect CGRectUnion(const CGRect& a, const CGRect& b) {
    // Null adds nothing to a union, while an empty rectangle with a finite origin still stretches
    // it to reach that origin.
    if (CGRectIsNull(a)) return b;
    if (CGRectIsNull(b)) return a;
    CGRect s = CGRectStandardize(a), t = CGRectStandardize(b);
    CGFloat x0 = std::min(s.origin.x, t.origin.x), y0 = std::min(s.origin.y, t.origin.y);
    CGFloat x1 = std::max(s.origin.x + s.size.width, t.origin.x + t.size.width);
    CGFloat y1 = std::max(s.origin.y + s.size.height, t.origin.y + t.size.height);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// Unlike `CGRectInset`, this never answers null: insets larger than the rectangle leave a negative
// size for the caller to handle.
CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& insets) {
    return {{r.origin.x + insets.left, r.origin.y + insets.top},
            {r.size.width - insets.left - insets.right, r.size.height - insets.top - insets.bottom}};
}

CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty) {
    return {a, b, c, d, tx, ty};
}
CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) {
    return {1, 0, 0, 1, tx, ty};
}
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) {
    return {sx, 0, 0, sy, 0, 0};
}
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
    CGFloat c = std::cos(angle), s = std::sin(angle);
    // Snap the common right angles so that a view turned by pi keeps exact geometry.
    if (std::fabs(c) < 1e-12) c = 0;
    // An exact 0 matters to `CALayer::setFrame`, which compares `b` and `c` with 0 to recognise a
    // transform that only scales or flips.
    if (std::fabs(s) < 1e-12) s = 0;
    return {c, s, -s, c, 0, 0};
}

// Applies `t1` first, then `t2`. Scaling by 2 and then moving by 10 takes x 1 to 12; the other
// order takes it to 22.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2) {
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
// The new step goes before `t`, so it is measured in the axes `t` sets up: moving by 10 under a
// scale of 2 shifts the result by 20.
CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty) {
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy) {
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, CGFloat angle) {
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t) {
    CGFloat det = t.a * t.d - t.b * t.c;
    // A transform that flattens the plane has no inverse and comes back unchanged, so callers
    // cannot tell failure from the result alone.
    if (std::fabs(det) < 1e-15) return t;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // Uses the inverted matrix just computed. For a scale of 2 and a shift of 10 this gives 0.5
    // and -5, which takes 12 back to 1.
    r.tx = -(t.tx * r.a + t.ty * r.c);
    r.ty = -(t.tx * r.b + t.ty * r.d);
    return r;
}
bool CGAffineTransformIsIdentity(const CGAffineTransform& t) {
    return t == CGAffineTransformIdentity;
}

CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}
// Translation is left out, as a size has no place; a half turn makes both sides negative.
CGSize CGSizeApplyAffineTransform(const CGSize& s, const CGAffineTransform& t) {
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}
// Answers the upright box around the four moved corners. A 10 by 20 rectangle at the origin,
// turned by a quarter, becomes {-20, 0} with size 20 by 10. At slanted angles the box is larger
// than the shape, so the inverse does not restore the original.
CGRect CGRectApplyAffineTransform(const CGRect& r, const CGAffineTransform& t) {
    if (CGRectIsNull(r)) return r;
    CGRect s = CGRectStandardize(r);
    CGPoint pts[4] = {s.origin,
                      {s.origin.x + s.size.width, s.origin.y},
                      {s.origin.x, s.origin.y + s.size.height},
                      {s.origin.x + s.size.width, s.origin.y + s.size.height}};
    CGFloat x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (auto& p : pts) {
        CGPoint q = CGPointApplyAffineTransform(p, t);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

static std::string number(CGFloat v) {
    char buffer[32];
    // `%g` keeps six significant digits and drops trailing zeros: 44 prints as "44", 1234567 as
    // "1.23457e+06". The text is for reading, not for exact storage.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}
std::string NSStringFromCGPoint(const CGPoint& p) {
    return "{" + number(p.x) + ", " + number(p.y) + "}";
}
std::string NSStringFromCGSize(const CGSize& s) {
    return "{" + number(s.width) + ", " + number(s.height) + "}";
}
std::string NSStringFromCGRect(const CGRect& r) {
    return "{" + NSStringFromCGPoint(r.origin) + ", " + NSStringFromCGSize(r.size) + "}";
}
