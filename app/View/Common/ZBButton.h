#pragma once
// The app's action button: one of eleven numbered styles chosen at creation fixes the title font and
// colours, the solid background images for normal and pressed, the border and a fixed height that the
// button keeps whatever frame or size it is given (the width follows the caller). Style 7 also moves its
// border colour while a finger is on it.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"

class ZBButton : public UIButton {
public:
    explicit ZBButton(long style);
    static std::shared_ptr<ZBButton> create(long style);

    long style() const { return style_; }
    void setStyle(long style) { style_ = style; }
    CGFloat fixedHeight() const { return fixedHeight_; }
    void setFixedHeight(CGFloat height) { fixedHeight_ = height; }

    // The touch feedback of style 7 (other styles ignore it).
    void highlightBorder();
    void unhighlightBorder();

    // Keep the height at fixedHeight.
    void setFrame(const CGRect& frame) override;
    void setSize(CGSize size);
    void setHeight(CGFloat height);

private:
    void applyStyle();
    long style_;
    CGFloat fixedHeight_ = 40;
};

using ZBButtonPtr = std::shared_ptr<ZBButton>;
