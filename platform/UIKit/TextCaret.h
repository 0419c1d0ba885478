#pragma once
// The insertion caret of the text inputs (UITextField, UITextView): a 2 pt bar in the tint colour the
// input inherits, shown while the input is first responder. It stays lit rather than blinking, so a
// screenshot shows it wherever it is taken.
//
// Threading: main thread only.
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
