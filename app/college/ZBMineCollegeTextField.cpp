/*
 * Draws a thin grey line along the field's bottom, 10 points in from each side.
 */
#include "ZBMineCollegeTextField.h"

#include "CGContext.h"
#include "UIGraphics.h"

void ZBMineCollegeTextField::drawRect(const CGRect&) {
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    const CGSize size = frame().size;
    CGContextSaveGState(context);
    CGContextSetLineWidth(context, 0.5);
    CGContextSetStrokeColorWithColor(context, UIColor::colorWithRGB(230, 230, 230));
    CGContextBeginPath(context);
    // The 0.5 stroke is centred on this height, covering height - 0.75 to height - 0.25, so the
    // bounds do not clip it.
    CGContextMoveToPoint(context, 10, size.height - 0.5);
    CGContextAddLineToPoint(context, size.width - 10, size.height - 0.5);
    CGContextStrokePath(context);
    CGContextRestoreGState(context);
}
