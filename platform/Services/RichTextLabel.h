#pragma once
// The rich-text label: a label for attributed text that wraps at a preferred width and can align its
// text to the top (or bottom) of its bounds instead of centring it, for explanatory texts placed in a
// fixed-height area.
//
// Threading: main thread only.
#include <memory>

#include "UILabel.h"

enum class RichTextVerticalAlignment { Center, Top, Bottom };

class RichTextLabel : public UILabel {
public:
    explicit RichTextLabel(const CGRect& frame = CGRectZero);
    static std::shared_ptr<RichTextLabel> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<RichTextLabel>(frame);
    }

    RichTextVerticalAlignment verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(RichTextVerticalAlignment alignment);

    CGRect textRectForBounds(const CGRect& bounds, long lines) override;
    void drawTextInRect(const CGRect& rect) override;

private:
    RichTextVerticalAlignment verticalAlignment_ = RichTextVerticalAlignment::Center;
};
