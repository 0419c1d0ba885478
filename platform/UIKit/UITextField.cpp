/*
 * Implements a single-line text field on top of a label that draws the text and a separate caret
 * view. The text is UTF-8 in text_, while selection_ holds caret and range in UTF-16 units, so
 * whatever changes text_ must hand it to selection_ before placing the caret. User edits pass
 * through replace, which asks the delegate and announces the change; setText does neither. State
 * changes end in refresh, which updates the label and asks for layout, and layoutSubviews then
 * places side views, text and caret. Gaining and losing focus also shows and hides the shared
 * keyboard.
 */
#include "UITextField.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UILabel.h"
#include "UIPasteboard.h"
#include "UIScreen.h"
#include "UITouch.h"
#include "Utf.h"

namespace {
constexpr double kKeyboardDuration = 0.25;

// The payload sent with the keyboard notifications. The frame goes in as four plain numbers in the
// order x, y, width, height, which observers have to read back in that order.
Value keyboardInfo() {
    const CGRect f = UIKeyboard::frame();
    return Value::dictionary(
        {{UIKeyboardFrameEndUserInfoKey, Value::array({f.origin.x, f.origin.y, f.size.width, f.size.height})},
         {UIKeyboardAnimationDurationUserInfoKey, kKeyboardDuration},
         {UIKeyboardAnimationCurveUserInfoKey, 7}});
}
}  // namespace

// Docked to the bottom edge over the full width: a screen 568 high with a keyboard of 216 gives y
// = 352.
CGRect UIKeyboard::frame() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGFloat height = UIApplication::sharedApplication().keyboardHeight();
    return {{0, screen.size.height - height}, {screen.size.width, height}};
}
bool UIKeyboard::isVisible() {
    return UIApplication::sharedApplication().isKeyboardVisible();
}
// Observers of the first notification still find the keyboard's old state; those of the second
// find it shown. There is no check for a keyboard that is already up, so callers make it, as
// becomeFirstResponder does.
void UIKeyboard::show() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.post(UIKeyboardWillShowNotification, nullptr, keyboardInfo());
    UIApplication::sharedApplication().setKeyboardVisible(true);
    center.post(UIKeyboardDidShowNotification, nullptr, keyboardInfo());
}
void UIKeyboard::hide() {
    // Without this, hiding twice would send observers a second pair of notifications.
    if (!isVisible()) return;
    auto& center = NSNotificationCenter::defaultCenter();
    center.post(UIKeyboardWillHideNotification, nullptr, keyboardInfo());
    UIApplication::sharedApplication().setKeyboardVisible(false);
    center.post(UIKeyboardDidHideNotification, nullptr, keyboardInfo());
}

namespace {

// The view mode puts a side view into the field or takes it out, as the platform does; the view's own
// `hidden` stays its owner's to set.
void placeSideView(UITextField& field, const std::shared_ptr<UIView>& view, bool shown, const CGRect& frame) {
    if (!view) return;
    if (!shown) {
        // Only a view that sits in this field is taken out; one its owner has since put elsewhere
        // is left there.
        if (view->superviewPointer() == &field) view->removeFromSuperview();
        return;
    }
    if (view->superviewPointer() != &field) field.addSubview(view);
    view->setFrame(frame);
}

// What of `text` the keyboard of `type` could have typed: a pad has only its keys (a number pad its
// digits, a decimal pad a point too, a phone pad "+*#" and the pause and wait keys' "," and ";"); the
// other keyboards type anything. Typed keys and pastes alike, so a pad field holds only what its pad
// types.
std::string typeableOn(UIKeyboardType type, const std::string& text) {
    std::string_view extra;
    switch (type) {
        case UIKeyboardType::NumberPad:
            break;
        case UIKeyboardType::DecimalPad:
            extra = ".";
            break;
        case UIKeyboardType::PhonePad:
            extra = "+*#,;";
            break;
        default:
            return text;
    }
    std::string kept;
    // Works byte by byte, which is enough because the kept characters are all ASCII and the bytes
    // of longer UTF-8 sequences match none of them. "+1 (555) 010" becomes "+1555010" on a phone
    // pad and "1555010" on a number pad. Only characters are checked, not the number's form, so
    // "1.2.3" passes a decimal pad whole.
    for (char c : text)
        if ((c >= '0' && c <= '9') || extra.find(c) != std::string_view::npos) kept += c;
    return kept;
}

// One line of the field's font (the system font of 17 until one is set), in whole points.
CGFloat lineHeightOf(const std::shared_ptr<UIFont>& font) {
    return std::ceil((font ? font : UIFont::systemFontOfSize(17))->lineHeight());
}
}  // namespace

