#pragma once
// The single-line field of the account screens: the app's text and cursor colours, a white background,
// a clear button while editing and 10 pt text insets on every side.
//
// Threading: main thread only.
#include <memory>

#include "UITextField.h"

class ZBTextField : public UITextField {
public:
    explicit ZBTextField(const CGRect& frame = CGRectZero);
    static std::shared_ptr<ZBTextField> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<ZBTextField>(frame);
    }
    CGRect textRectForBounds(const CGRect& bounds) override;
    CGRect editingRectForBounds(const CGRect& bounds) override;
};
