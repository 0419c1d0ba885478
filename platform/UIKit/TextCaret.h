#pragma once
// What the text inputs (UITextField, UITextView) share for editing: the caret, a 2 pt bar in the tint
// colour the input inherits, shown while the input is first responder (it stays lit rather than
// blinking, so a screenshot shows it wherever it is taken); where the caret and the selection stand and
// how the editing keys move them; and the label that draws the text with the selection under it.
//
// Threading: main thread only.
#include <string>
#include <utility>
#include <vector>

#include "NSAttributedString.h"
#include "TextEngine.h"
#include "UILabel.h"
#include "UIView.h"

class TextCaretView : public UIView {
public:
    static constexpr CGFloat kWidth = 2;
    TextCaretView();

    // Stands at `insertion` (a zero-width rect in the superview's coordinates: the caret's x, its line's
    // top and height), kept inside `limits` horizontally.
    void placeAt(const CGRect& insertion, const CGRect& limits);
    void drawRect(const CGRect& rect) override;
};

// The caret and the selection of a text input, in UTF-16 units of its text (the units the delegates'
// ranges count). The selection runs from an anchor to the caret: Shift with a move keeps the anchor and
// moves the caret, a move without Shift collapses the selection. Every position is a caret stop
// (a character's end as TextBoundaries finds it), so moves and deletes never split a surrogate pair or a
// letter from its combining marks.
class TextSelection {
public:
    // The text changed: positions beyond it shrink to its end (and onto a stop).
    void setText(const std::string& text);
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    NSRange range() const;
    // Selects `range` (clamped to the text and widened to stops); the caret at its end.
    void select(NSRange range);
    // The caret at the stop nearest `index` (rounding up when `roundUp`, else to the nearer one); with
    // `extend` the anchor stays.
    void placeCaret(std::size_t index, bool extend, bool roundUp = false);
    // Left (-1) or Right (+1) by one character; without `extend` a selection collapses to that edge.
    void move(int direction, bool extend);
    void selectAll();
    // What Backspace and Delete remove: the selection, else the character before (after) the caret;
    // empty at the text's start (end).
    NSRange backwardDeletion() const;
    NSRange forwardDeletion() const;

private:
    const std::vector<std::size_t>& stops() const { return stops_; }
    std::size_t stopBefore(std::size_t index) const;
    std::size_t stopAfter(std::size_t index) const;

    std::string text_;
    std::vector<std::size_t> stops_{0};  // where the caret may stand in text_, set with it
    std::size_t anchor_ = 0, caret_ = 0;
};

// The label a text input draws its text with: a plain UILabel until the input is edited. While edited it
// draws the selection under the text, and a one-line input's text too wide for the label is not cut
// with "…" but drawn whole on one line, shifted left by the scroll offset and clipped to the label, so
// that the part around the caret shows.
class TextInputLabel : public UILabel {
public:
    void setSelection(NSRange range, std::shared_ptr<UIColor> color);
    // One-line scrolling while edited; `offset` (points, >= 0) of the line hidden on the left.
    void setScrolling(bool scrolling, CGFloat offset);
    // The text's width laid out on one unbounded line.
    CGFloat lineWidth() const;
    // Whether the text is drawn scrolled now (scrolling on and the line wider than the label).
    bool isScrolled() const;
    // In the label's bounds, as drawTextInRect draws the text.
    CGRect caretRectForIndex(std::size_t index) const;
    std::size_t caretIndexAtPoint(const CGPoint& point) const;
    std::pair<std::size_t, std::size_t> lineRangeAt(std::size_t index) const;

    void drawTextInRect(const CGRect& rect) override;

private:
    // The layout drawn in `rect`, and where its origin goes.
    TextEngine::Layout layoutIn(const CGRect& rect, CGPoint& origin) const;

    NSRange selection_{};
    std::shared_ptr<UIColor> selectionColor_;
    bool scrolling_ = false;
    CGFloat offset_ = 0;
};
