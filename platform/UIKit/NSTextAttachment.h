#pragma once
// An inline image in attributed text. It occupies the single character U+FFFC; `bounds` gives its
// size and its offset from the baseline (y grows upwards, so a negative y sinks it below the baseline);
// empty bounds mean the image's own size. An attachment without an image is an empty spacer.
//
// Threading: not synchronised; build on one thread, then share read-only.
#include <memory>

#include "CGGeometry.h"

class UIImage;

class NSTextAttachment {
public:
    NSTextAttachment() = default;
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    const CGRect& bounds() const { return bounds_; }
    void setBounds(const CGRect& bounds) { bounds_ = bounds; }
    // The rect the layout reserves: the bounds, or the image size at the baseline when unset.
    CGRect effectiveBounds() const;

private:
    std::shared_ptr<UIImage> image_;
    CGRect bounds_ = CGRectZero;
};
