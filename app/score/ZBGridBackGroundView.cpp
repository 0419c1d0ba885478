/*
 * Draws the grid by first working out how many whole steps fit the view and then adding all lines
 * to one path, which is stroked once at the end.
 */
#include "ZBGridBackGroundView.h"

#include "CGContext.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "ZBPalette.h"

ZBGridBackGroundView::ZBGridBackGroundView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::whiteColor());
}

ZBGridBackGroundView::LineCounts ZBGridBackGroundView::lineCounts(const CGSize& size, double lineWidth,
                                                                  double gap) {
    const double step = gap + lineWidth;
    // A zero or negative step would divide by zero or give negative counts, so it yields no lines.
    // Otherwise the cast drops the fraction: width 320 with step 10.25 gives 31 lines, the last at
    // 317.75.
    if (step <= 0) return {0, 0};
    return {static_cast<int>(size.width / step), static_cast<int>(size.height / step)};
}

void ZBGridBackGroundView::drawRect(const CGRect&) {
    auto context = UIGraphicsGetCurrentContext();
    const CGSize size = bounds().size;
    const double step = gap_ + lineWidth_;
    const LineCounts counts = lineCounts(size, lineWidth_, gap_);
    CGContextSetStrokeColorWithColor(context, ZBPalette::backgroundGrey());
    CGContextSetLineJoin(context, kCGLineJoinRound);
    CGContextSetLineWidth(context, lineWidth_);
    // Starting at 1 keeps the left edge free of a line.
    for (int j = 1; j <= counts.vertical; ++j) {
        CGContextMoveToPoint(context, j * step, 0);
        CGContextAddLineToPoint(context, j * step, size.height);
    }
    for (int j = 1; j <= counts.horizontal; ++j) {
        CGContextMoveToPoint(context, 0, j * step);
        CGContextAddLineToPoint(context, size.width, j * step);
    }
    CGContextStrokePath(context);
}