UITextField::UITextField(const CGRect& frame) : UIControl(frame) {
    label_ = std::make_shared<TextInputLabel>();
    // Touches have to reach the field itself, which turns them into caret positions.
    label_->setUserInteractionEnabled(false);
    addSubview(label_);
    caret_ = std::make_shared<TextCaretView>();
    addSubview(caret_);
    refresh();
}

// Text set by code skips the delegate, the keyboard filter and the change events, and puts the
// caret at the end.
void UITextField::setText(const std::string& text) {
    text_ = text;
    selection_.setText(text_);
    selection_.placeCaret(utf16Length(text_), false);
    refresh();
}

void UITextField::setSelectedRange(NSRange range) {
    selection_.select(range);
    selectionChanged();
}

void UITextField::selectionChanged() {
    refresh();
}
// The last placeholder set wins: a plain one drops the attributed one, or refresh would go on
// preferring it.
void UITextField::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    attributedPlaceholder_.reset();
    refresh();
}
void UITextField::setAttributedPlaceholder(std::shared_ptr<NSAttributedString> p) {
    attributedPlaceholder_ = std::move(p);
    // The plain string is kept as well because accessibilityLabel reads it.
    placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : "";
    refresh();
}
void UITextField::setFont(std::shared_ptr<UIFont> font) {
    font_ = std::move(font);
    // The field's natural height is one line of this font, so a new font can change it.
    invalidateIntrinsicContentSize();
    refresh();
}

// As the borderless field: one line of the font, rounded up to whole points.
CGSize UITextField::intrinsicContentSize() {
    return {UIViewNoIntrinsicMetric, font_ ? std::ceil(font_->lineHeight()) : UIViewNoIntrinsicMetric};
}
void UITextField::setTextColor(std::shared_ptr<UIColor> color) {
    textColor_ = std::move(color);
    refresh();
}
void UITextField::setTextAlignment(NSTextAlignment a) {
    alignment_ = a;
    refresh();
}
void UITextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    refresh();
}

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    // Added at once whatever the view mode; the layout pass asked for next takes it out again if
    // the mode does not show it.
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

// The one place that decides what the label shows: the text, or a placeholder when there is none.
// It also hides or shows the caret and asks for layout, so setters need only store their value and
// call it.
void UITextField::refresh() {
    if (text_.empty()) {
        if (attributedPlaceholder_) {
            label_->setAttributedText(attributedPlaceholder_);
        } else {
            label_->setText(placeholder_);
            label_->setFont(font_);
            label_->setTextColor(UIColor::colorWithRGB(199, 199, 205));
        }
    } else {
        std::string shown = text_;
        // One bullet for each UTF-16 unit, not for each visible character. The masked string is
        // then as long as the text in the units selection_ counts in, so caret positions and
        // touches map straight across.
        if (secure_) {
            shown.clear();
            for (std::size_t i = 0; i < utf16Length(text_); ++i) shown += "•";
        }
        label_->setText(shown);
        label_->setFont(font_);
        label_->setTextColor(textColor_);
    }
    label_->setTextAlignment(alignment_);
    // A selected range is shown by its highlight, so the caret appears only when nothing is
    // selected.
    caret_->setHidden(!editing_ || selection_.range().length > 0);
    setNeedsLayout();
}

bool UITextField::viewShown(UITextFieldViewMode mode) const {
    switch (mode) {
        case UITextFieldViewMode::Never:
            return false;
        case UITextFieldViewMode::Always:
            return true;
        case UITextFieldViewMode::WhileEditing:
            return editing_;
        case UITextFieldViewMode::UnlessEditing:
            return !editing_;
    }
    return false;
}

CGRect UITextField::leftViewRectForBounds(const CGRect& b) const {
    // A hidden view yields an empty rectangle, which lets textRectForBounds start the text at 0
    // without asking about the mode again.
    if (!leftView_ || !viewShown(leftViewMode_)) return CGRectZero;
    CGSize s = leftView_->frame().size;
    return {{0, (b.size.height - s.height) / 2}, s};
}

