/*
 * An editable, scrolling multi-line text view: one label draws and measures the text, a selection
 * object tracks the caret and selected range, and a separate view draws the caret. Typing,
 * deleting and cutting go through replace, which asks the delegate, changes the text, then tells
 * the delegate and observers. Changes only mark the view for layout; layoutSubviews then sizes the
 * label and content, places the caret and highlight, and scrolls if a reveal was requested. Label
 * and selection must be given the same text, because caret indices, counted in UTF-16 units, are
 * used against both.
 */
#include "UITextView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "NSNotificationCenter.h"
#include "UILabel.h"
#include "UIPasteboard.h"
#include "UITextField.h"
#include "UITouch.h"
#include "Utf.h"

namespace {
// The margin between the view's edge and its text (the text container's inset plus line padding).
constexpr CGFloat kTextTop = 8, kTextBottom = 8, kTextSide = 5;
}  // namespace

UITextView::UITextView(const CGRect& frame) : UIScrollView(frame) {
    setBackgroundColor(UIColor::whiteColor());
    label_ = std::make_shared<TextInputLabel>();
    // Touches must reach the text view itself, whose touchesEnded places the caret.
    label_->setUserInteractionEnabled(false);
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    label_->setFont(font_);
    label_->setTextColor(textColor_);
    addSubview(label_);
    caret_ = std::make_shared<TextCaretView>();
    addSubview(caret_);
}

std::string UITextView::text() const {
    return label_->text();
}

// Changes the text without asking or telling the delegate. The caret goes to the end in UTF-16
// units: "a😀" gives 3, one unit plus a surrogate pair. No reveal is requested here, so text set
// from code does not by itself scroll to the caret.
void UITextView::setText(const std::string& text) {
    label_->setText(text);
    selection_.setText(text);
    selection_.placeCaret(utf16Length(text), false);
    setNeedsLayout();
}

void UITextView::setSelectedRange(NSRange range) {
    selection_.select(range);
    selectionChanged();
}

// The flag lasts until a layout while editing consumes it, so several moves before one layout
// cause a single scroll.
void UITextView::selectionChanged() {
    revealCaret_ = true;
    setNeedsLayout();
}

std::shared_ptr<NSAttributedString> UITextView::attributedText() const {
    if (auto shown = label_->attributedText()) return shown;
    return std::make_shared<NSAttributedString>();
}

void UITextView::setAttributedText(std::shared_ptr<NSAttributedString> text) {
    label_->setAttributedText(std::move(text));
    // The text is read back from the label because the argument has been moved from.
    selection_.setText(label_->text());
    selection_.placeCaret(utf16Length(label_->text()), false);
    setNeedsLayout();
}

void UITextView::setFont(std::shared_ptr<UIFont> font) {
    // A null font falls back to the 12-point system font, so font_ is never null where its line
    // height is read.
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(12);
    label_->setFont(font_);
    setNeedsLayout();
}

void UITextView::setTextColor(std::shared_ptr<UIColor> color) {
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    label_->setTextColor(textColor_);
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
    alignment_ = alignment;
    label_->setTextAlignment(alignment_);
}

void UITextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable_ && editing_) resignFirstResponder();
}

bool UITextView::hasText() const {
    return !label_->text().empty();
}

CGSize UITextView::measureText(CGFloat width) const {
    // The floor of 1 keeps a very narrow view from passing on a zero or negative width: a view 8
    // wide leaves 8 - 10 = -2 for text.
    CGSize size = label_->sizeThatFits({std::max<CGFloat>(1, width), 0});
    // An empty text still takes a line, where the caret stands.
    if (!hasText()) size.height = std::ceil(font_->lineHeight());
    return size;
}

