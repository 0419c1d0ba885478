#pragma once
// The single-line field of the login and registration screens: a 24 × 24 icon at its left edge
// (vertically centred) and the text starting to the right of it; no clear button.
//
// Threading: main thread only.
#include <memory>

#include "UIImageView.h"
#include "UITextField.h"

class ZBTextFieldWithLeftImage : public UITextField {
public:
    explicit ZBTextFieldWithLeftImage(const CGRect& frame = CGRectZero);
    static std::shared_ptr<ZBTextFieldWithLeftImage> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<ZBTextFieldWithLeftImage>(frame);
    }

    // Made on first use; placed at (0, 0, 24, 24) with its centre at half the field's height.
    const std::shared_ptr<UIImageView>& leftImageView();
    const std::shared_ptr<UIImage>& leftImage() const { return leftImage_; }
    void setLeftImage(std::shared_ptr<UIImage> image);

    void layoutSubviews() override;
    CGRect textRectForBounds(const CGRect& bounds) override;
    CGRect editingRectForBounds(const CGRect& bounds) override;

private:
    std::shared_ptr<UIImageView> leftImageView_;
    std::shared_ptr<UIImage> leftImage_;
};
