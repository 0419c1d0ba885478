#pragma once
// A one-line text field: text, placeholder (plain or attributed), font and colour, secure entry,
// keyboard type, clear button, left and right views. Its natural height is its font's line height
// rounded up (no natural width), so constraints need not give it one. Becoming first responder shows the
// keyboard (UIKeyboardWillShow/DidShow with its frame), resigning hides it (UIKeyboardWillHide/DidHide).
// Typed text (insertText, deleteBackward) asks the delegate first, then changes the text, sends
// editing-changed and posts UITextFieldTextDidChangeNotification; "\n" asks shouldReturn. While it is
// first responder a caret in the tint colour stands in the text: a click puts it at the nearest
// character boundary (a drag selects), the editing keys move it and select (UIResponder), typing and
// pastes replace the selection, and every edit asks the delegate with its real range. A text too long
// for the field scrolls while edited so that the caret shows; a field not edited ends it with "…". A pad
// keyboard (number, decimal, phone) limits what typing and pastes put in to what the pad has: a number
// pad field takes digits only. Text set from code is kept as it is.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "NSAttributedString.h"
#include "TextCaret.h"
#include "UIControl.h"
#include "UIFont.h"

class UITextField;
class UILabel;

enum class UIKeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad
};
enum class UITextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class UIReturnKeyType { Default, Go, Next, Done, Search, Send };

inline const std::string UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline const std::string UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline const std::string UITextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";
inline const std::string UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline const std::string UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline const std::string UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline const std::string UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
// userInfo keys of the keyboard notifications: the end frame as {x, y, width, height}, seconds, curve.
inline const std::string UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline const std::string UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline const std::string UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// The keyboard's frame on the screen while shown (a band of UIApplication's keyboard height at the bottom,
// none by default), and posting of its notifications.
struct UIKeyboard {
    static CGRect frame();
    static bool isVisible();
    static void show();
    static void hide();
};

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
    virtual void textFieldDidBeginEditing(UITextField&) {}
    virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
    virtual void textFieldDidEndEditing(UITextField&) {}
    // `location`/`length` in UTF-16 units of the text before the change, as the platform counts.
    virtual bool shouldChangeCharactersInRange(UITextField&, long location, long length,
                                               const std::string& replacement) {
        (void)location;
        (void)length;
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(UITextField&) { return true; }
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

class UITextField : public UIControl {
public:
    explicit UITextField(const CGRect& frame = CGRectZero);
    static std::shared_ptr<UITextField> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UITextField>(frame);
    }

    const std::string& text() const { return text_; }
    // From code: no delegate, no events, no notification.
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    std::shared_ptr<NSAttributedString> attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(std::shared_ptr<NSAttributedString> placeholder);
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font);
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    UIKeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
    UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(UITextFieldViewMode mode) {
        clearButtonMode_ = mode;
        setNeedsLayout();
    }
    std::shared_ptr<UIView> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(UITextFieldViewMode mode) {
        leftViewMode_ = mode;
        setNeedsLayout();
    }
    std::shared_ptr<UIView> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<UIView> view);
    UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(UITextFieldViewMode mode) {
        rightViewMode_ = mode;
        setNeedsLayout();
    }
    bool isEditing() const { return editing_; }

    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // Rects inside the bounds; subclasses move the text.
    virtual CGRect textRectForBounds(const CGRect& bounds);
    virtual CGRect editingRectForBounds(const CGRect& bounds);
    virtual CGRect placeholderRectForBounds(const CGRect& bounds) { return textRectForBounds(bounds); }
    CGRect leftViewRectForBounds(const CGRect& bounds) const;
    CGRect rightViewRectForBounds(const CGRect& bounds) const;

    // Editing.
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void deleteForward() override;
    bool hasText() const override { return !text_.empty(); }
    void moveCaret(UITextLayoutDirection direction, bool extendSelection) override;
    void moveCaretToLineBoundary(bool toEnd, bool extendSelection) override;
    void selectAll() override;
    void copy() override;
    void cut() override;
    // The selection in UTF-16 units of the text (length 0: the caret); text set from code puts the
    // caret at its end. A range set is clamped to the text and widened to whole characters.
    NSRange selectedRange() const { return selection_.range(); }
    void setSelectedRange(NSRange range);
    // A tap on the clear button.
    void clear();

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void layoutSubviews() override;
    CGSize intrinsicContentSize() override;
    std::string accessibilityLabel() const override;

private:
    bool replace(long location, long length, const std::string& replacement);
    bool viewShown(UITextFieldViewMode mode) const;
    void refresh();
    void placeCaret();
    void selectionChanged();
    // The caret index nearest a touch, as the text is drawn now.
    std::size_t caretIndexForTouch(const UITouchSet& touches);

    std::string text_;
    std::string placeholder_;
    std::shared_ptr<NSAttributedString> attributedPlaceholder_;
    std::shared_ptr<UIFont> font_ = UIFont::systemFontOfSize(17);
    std::shared_ptr<UIColor> textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    bool secure_ = false;
    UIKeyboardType keyboardType_ = UIKeyboardType::Default;
    UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
    UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::Never;
    std::shared_ptr<UIView> leftView_, rightView_;
    UITextFieldViewMode leftViewMode_ = UITextFieldViewMode::Never,
                        rightViewMode_ = UITextFieldViewMode::Never;
    std::weak_ptr<UITextFieldDelegate> delegate_;
    std::shared_ptr<TextInputLabel> label_;
    std::shared_ptr<TextCaretView> caret_;
    TextSelection selection_;
    CGFloat scrollOffset_ = 0;  // of a text too wide for the field, while edited
    bool dragging_ = false;     // a touch that began in the edited field moves the caret
    bool editing_ = false;
};

using UITextFieldPtr = std::shared_ptr<UITextField>;
