#pragma once
// A drawing context (a Cairo context behind it, kept out of this header) with the platform's drawing
// state: fill and stroke colours, line width, caps and joins, alpha, blend mode and interpolation,
// saved and restored together. Coordinates are points with the origin at the top left; the context's
// scale maps points to pixels. The CGContext... functions below are the platform's drawing calls.
// Like the platform, CGContextDrawImage draws the image upside down in these top-left coordinates
// (callers flip the CTM first); UIImage::drawInRect draws it upright.
//
// The current context is per thread (UIGraphicsPushContext / UIGraphicsBeginImageContextWithOptions),
// so bitmaps can be drawn on background queues.
//
// Threading: one context is used by one thread at a time.
#include <memory>
#include <vector>

#include "CGGeometry.h"
#include "CGPath.h"

struct _cairo;
class UIColor;
class CGImage;

enum CGLineCap { kCGLineCapButt = 0, kCGLineCapRound = 1, kCGLineCapSquare = 2 };
enum CGLineJoin { kCGLineJoinMiter = 0, kCGLineJoinRound = 1, kCGLineJoinBevel = 2 };
enum CGPathDrawingMode {
    kCGPathFill = 0,
    kCGPathEOFill = 1,
    kCGPathStroke = 2,
    kCGPathFillStroke = 3,
    kCGPathEOFillStroke = 4
};
enum CGInterpolationQuality {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationMedium = 4,
    kCGInterpolationHigh = 3
};
enum CGBlendMode {
    kCGBlendModeNormal = 0,
    kCGBlendModeMultiply = 1,
    kCGBlendModeScreen = 2,
    kCGBlendModeOverlay = 3,
    kCGBlendModeDarken = 4,
    kCGBlendModeLighten = 5,
    kCGBlendModeClear = 16,
    kCGBlendModeCopy = 17,
    kCGBlendModeSourceIn = 18,
    kCGBlendModeSourceOut = 19,
    kCGBlendModeSourceAtop = 20,
    kCGBlendModeDestinationOver = 21,
    kCGBlendModeDestinationIn = 22,
    kCGBlendModeDestinationOut = 23,
    kCGBlendModeDestinationAtop = 24,
};

class CGContext {
public:
    // Host glue makes contexts; `cairo` stays owned by the caller.
    CGContext(_cairo* cairo, CGFloat scale);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    _cairo* cairo() const { return cairo_; }
    CGFloat scale() const { return scale_; }

    struct State {
        std::shared_ptr<UIColor> fill;
        std::shared_ptr<UIColor> stroke;
        CGFloat alpha = 1;
        CGBlendMode blendMode = kCGBlendModeNormal;
        CGInterpolationQuality interpolation = kCGInterpolationDefault;
    };
    State& state() { return states_.back(); }
    void save();
    void restore();

private:
    _cairo* cairo_;
    CGFloat scale_;
    std::vector<State> states_;
};

using CGContextRef = CGContext*;

void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);
void CGContextSetFillColorWithColor(CGContextRef c, const std::shared_ptr<UIColor>& color);
void CGContextSetStrokeColorWithColor(CGContextRef c, const std::shared_ptr<UIColor>& color);
void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetLineWidth(CGContextRef c, CGFloat width);
void CGContextSetLineCap(CGContextRef c, CGLineCap cap);
void CGContextSetLineJoin(CGContextRef c, CGLineJoin join);
void CGContextSetAlpha(CGContextRef c, CGFloat alpha);
void CGContextSetBlendMode(CGContextRef c, CGBlendMode mode);
void CGContextSetInterpolationQuality(CGContextRef c, CGInterpolationQuality quality);
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(CGContextRef c, CGFloat angle);
void CGContextConcatCTM(CGContextRef c, const CGAffineTransform& transform);
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddCurveToPoint(CGContextRef c, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x,
                              CGFloat y);
void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat start, CGFloat end,
                     int clockwise);
void CGContextAddRect(CGContextRef c, const CGRect& rect);
void CGContextAddEllipseInRect(CGContextRef c, const CGRect& rect);
void CGContextAddPath(CGContextRef c, const CGPathRef& path);
void CGContextClosePath(CGContextRef c);
void CGContextBeginPath(CGContextRef c);
void CGContextStrokePath(CGContextRef c);
void CGContextFillPath(CGContextRef c);
void CGContextEOFillPath(CGContextRef c);
void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode);
void CGContextFillRect(CGContextRef c, const CGRect& rect);
void CGContextStrokeRect(CGContextRef c, const CGRect& rect);
void CGContextStrokeRectWithWidth(CGContextRef c, const CGRect& rect, CGFloat width);
void CGContextFillEllipseInRect(CGContextRef c, const CGRect& rect);
void CGContextStrokeEllipseInRect(CGContextRef c, const CGRect& rect);
void CGContextClearRect(CGContextRef c, const CGRect& rect);
void CGContextClipToRect(CGContextRef c, const CGRect& rect);
void CGContextClip(CGContextRef c);
void CGContextDrawImage(CGContextRef c, const CGRect& rect, const std::shared_ptr<CGImage>& image);