CGRect UITextField::rightViewRectForBounds(const CGRect& b) const {
    if (!rightView_ || !viewShown(rightViewMode_)) return CGRectZero;
    CGSize s = rightView_->frame().size;
    return {{b.size.width - s.width, (b.size.height - s.height) / 2}, s};
}

// The room left between the side views. In a field 300 wide with a left view of 20, a right view
// of 24 and the clear button showing, the text runs from 20 to 300 - 24 - 22 = 254.
CGRect UITextField::textRectForBounds(const CGRect& b) {
    const CGFloat left = CGRectGetMaxX(leftViewRectForBounds(b));
    CGFloat right = b.size.width;
    // The width test matters: a hidden right view gives a zero rectangle, and its origin of 0
    // would leave the text no room.
    if (CGRect r = rightViewRectForBounds(b); r.size.width > 0) right = r.origin.x;
    if (viewShown(clearButtonMode_) && !text_.empty()) right -= 22;
    return {{left, 0}, {std::max<CGFloat>(0, right - left), b.size.height}};
}

CGRect UITextField::editingRectForBounds(const CGRect& b) {
    return textRectForBounds(b);
}

void UITextField::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect b = bounds();
    placeSideView(*this, leftView_, viewShown(leftViewMode_), leftViewRectForBounds(b));
    placeSideView(*this, rightView_, viewShown(rightViewMode_), rightViewRectForBounds(b));
    CGRect area = text_.empty() ? placeholderRectForBounds(b)
                                : (editing_ ? editingRectForBounds(b) : textRectForBounds(b));
    // The text stands centred on its area, also when the area is lower than a line (insets on a low
    // field): the line then reaches above and below it.
    const CGFloat line = lineHeightOf(font_);
    // For example, an area 15 high at y 5 with a line of 21 becomes 21 high at y 2, which keeps
    // its centre.
    if (area.size.height < line) {
        area.origin.y -= (line - area.size.height) / 2;
        area.size.height = line;
    }
    label_->setFrame(area);
    caret_->setHidden(!editing_ || selection_.range().length > 0);
    // Leaving the field or emptying it returns to the start of the text, so a long text reads from
    // its beginning when not edited.
    if (!editing_ || text_.empty()) scrollOffset_ = 0;
    label_->setScrolling(editing_ && !text_.empty(), scrollOffset_);
    // Has to follow the label's new frame, since placeCaret reads the label's width to decide on
    // scrolling.
    if (editing_) placeCaret();
    auto tint = tintColor();
    // An empty range is passed for an empty field, so the placeholder in the label is never drawn
    // as selected.
    label_->setSelection(editing_ && !text_.empty() ? selection_.range() : NSRange{},
                         tint ? tint->colorWithAlphaComponent(0.25) : nullptr);
}

// After the text as the label draws it; an empty field has the placeholder in its label, so there the
// caret stands where the first typed character will.
void UITextField::placeCaret() {
    const CGRect area = editingRectForBounds(bounds());
    CGRect insertion;
    if (!text_.empty()) {
        // A line wider than the field scrolls just enough that the caret shows: the offset stays while
        // the caret is in view.
        const CGFloat visible = label_->bounds().size.width;
        const CGFloat width = label_->lineWidth();
        if (width <= visible) {
            scrollOffset_ = 0;
        } else {
            // Scrolling is set to 0 first so that the caret's x is measured from the start of the
            // line and can be compared with the offset.
            label_->setScrolling(true, 0);
            const CGFloat x = label_->caretRectForIndex(selection_.caret()).origin.x;
            const CGFloat room = std::max<CGFloat>(0, visible - TextCaretView::kWidth);
            // With room for 98 and offset 0, a caret at 150 scrolls to 52. Moving it back to 100
            // changes nothing, and moving it to 40 brings the offset down to 40.
            if (x - scrollOffset_ > room) scrollOffset_ = x - room;
            if (x < scrollOffset_) scrollOffset_ = x;
            // After a deletion the old offset may reach past the shorter line, and the upper bound
            // pulls it back so no gap opens at the end. That bound is above 0 here because the
            // line is wider than the label.
            scrollOffset_ = std::clamp<CGFloat>(scrollOffset_, 0, width + TextCaretView::kWidth - visible);
        }
        label_->setScrolling(true, scrollOffset_);
        insertion = label_->caretRectForIndex(selection_.caret());
        // The label answers in its own coordinates, while the caret is a subview of the field.
        insertion.origin.x += label_->frame().origin.x;
        insertion.origin.y += label_->frame().origin.y;
    } else {
        const CGFloat height = lineHeightOf(font_);
        CGFloat x = area.origin.x;
        // There is no text to measure, so the position comes from the alignment: the middle, the
        // right edge, or otherwise the left edge of the area.
        if (alignment_ == NSTextAlignment::Center)
            x = CGRectGetMidX(area);
        else if (alignment_ == NSTextAlignment::Right)
            x = CGRectGetMaxX(area);
        insertion = {{x, area.origin.y + (area.size.height - height) / 2}, {0, height}};
    }
    caret_->placeAt(insertion, area);
}