CGSize UITextView::sizeThatFits(const CGSize& size) {
    const bool bounded = size.width > 0;
    // Measures at the same inner width as layoutSubviews, so both agree on the height: for width
    // 100 the text gets 90, and text 40 high gives 100 by 56.
    const CGSize text = measureText(bounded ? size.width - 2 * kTextSide : 0);
    return {bounded ? size.width : text.width + 2 * kTextSide, text.height + kTextTop + kTextBottom};
}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    const CGFloat width = bounds().size.width;
    const CGSize text = measureText(width - 2 * kTextSide);
    label_->setFrame({{kTextSide, kTextTop}, {std::max<CGFloat>(0, width - 2 * kTextSide), text.height}});
    const CGSize content{width, text.height + kTextTop + kTextBottom};
    if (content.width != contentSize().width || content.height != contentSize().height)
        setContentSize(content);
    // A selected range is shown by the label's highlight instead of the caret.
    caret_->setHidden(!editing_ || selection_.range().length > 0);
    auto tint = tintColor();
    label_->setSelection(editing_ ? selection_.range() : NSRange{},
                         tint ? tint->colorWithAlphaComponent(0.25) : nullptr);
    if (editing_) {
        // An empty text has its caret at the start of the first line.
        const CGRect line = label_->frame();
        CGRect insertion{line.origin, {0, std::ceil(font_->lineHeight())}};
        if (hasText()) {
            insertion = label_->caretRectForIndex(selection_.caret());
            // The label answers in its own coordinates; adding its origin turns them into content
            // coordinates, so (12, 20) becomes (17, 28).
            insertion.origin.x += line.origin.x;
            insertion.origin.y += line.origin.y;
        } else if (alignment_ == NSTextAlignment::Center) {
            insertion.origin.x = CGRectGetMidX(line);
        } else if (alignment_ == NSTextAlignment::Right) {
            insertion.origin.x = CGRectGetMaxX(line);
        }
        caret_->placeAt(insertion, {{line.origin.x - kTextSide, line.origin.y},
                                    {line.size.width + 2 * kTextSide, line.size.height}});
        // After an edit or a caret move, the caret's line shows (the wheel may scroll it away meanwhile).
        if (std::exchange(revealCaret_, false)) {
            const CGPoint offset = contentOffset();
            const CGFloat visible = bounds().size.height;
            CGFloat y = offset.y;
            if (CGRectGetMaxY(insertion) + kTextBottom > y + visible)
                y = CGRectGetMaxY(insertion) + kTextBottom - visible;
            // Tested second so that the line's top wins when the view is too short for line and
            // margins. With 30 visible and a line from 120 to 140, the first test gives 148 - 30 =
            // 118, and this one lowers it to 112.
            if (insertion.origin.y - kTextTop < y) y = insertion.origin.y - kTextTop;
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow.
            y = std::clamp(y, minimumContentOffset().y,
                           std::max(minimumContentOffset().y, maximumContentOffset().y));
            if (y != offset.y) setContentOffset({offset.x, y});
        }
    }
}

bool UITextView::becomeFirstResponder() {
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    // Holds the view through the callbacks below, any of which may drop the last outside
    // reference. The view must be owned by a shared_ptr.
    auto keepAlive = shared_from_this();
    if (!UIScrollView::becomeFirstResponder()) return false;
    // Editing state and selection are set before the delegate is told, so it can already insert
    // text or move the caret from its callback.
    editing_ = true;
    selection_.setText(text());
    selection_.placeCaret(utf16Length(text()), false);
    caret_->setHidden(false);
    selectionChanged();
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    if (!UIKeyboard::isVisible()) UIKeyboard::show();
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!editing_) return UIScrollView::resignFirstResponder();
    auto keepAlive = shared_from_this();
    if (!UIScrollView::resignFirstResponder()) return false;
    editing_ = false;
    caret_->setHidden(true);
    setNeedsLayout();
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    // Another input taking over keeps the keyboard up.
    auto next = UIResponder::currentFirstResponder();
    // Looked up after the delegate has run, so an input it focused in textViewDidEndEditing counts
    // too.
    if (!next || !next->canBecomeFirstResponder()) UIKeyboard::hide();
    return true;
}

