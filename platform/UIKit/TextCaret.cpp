/*
 * Draws a text caret, does the index arithmetic of a selection, and lays out and paints a label's
 * text while it is edited. TextSelection holds an anchor and a caret, and its editing methods
 * round both to character ends, so that no selection splits a character. The label sends drawing,
 * hit testing and caret geometry through one shared layout step, so that what is painted and what
 * is measured agree when a long line is scrolled sideways.
 */
#include "TextCaret.h"

#include <algorithm>
#include <cmath>

#include "CGContext.h"
#include "TextBoundaries.h"
#include "UIGraphics.h"
#include "Utf.h"

TextCaretView::TextCaretView() {
    // Touches on the bar go through to what lies beneath it.
    setUserInteractionEnabled(false);
    setHidden(true);
}

void TextCaretView::placeAt(const CGRect& insertion, const CGRect& limits) {
    // On whole points, so the bar's pixels are the tint itself rather than a blend with the background.
    CGFloat x = std::round(insertion.origin.x);
    // The left limit is applied last, so it wins when the limits are narrower than the bar.
    x = std::max(std::min(x, std::floor(CGRectGetMaxX(limits) - kWidth)), std::ceil(CGRectGetMinX(limits)));
    setFrame({{x, std::round(insertion.origin.y)}, {kWidth, std::round(insertion.size.height)}});
}

void TextCaretView::drawRect(const CGRect& rect) {
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    CGContextSetFillColorWithColor(context, tintColor());
    CGContextFillRect(context, rect);
}

// ---- TextSelection ---------------------------------------------------------------------------------

namespace {

// Where a caret may stand in a UTF-8 text, as UTF-16 indices in order: 0, the end of every character as a
// person sees it, the last being the text's end. The same character ends as an input limit cuts at.
std::vector<std::size_t> caretStops(const std::string& text) {
    // The text as the inputs count it: invalid bytes are U+FFFD, as in utf8ToUtf16.
    const std::string clean = utf16ToUtf8(utf8ToUtf16(text));
    // Starting with 0 means the list is never empty, so back() is valid even for empty text.
    std::vector<std::size_t> stops{0};
    std::size_t byte = 0;
    for (std::size_t end : TextBoundaries::characterEnds(clean)) {
        // Turns byte ends into running UTF-16 totals: "a😀" ends characters at bytes 1 and 5, which
        // gives the stops 0, 1, 3.
        stops.push_back(stops.back() + utf16Length(clean.substr(byte, end - byte)));
        byte = end;
    }
    return stops;
}

}  // namespace

void TextSelection::setText(const std::string& text) {
    text_ = text;
    stops_ = caretStops(text_);
    const std::size_t end = stops().back();
    // The old positions survive a change of text, cut to the new end and then moved back to a
    // character end.
    anchor_ = stopBefore(std::min(anchor_, end));
    caret_ = stopBefore(std::min(caret_, end));
}

std::size_t TextSelection::stopBefore(std::size_t index) const {
    const auto& all = stops();
    // The last stop at or before the index: with stops 0, 1, 3, index 2 gives 1.
    auto at = std::upper_bound(all.begin(), all.end(), index);
    return at == all.begin() ? all.front() : *(at - 1);
}

std::size_t TextSelection::stopAfter(std::size_t index) const {
    const auto& all = stops();
    // The first stop at or after the index, or the last stop when the index is past the end: with
    // stops 0, 1, 3, index 2 gives 3.
    auto at = std::lower_bound(all.begin(), all.end(), index);
    return at == all.end() ? all.back() : *at;
}

NSRange TextSelection::range() const {
    const std::size_t low = std::min(anchor_, caret_), high = std::max(anchor_, caret_);
    return {low, high - low};
}

void TextSelection::select(NSRange range) {
    const std::size_t end = stops().back();
    const std::size_t low = std::min(range.location, end);
    // Compares against the room left instead of adding first, since location plus a huge length
    // could wrap around.
    const std::size_t high = range.length > end - low ? end : low + range.length;
    // The start rounds down and the end up, so a partly covered character is taken whole: with
    // stops 0, 1, 3, location 2 and length 1 select 1 to 3.
    anchor_ = stopBefore(low);
    caret_ = stopAfter(high);
}

void TextSelection::placeCaret(std::size_t index, bool extend, bool roundUp) {
    const std::size_t before = stopBefore(index), after = stopAfter(index);
    // Goes to the nearer stop; a tie goes to the earlier one unless roundUp is set.
    caret_ = roundUp || after - index < index - before ? after : before;
    if (!extend) anchor_ = caret_;
}

void TextSelection::move(int direction, bool extend) {
    // Without extending, a selection collapses to its edge on the side of the move, and the caret
    // goes no further.
    if (!extend && anchor_ != caret_) {
        const NSRange r = range();
        caret_ = anchor_ = direction < 0 ? r.location : r.location + r.length;
        return;
    }
    // Stepping one unit and then rounding outward crosses a whole character: with stops 0, 1, 3,
    // left from 3 looks up 2 and lands on 1. The check for 0 keeps the unsigned index from
    // wrapping, which would send the caret to the end.
    caret_ = direction < 0 ? (caret_ == 0 ? 0 : stopBefore(caret_ - 1)) : stopAfter(caret_ + 1);
    if (!extend) anchor_ = caret_;
}