// The delegate is asked before anything changes, so a refusal leaves the field as it was. Only
// after the base class agrees does editing_ turn true, and the delegate, the control's targets and
// the observers are told in that order. The keyboard comes last and is left alone if it is already
// up.
bool UITextField::becomeFirstResponder() {
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    // Delegates and handlers called below may drop the last outside reference to the field; this
    // keeps it alive until the method returns. The field must itself be owned by a shared pointer.
    auto keepAlive = shared_from_this();
    auto d = delegate();
    if (d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!UIControl::becomeFirstResponder()) return false;
    editing_ = true;
    // Focus without a click (Tab, code) puts the caret after the text.
    selection_.setText(text_);
    selection_.placeCaret(utf16Length(text_), false);
    scrollOffset_ = 0;
    refresh();
    if (d) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().post(UITextFieldTextDidBeginEditingNotification,
                                               shared_from_this());
    if (!UIKeyboard::isVisible()) UIKeyboard::show();
    return true;
}

// Without a delegate the field can always be left. The cast is there because the delegate takes a
// mutable field while this query is const.
bool UITextField::canResignFirstResponder() const {
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(const_cast<UITextField&>(*this));
}

bool UITextField::resignFirstResponder() {
    if (!editing_) return UIControl::resignFirstResponder();
    auto keepAlive = shared_from_this();
    if (!UIControl::resignFirstResponder()) return false;
    editing_ = false;
    // Run after editing_ is cleared, as the caret, side views and scrolling all depend on that
    // flag.
    refresh();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    NSNotificationCenter::defaultCenter().post(UITextFieldTextDidEndEditingNotification, shared_from_this());
    // Another field taking over keeps the keyboard up.
    auto next = UIResponder::currentFirstResponder();
    if (!next || !next->canBecomeFirstResponder()) UIKeyboard::hide();
    return true;
}

// The common path for typing, deleting and cutting. Location and length count UTF-16 units, and
// the result is false only when the delegate refuses, in which case text, caret and observers are
// left alone.
bool UITextField::replace(long location, long length, const std::string& replacement) {
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, location, length, replacement))
        return false;
    // The delegate may have changed the text itself before agreeing: the range applies to the text as it
    // is now, clamped to it.
    std::size_t end = 0;
    text_ = replacingUtf16Range(text_, location, length, replacement, &end);
    // The selection needs the new text before the caret is put at end, a position in that new
    // text.
    selection_.setText(text_);
    selection_.placeCaret(end, false, true);
    refresh();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, shared_from_this());
    return true;
}

void UITextField::insertText(const std::string& text) {
    if (!editing_) return;
    // A lone line break stands for the return key. It never enters the text, and the field does
    // not give up focus here; targets of the exit event are told if the delegate agrees.
    if (text == "\n") {
        auto keepAlive = shared_from_this();
        auto d = delegate();
        if (!d || d->textFieldShouldReturn(*this))
            sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
        return;
    }
    const std::string typed = typeableOn(keyboardType_, text);
    // Returning here also protects the selection: a letter typed on a number pad would otherwise
    // replace the selected digits with nothing.
    if (typed.empty()) return;
    const NSRange r = selection_.range();
    replace(long(r.location), long(r.length), typed);
}

void UITextField::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    const NSRange r = selection_.backwardDeletion();
    // An empty range means there is nothing to delete on that side, so the delegate is not asked
    // and no change is announced.
    if (r.length > 0) replace(long(r.location), long(r.length), "");
}

