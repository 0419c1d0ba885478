/*
 * Draws a still twelve-spoke wheel and ties its visibility to the animating state. The style gives
 * both the side length and the fallback colour, and the size methods and the frame follow it. No
 * timer runs here: starting and stopping change just a flag and the hidden state.
 */
#include "UIActivityIndicatorView.h"

#include <cmath>

#include "CGContext.h"
#include "UIGraphics.h"

namespace {
CGFloat sideFor(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}
std::shared_ptr<UIColor> colorFor(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyle::Gray ? UIColor::grayColor() : UIColor::whiteColor();
}
}  // namespace

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(CGRectMake(0, 0, sideFor(style), sideFor(style))), style_(style), color_(colorFor(style)) {
    setBackgroundColor(nullptr);
    setUserInteractionEnabled(false);
    setHidden(true);  // stopped, and hidden while stopped
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
    style_ = style;
    // Replaces a colour given through setColor, so a custom colour has to be set after the style.
    color_ = colorFor(style);
    // The centre is read before the frame changes: a view centred at (50, 50) that becomes
    // WhiteLarge gets its origin at 31.5 and a side of 37.
    const CGPoint c = center();
    const CGFloat side = sideFor(style);
    setFrame({{c.x - side / 2, c.y - side / 2}, {side, side}});
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UIActivityIndicatorView::setColor(std::shared_ptr<UIColor> color) {
    // Null goes back to the style's colour.
    color_ = color ? std::move(color) : colorFor(style_);
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // An animating wheel stays visible and stopAnimating applies the flag later; a stopped one is
    // hidden or shown at once.
    if (!animating_) setHidden(hides);
}

void UIActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

CGSize UIActivityIndicatorView::sizeThatFits(const CGSize&) {
    return {sideFor(style_), sideFor(style_)};
}
CGSize UIActivityIndicatorView::intrinsicContentSize() {
    return {sideFor(style_), sideFor(style_)};
}

void UIActivityIndicatorView::drawRect(const CGRect&) {
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c || !color_) return;
    const CGRect b = bounds();
    const CGFloat side = std::min(b.size.width, b.size.height);
    const CGPoint mid{b.size.width / 2, b.size.height / 2};
    const CGFloat outer = side / 2, inner = side / 4;
    // Keeps the stroke settings and the last spoke's alpha from reaching whatever is drawn next.
    CGContextSaveGState(c);
    CGContextSetStrokeColorWithColor(c, color_);
    CGContextSetLineWidth(c, side / 12);
    CGContextSetLineCap(c, kCGLineCapRound);
    // Twelve spokes fading round the wheel, so that a still frame still reads as a spinner.
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees. With a side of 20 a spoke runs from 5 to 9 points off the centre,
        // and its round cap, half of 1.67 wide, ends at 9.83, inside the bounds.
        const CGFloat angle = CGFloat(i) * M_PI / 6;
        // Dividing by 11 takes the alpha from 0.25 at spoke 0 to exactly 1 at spoke 11.
        CGContextSetAlpha(c, 0.25 + 0.75 * CGFloat(i) / 11);
        CGContextBeginPath(c);
        CGContextMoveToPoint(c, mid.x + inner * std::cos(angle), mid.y + inner * std::sin(angle));
        CGContextAddLineToPoint(c, mid.x + outer * 0.9 * std::cos(angle),
                                mid.y + outer * 0.9 * std::sin(angle));
        CGContextStrokePath(c);
    }
    CGContextRestoreGState(c);
}
