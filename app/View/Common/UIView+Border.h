#pragma once
// Hairlines along chosen edges of a view (with margins) and a border on all four edges, held per view
// and laid out again after every layout pass of that view, so they follow its size; plus a one-off edge
// border computed from the current frame. A line set on a view appears at the view's next layout pass.
//
// The vertical lines keep the app's long-standing placement: the "right" line lies along the left edge
// and the "left" line along the right edge (callers set both together).
//
// Threading: main thread only.
#include <memory>

#include "CALayer.h"
#include "UIView.h"

// A line is the layer's background colour over its frame.
class LineLayer : public CALayer {
public:
    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width) { lineWidth_ = width; }
    // The inset at the start (left end of a horizontal line, top end of a vertical one).
    CGFloat firstMargin() const { return firstMargin_; }
    void setFirstMargin(CGFloat margin) { firstMargin_ = margin; }
    // The inset at the far end.
    CGFloat secondMargin() const { return secondMargin_; }
    void setSecondMargin(CGFloat margin) { secondMargin_ = margin; }

private:
    CGFloat lineWidth_ = 0;
    CGFloat firstMargin_ = 0;
    CGFloat secondMargin_ = 0;
};

// Side 1 top, 2 left, 3 right, 4 bottom; any other shows nothing.
void setBorderWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat width, long side);
void setAroundBorderWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat width);
// `rightMargin` is the inset at the left end and `leftMargin` the one at the right end, as callers rely on.
void setTopLineWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat lineWidth,
                         CGFloat rightMargin, CGFloat leftMargin);
void setBottomLineWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat lineWidth,
                            CGFloat rightMargin, CGFloat leftMargin);
void setRightLineWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat lineWidth,
                           CGFloat topMargin, CGFloat bottomMargin);
void setLeftLineWithColor(UIView& view, const std::shared_ptr<UIColor>& color, CGFloat lineWidth,
                          CGFloat topMargin, CGFloat bottomMargin);

std::shared_ptr<CALayer> aroundLayer(UIView& view);
std::shared_ptr<LineLayer> topLineLayer(UIView& view);
std::shared_ptr<LineLayer> bottomLineLayer(UIView& view);
std::shared_ptr<LineLayer> rightLineLayer(UIView& view);
std::shared_ptr<LineLayer> leftLineLayer(UIView& view);
void setAroundLayer(UIView& view, std::shared_ptr<CALayer> layer);
void setTopLineLayer(UIView& view, std::shared_ptr<LineLayer> layer);
void setBottomLineLayer(UIView& view, std::shared_ptr<LineLayer> layer);
void setRightLineLayer(UIView& view, std::shared_ptr<LineLayer> layer);
void setLeftLineLayer(UIView& view, std::shared_ptr<LineLayer> layer);

// The line layout itself (run after every view's layout pass once any line was set).
void customLayoutSubviews(UIView& view);
