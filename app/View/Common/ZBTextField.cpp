/*
 * Sets the field's colours and clear button and insets its text.
 */
#include "ZBTextField.h"

#include "ZBPalette.h"

ZBTextField::ZBTextField(const CGRect& frame) : UITextField(frame) {
    setTextColor(ZBPalette::textDark());
    setTintColor(ZBPalette::brandRed());
    setBackgroundColor(UIColor::whiteColor());
    setClearButtonMode(UITextFieldViewMode::WhileEditing);
}

CGRect ZBTextField::textRectForBounds(const CGRect& bounds) {
    return CGRectInset(bounds, 10, 10);
}

// Same rectangle as textRectForBounds, so the text does not shift when editing begins.
CGRect ZBTextField::editingRectForBounds(const CGRect& bounds) {
    return CGRectInset(bounds, 10, 10);
}
