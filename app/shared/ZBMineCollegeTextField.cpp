/*
 * Strokes one separator-coloured line near the field's bottom edge, saving and restoring the
 * context's state around it.
 */
#include "ZBMineCollegeTextField.h"

#include "CGContext.h"
#include "UIGraphics.h"
#include "ZBPalette.h"

void ZBMineCollegeTextField::drawRect(const CGRect&) {
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    const CGSize size = frame().size;
    CGContextSaveGState(context);
    CGContextSetLineWidth(context, 0.5);
    CGContextSetStrokeColorWithColor(context, ZBPalette::separatorGrey());
    CGContextBeginPath(context);
    // A stroke is centred on its path, so in a field 40 high it covers y 39.25 to 39.75.
    CGContextMoveToPoint(context, 10, size.height - 0.5);
    CGContextAddLineToPoint(context, size.width - 10, size.height - 0.5);
    CGContextStrokePath(context);
    CGContextRestoreGState(context);
}
