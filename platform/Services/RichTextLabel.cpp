#include "RichTextLabel.h"

#include <algorithm>

RichTextLabel::RichTextLabel(const CGRect& frame) : UILabel(frame) {
    setNumberOfLines(0);
}

void RichTextLabel::setVerticalAlignment(RichTextVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsDisplay();
}

CGRect RichTextLabel::textRectForBounds(const CGRect& bounds, long lines) {
    CGRect text = UILabel::textRectForBounds(bounds, lines);
    CGFloat height = std::min(text.size.height, bounds.size.height);
    switch (verticalAlignment_) {
        case RichTextVerticalAlignment::Top:
            return CGRectMake(text.origin.x, bounds.origin.y, text.size.width, height);
        case RichTextVerticalAlignment::Bottom:
            return CGRectMake(text.origin.x, CGRectGetMaxY(bounds) - height, text.size.width, height);
        case RichTextVerticalAlignment::Center:
            break;
    }
    return text;
}

void RichTextLabel::drawTextInRect(const CGRect& rect) {
    if (verticalAlignment_ == RichTextVerticalAlignment::Center) {
        UILabel::drawTextInRect(rect);
        return;
    }
    // The base draws centred in the rect it gets: hand it a rect exactly as high as the text.
    CGRect text = textRectForBounds(rect, numberOfLines());
    UILabel::drawTextInRect(CGRectMake(rect.origin.x, text.origin.y, rect.size.width, text.size.height));
}
