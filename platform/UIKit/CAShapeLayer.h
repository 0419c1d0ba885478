#pragma once
// A layer that draws a path: filled (non-zero or even-odd), then stroked with a line width, caps and
// joins. No fill colour means no fill; no stroke colour means no stroke (the platform's defaults are a
// black fill and no stroke).
//
// Threading: main thread only.
#include "CALayer.h"
#include "CGPath.h"

enum class CAFillRule { NonZero, EvenOdd };
inline constexpr CAFillRule kCAFillRuleNonZero = CAFillRule::NonZero;
inline constexpr CAFillRule kCAFillRuleEvenOdd = CAFillRule::EvenOdd;
enum class CALineCap { Butt, Round, Square };
enum class CALineJoin { Miter, Round, Bevel };

class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer() { return std::make_shared<CAShapeLayer>(); }

    const CGPathRef& path() const { return path_; }
    void setPath(CGPathRef path);
    const std::shared_ptr<UIColor>& fillColor() const { return fillColor_; }
    void setFillColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIColor>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::shared_ptr<UIColor> color);
    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width);
    CAFillRule fillRule() const { return fillRule_; }
    void setFillRule(CAFillRule rule);
    CALineCap lineCap() const { return lineCap_; }
    void setLineCap(CALineCap cap);
    CALineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(CALineJoin join);

    void drawInContext(CGContextRef context) override;

private:
    CGPathRef path_;
    std::shared_ptr<UIColor> fillColor_ = UIColor::blackColor();
    std::shared_ptr<UIColor> strokeColor_;
    CGFloat lineWidth_ = 1;
    CAFillRule fillRule_ = CAFillRule::NonZero;
    CALineCap lineCap_ = CALineCap::Butt;
    CALineJoin lineJoin_ = CALineJoin::Miter;
};
