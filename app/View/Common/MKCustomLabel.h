#pragma once
// A label that draws its text inside insets of its bounds (captions and section headers on a coloured
// background). Changing the insets does not by itself redraw the label.
//
// Threading: main thread only.
#include <memory>

#include "UILabel.h"

class MKCustomLabel : public UILabel {
public:
    explicit MKCustomLabel(const CGRect& frame = CGRectZero) : UILabel(frame) {}
    static std::shared_ptr<MKCustomLabel> createWithInsets(const UIEdgeInsets& insets);

    const UIEdgeInsets& insets() const { return insets_; }
    void setInsets(const UIEdgeInsets& insets) { insets_ = insets; }
    void drawTextInRect(const CGRect& rect) override;

private:
    UIEdgeInsets insets_;
};
