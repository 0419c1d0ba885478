#include "ZBTextField.h"

ZBTextField::ZBTextField(const CGRect& frame) : UITextField(frame) {
    setTextColor(UIColor::colorWithRGB(84, 66, 61));
    setTintColor(UIColor::colorWithRGB(238, 107, 82));
    setBackgroundColor(UIColor::whiteColor());
    setClearButtonMode(UITextFieldViewMode::WhileEditing);
}

CGRect ZBTextField::textRectForBounds(const CGRect& bounds) {
    return CGRectInset(bounds, 10, 10);
}

CGRect ZBTextField::editingRectForBounds(const CGRect& bounds) {
    return CGRectInset(bounds, 10, 10);
}
