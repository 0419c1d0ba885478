/*
 * Lays out and draws a centred row of dots from two numbers, the page count and the current page.
 * The setters store their value and ask for a redraw. drawRect then takes each dot's place from
 * indicatorRectForPage, so what is drawn and what callers measure agree.
 */
#include "UIPageControl.h"

#include <algorithm>

#include "CGContext.h"
#include "UIGraphics.h"

namespace {
constexpr CGFloat kDot = 7;
constexpr CGFloat kPitch = 16;  // dot plus gap
}  // namespace

UIPageControl::UIPageControl(const CGRect& frame) : UIControl(frame) {
    setBackgroundColor(nullptr);
    // The platform's look on dark content: white dots, the others faint.
    pageColor_ = UIColor::colorWithWhite(1, 0.2);
    currentColor_ = UIColor::whiteColor();
}

void UIPageControl::setNumberOfPages(long pages) {
    numberOfPages_ = std::max(0L, pages);
    // Clamps the current page again: going from 5 pages to 3 while on page 4 leaves it on page 2.
    setCurrentPage(currentPage_);
    setNeedsDisplay();
}

void UIPageControl::setCurrentPage(long page) {
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs a bound
    // not below the lower one.
    currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
    setNeedsDisplay();
}

void UIPageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void UIPageControl::setPageIndicatorTintColor(std::shared_ptr<UIColor> color) {
    pageColor_ = std::move(color);
    setNeedsDisplay();
}

void UIPageControl::setCurrentPageIndicatorTintColor(std::shared_ptr<UIColor> color) {
    currentColor_ = std::move(color);
    setNeedsDisplay();
}

CGRect UIPageControl::indicatorRectForPage(long page) const {
    if (page < 0 || page >= numberOfPages_ || (hidesForSinglePage_ && numberOfPages_ == 1)) return CGRectZero;
    const CGRect b = bounds();
    // The last dot has no gap after it. Three pages in a width of 100 make a row of 2 * 16 + 7 =
    // 39, so the dots start at x 30.5, 46.5 and 62.5.
    const CGFloat rowWidth = CGFloat(numberOfPages_ - 1) * kPitch + kDot;
    const CGFloat x = (b.size.width - rowWidth) / 2 + CGFloat(page) * kPitch;
    return {{x, (b.size.height - kDot) / 2}, {kDot, kDot}};
}

void UIPageControl::drawRect(const CGRect&) {
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c) return;
    for (long page = 0; page < numberOfPages_; ++page) {
        const CGRect dot = indicatorRectForPage(page);
        auto color = page == currentPage_ ? currentColor_ : pageColor_;
        if (dot.size.width <= 0 || !color) continue;
        CGContextSetFillColorWithColor(c, color);
        CGContextBeginPath(c);
        CGContextAddEllipseInRect(c, dot);
        CGContextFillPath(c);
    }
}
