#include "TextCaret.h"

#include <algorithm>
#include <cmath>

#include "CGContext.h"
#include "UIGraphics.h"

TextCaretView::TextCaretView() {
    setUserInteractionEnabled(false);
    setHidden(true);
}

void TextCaretView::placeAt(const CGRect& insertion, const CGRect& limits) {
    // On whole points, so the bar's pixels are the tint itself rather than a blend with the background.
    CGFloat x = std::round(insertion.origin.x);
    x = std::max(std::min(x, std::floor(CGRectGetMaxX(limits) - kWidth)), std::ceil(CGRectGetMinX(limits)));
    setFrame({{x, std::round(insertion.origin.y)}, {kWidth, std::round(insertion.size.height)}});
}

void TextCaretView::drawRect(const CGRect& rect) {
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    CGContextSetFillColorWithColor(context, tintColor());
    CGContextFillRect(context, rect);
}