// Typing yields plain text in the view's font and colour.
bool UITextView::replace(long location, long length, const std::string& replacement) {
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, location, length, replacement))
        return false;
    // The delegate may have changed the text itself before agreeing: the range applies to the text as it
    // is now, clamped to it.
    std::size_t end = 0;
    setText(replacingUtf16Range(text(), location, length, replacement, &end));
    // Must follow setText, which leaves the caret at the end of the whole text rather than at the
    // edit.
    selection_.placeCaret(end, false, true);
    selectionChanged();
    // The delegate may trim the text first, so observers see what stays.
    if (auto d = delegate()) d->textViewDidChange(*this);
    // The delegate is fetched afresh for each call above, since a callback may have replaced it.
    NSNotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, shared_from_this());
    return true;
}

void UITextView::insertText(const std::string& text) {
    if (!editing_) return;
    const NSRange r = selection_.range();
    replace(long(r.location), long(r.length), text);
}

void UITextView::deleteBackward() {
    if (!editing_ || !hasText()) return;
    const NSRange r = selection_.backwardDeletion();
    // An empty range means there is nothing to delete, so the delegate is not asked.
    if (r.length > 0) replace(long(r.location), long(r.length), "");
}

void UITextView::deleteForward() {
    if (!editing_ || !hasText()) return;
    const NSRange r = selection_.forwardDeletion();
    if (r.length > 0) replace(long(r.location), long(r.length), "");
}

void UITextView::moveCaret(UITextLayoutDirection direction, bool extendSelection) {
    if (!editing_) return;
    if (direction == UITextLayoutDirection::Left || direction == UITextLayoutDirection::Right) {
        selection_.move(direction == UITextLayoutDirection::Left ? -1 : 1, extendSelection);
    } else {
        // The line above or below, at the caret's x; past the first or last line, the text's start or end.
        layoutIfNeeded();
        // Layout has to be current here, or the caret's rectangle could come from before the last
        // edit.
        const CGRect at = label_->caretRectForIndex(selection_.caret());
        const bool up = direction == UITextLayoutDirection::Up;
        const CGFloat y = up ? at.origin.y - 1 : CGRectGetMaxY(at) + 1;
        std::size_t index = up ? 0 : utf16Length(text());
        if (y >= 0 && y < label_->bounds().size.height) index = label_->caretIndexAtPoint({at.origin.x, y});
        selection_.placeCaret(index, extendSelection);
    }
    selectionChanged();
}

void UITextView::moveCaretToLineBoundary(bool toEnd, bool extendSelection) {
    if (!editing_) return;
    layoutIfNeeded();
    const auto [start, end] = label_->lineRangeAt(selection_.caret());
    selection_.placeCaret(toEnd ? end : start, extendSelection);
    selectionChanged();
}

void UITextView::copy() {
    const NSRange r = selection_.range();
    if (!editing_ || r.length == 0) return;
    // The range counts UTF-16 units while the text is UTF-8, so it is cut in UTF-16 and converted
    // back. In "é!" the "!" is at unit 1 but at byte 2.
    UIPasteboard::generalPasteboard().setString(
        utf16ToUtf8(utf8ToUtf16(text()).substr(r.location, r.length)));
}

void UITextView::cut() {
    const NSRange r = selection_.range();
    if (!editing_ || r.length == 0) return;
    // Copied first, because replace changes both the text and the selection that copy reads.
    copy();
    replace(long(r.location), long(r.length), "");
}

void UITextView::selectAll() {
    if (!editing_) return;
    selection_.selectAll();
    selectionChanged();
}

void UITextView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // Read before the base class handles the end of the touch, so a scroll that ends here does not
    // move the caret.
    const bool wasDragging = isTouchDragging();
    UIScrollView::touchesEnded(touches, event);
    if (wasDragging || !editable_) return;
    std::size_t index = utf16Length(text());
    if (!touches.empty() && hasText())
        index = label_->caretIndexAtPoint(touches.front()->locationInView(label_));
    if (!becomeFirstResponder()) return;
    // Has to come after becomeFirstResponder, which puts the caret at the text's end when editing
    // begins. A touch on empty text uses index 0, its length.
    selection_.placeCaret(index, false);
    selectionChanged();
}

std::string UITextView::accessibilityLabel() const {
    std::string own = UIView::accessibilityLabel();
    return own.empty() ? text() : own;
}