void UITextField::deleteForward() {
    if (!editing_ || text_.empty()) return;
    const NSRange r = selection_.forwardDeletion();
    if (r.length > 0) replace(long(r.location), long(r.length), "");
}

void UITextField::moveCaret(UITextLayoutDirection direction, bool extendSelection) {
    if (!editing_) return;
    // One line: Up goes to its start and Down to its end, as desktop fields do.
    if (direction == UITextLayoutDirection::Up || direction == UITextLayoutDirection::Down) {
        moveCaretToLineBoundary(direction == UITextLayoutDirection::Down, extendSelection);
        return;
    }
    selection_.move(direction == UITextLayoutDirection::Left ? -1 : 1, extendSelection);
    selectionChanged();
}

void UITextField::moveCaretToLineBoundary(bool toEnd, bool extendSelection) {
    if (!editing_) return;
    selection_.placeCaret(toEnd ? utf16Length(text_) : 0, extendSelection);
    selectionChanged();
}

void UITextField::copy() {
    const NSRange r = selection_.range();
    if (!editing_ || secure_ || r.length == 0) return;
    // The range counts UTF-16 units, so the text is converted before slicing and back afterwards;
    // slicing the UTF-8 string would cut at the wrong places after any non-ASCII character.
    UIPasteboard::generalPasteboard().setString(utf16ToUtf8(utf8ToUtf16(text_).substr(r.location, r.length)));
}

void UITextField::cut() {
    const NSRange r = selection_.range();
    if (!editing_ || secure_ || r.length == 0) return;
    // Copying comes first, while the text is still there. If the delegate then refuses the
    // deletion, the copied text stays on the pasteboard.
    copy();
    replace(long(r.location), long(r.length), "");
}

void UITextField::selectAll() {
    if (!editing_) return;
    selection_.selectAll();
    selectionChanged();
}

// Asks the delegate's own clearing question rather than going through replace, and works whether
// or not the field is being edited.
void UITextField::clear() {
    auto d = delegate();
    if (d && !d->textFieldShouldClear(*this)) return;
    text_.clear();
    selection_.setText(text_);
    refresh();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, shared_from_this());
}

std::size_t UITextField::caretIndexForTouch(const UITouchSet& touches) {
    // An empty field shows its placeholder in the label, and an index into that would mean nothing
    // in the text.
    if (touches.empty() || text_.empty()) return utf16Length(text_);
    return label_->caretIndexAtPoint(touches.front()->locationInView(label_));
}

// A touch in the edited field puts the caret under the finger and a drag selects from there; a touch
// that makes the field first responder puts the caret where it ends, in the text as it was shown.
void UITextField::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIControl::touchesBegan(touches, event);
    // False for a touch on a field not yet being edited; touchesEnded uses that to tell a tap that
    // should give focus from one that has already placed the caret.
    dragging_ = editing_ && !text_.empty();
    if (!dragging_) return;
    selection_.placeCaret(caretIndexForTouch(touches), false);
    selectionChanged();
}

void UITextField::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    UIControl::touchesMoved(touches, event);
    if (!dragging_ || !editing_) return;
    // Extending keeps the selection's other end where the touch began, so dragging back past it
    // selects the other way.
    selection_.placeCaret(caretIndexForTouch(touches), true);
    selectionChanged();
}

void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIControl::touchesEnded(touches, event);
    // Reads and clears the flag in one step, so that it is reset even when the method returns
    // early.
    const bool dragged = std::exchange(dragging_, false);
    if (!isEnabled() || dragged) return;
    // Taken before the field gets focus, because becoming first responder may change the text, its
    // area and its scroll offset. It also puts the caret at the end, so the touched position is
    // set afterwards.
    const std::size_t index = caretIndexForTouch(touches);
    if (!becomeFirstResponder()) return;
    selection_.placeCaret(index, false);
    selectionChanged();
}

std::string UITextField::accessibilityLabel() const {
    std::string own = UIView::accessibilityLabel();
    if (!own.empty()) return own;
    // A secure field gives out neither its text nor its length here, while an empty one offers its
    // placeholder whether secure or not.
    return text_.empty() ? placeholder_ : (secure_ ? std::string() : text_);
}
