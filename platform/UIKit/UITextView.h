#pragma once
// A scrollable multi-line text view: plain or attributed text in one font, colour and alignment, laid
// out inside a small text margin (font and colour set later apply over attributed text too) and scrolled when
// it is taller than the view. An editable text view becomes first responder when tapped, which shows the
// keyboard (the keyboard notifications of UITextField.h); typed text (insertText, deleteBackward) asks the
// delegate first, then changes the text, tells the delegate and posts UITextViewTextDidChangeNotification.
// Text set from code does none of this (and puts the caret after the text). While it is first responder a
// caret in the tint colour stands in the text: a tap puts it at the nearest character boundary, the editing
// keys move it and select (Home and End go to the drawn line's ends), typing and pastes replace the
// selection, every edit asks the delegate with its real range, and the view scrolls to show the caret.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "NSAttributedString.h"
#include "TextCaret.h"
#include "UIFont.h"
#include "UIScrollView.h"

class UITextView;

inline const std::string UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual void textViewDidBeginEditing(UITextView&) {}
    virtual void textViewDidEndEditing(UITextView&) {}
    // `location`/`length` in UTF-16 units of the text before the change, as the platform counts.
    virtual bool shouldChangeTextInRange(UITextView&, long location, long length,
                                         const std::string& replacement) {
        (void)location;
        (void)length;
        (void)replacement;
        return true;
    }
    virtual void textViewDidChange(UITextView&) {}
};

class UITextView : public UIScrollView {
public:
    explicit UITextView(const CGRect& frame = CGRectZero);
    static std::shared_ptr<UITextView> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UITextView>(frame);
    }

    std::string text() const;
    // From code: no delegate, no notification.
    void setText(const std::string& text);
    std::shared_ptr<NSAttributedString> attributedText() const;
    void setAttributedText(std::shared_ptr<NSAttributedString> text);
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font);
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isEditing() const { return editing_; }

    std::shared_ptr<UITextViewDelegate> delegate() const { return delegate_.lock(); }
    // The scroll callbacks stay with UIScrollView::setDelegate; this one hears the editing.
    void setDelegate(std::weak_ptr<UITextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The text's height for the given width, plus the text margin; an empty text counts one line.
    CGSize sizeThatFits(const CGSize& size) override;

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void deleteForward() override;
    bool hasText() const override;
    void moveCaret(UITextLayoutDirection direction, bool extendSelection) override;
    void moveCaretToLineBoundary(bool toEnd, bool extendSelection) override;
    void selectAll() override;
    void copy() override;
    void cut() override;
    // The selection in UTF-16 units of the text (length 0: the caret), as UITextField's.
    NSRange selectedRange() const { return selection_.range(); }
    void setSelectedRange(NSRange range);

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void layoutSubviews() override;
    std::string accessibilityLabel() const override;

private:
    bool replace(long location, long length, const std::string& replacement);
    CGSize measureText(CGFloat width) const;
    // The caret or selection moved: redraw, and scroll the caret into view at the next layout.
    void selectionChanged();

    std::shared_ptr<TextInputLabel> label_;
    TextSelection selection_;
    bool revealCaret_ = false;
    std::shared_ptr<TextCaretView> caret_;
    std::shared_ptr<UIFont> font_ = UIFont::systemFontOfSize(12);
    std::shared_ptr<UIColor> textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    bool editable_ = true;
    bool editing_ = false;
    std::weak_ptr<UITextViewDelegate> delegate_;
};

using UITextViewPtr = std::shared_ptr<UITextView>;