void TextSelection::selectAll() {
    anchor_ = 0;
    caret_ = stops().back();
}

// Only reports what to delete; text and selection stay as they are. At the start the range is
// empty.
NSRange TextSelection::backwardDeletion() const {
    if (anchor_ != caret_) return range();
    if (caret_ == 0) return {0, 0};
    const std::size_t before = stopBefore(caret_ - 1);
    return {before, caret_ - before};
}

NSRange TextSelection::forwardDeletion() const {
    if (anchor_ != caret_) return range();
    // At the end stopAfter answers the end itself, so the range is empty.
    const std::size_t after = stopAfter(caret_ + 1);
    return {caret_, after - caret_};
}

// ---- TextInputLabel --------------------------------------------------------------------------------

void TextInputLabel::setSelection(NSRange range, std::shared_ptr<UIColor> color) {
    // Colours are compared by pointer, so an equal colour in another object still causes a redraw.
    if (range == selection_ && color == selectionColor_) return;
    selection_ = range;
    selectionColor_ = std::move(color);
    setNeedsDisplay();
}

void TextInputLabel::setScrolling(bool scrolling, CGFloat offset) {
    // Clamped before the comparison, so repeated negative offsets count as 0 and cause no redraw.
    offset = std::max<CGFloat>(0, offset);
    if (scrolling == scrolling_ && offset == offset_) return;
    scrolling_ = scrolling;
    offset_ = offset;
    setNeedsDisplay();
}

CGFloat TextInputLabel::lineWidth() const {
    if (!attributedText()) return 0;
    TextEngine::Layout layout = drawingLayout(bounds());
    // A width of 0 lifts the limit, so the line is measured at its full length even where the
    // label would cut it.
    layout.width = 0;
    return TextEngine::measure(layout).width;
}

bool TextInputLabel::isScrolled() const {
    // The offset has no effect while the line fits the bounds or the label has several lines.
    return scrolling_ && numberOfLines() == 1 && lineWidth() > bounds().size.width;
}

TextEngine::Layout TextInputLabel::layoutIn(const CGRect& rect, CGPoint& origin) const {
    TextEngine::Layout layout = drawingLayout(rect);
    origin = rect.origin;
    if (isScrolled()) {
        // One unbounded line, nothing cut: what the caret passes over must show.
        layout.width = 0;
        // Moves the text left: an offset of 30 puts an origin of 0 at -30.
        origin.x -= offset_;
    }
    return layout;
}

CGRect TextInputLabel::caretRectForIndex(std::size_t index) const {
    const CGRect b = bounds();
    if (b.size.width <= 0 || b.size.height <= 0) return {b.origin, {0, 0}};
    CGPoint origin;
    const TextEngine::Layout layout = layoutIn(b, origin);
    return TextEngine::caretRect(layout, index, origin);
}

std::size_t TextInputLabel::caretIndexAtPoint(const CGPoint& point) const {
    const CGRect b = bounds();
    // Without text or area there is nothing to hit, so the answer is the start.
    if (!attributedText() || b.size.width <= 0 || b.size.height <= 0) return 0;
    CGPoint origin;
    const TextEngine::Layout layout = layoutIn(b, origin);
    return TextEngine::caretIndexAtPoint(layout, point, origin);
}

std::pair<std::size_t, std::size_t> TextInputLabel::lineRangeAt(std::size_t index) const {
    const CGRect b = bounds();
    CGPoint origin;
    const TextEngine::Layout layout = layoutIn(b, origin);
    return TextEngine::lineRangeAt(layout, index);
}

void TextInputLabel::drawTextInRect(const CGRect& rect) {
    const bool selected = selection_.length > 0 && selectionColor_ && attributedText();
    if (!selected && !isScrolled()) {
        // Not edited (or all of it fits): drawn as any label.
        UILabel::drawTextInRect(rect);
        return;
    }
    if (!attributedText() || rect.size.width <= 0 || rect.size.height <= 0) return;
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    CGPoint origin;
    const TextEngine::Layout layout = layoutIn(rect, origin);
    const bool scrolled = isScrolled();
    CGContextSaveGState(context);
    // The scrolled line is laid out without a width limit and would otherwise paint outside the
    // label.
    if (scrolled) CGContextClipToRect(context, rect);
    // The highlight goes down before the text, so the glyphs stay on top of it.
    if (selected) {
        CGContextSetFillColorWithColor(context, selectionColor_);
        for (const CGRect& r :
             TextEngine::rectsForRange(layout, selection_.location, selection_.length, origin))
            CGContextFillRect(context, r);
    }
    // Set after the highlight, so only the text of a disabled label is dimmed; restoring the state
    // undoes it.
    if (!isEnabled()) CGContextSetAlpha(context, 0.5);
    TextEngine::draw(*context, layout, origin);
    CGContextRestoreGState(context);
}
