#pragma once
// An inline image or view in attributed text. It occupies the single character U+FFFC; `bounds` gives
// its size and its offset from the baseline (y grows upwards, so a negative y sinks it below the
// baseline); empty bounds mean the image's own size. An attachment with a view keeps the view's place
// free in the text: the label showing the text puts the view there as a subview (`RichTextLabel`), so a
// live view (an image view whose picture loads later) shows in the text. An attachment with neither
// image nor view is an empty spacer.
//
// Threading: not synchronised; build on one thread, then share read-only.
#include <memory>

#include "CGGeometry.h"

class UIImage;
class UIView;

class NSTextAttachment {
public:
    NSTextAttachment() = default;
    // An attachment of `view` at exactly `size`, centred vertically on a line of the system font of
    // `fontSize` points.
    static std::shared_ptr<NSTextAttachment> attachmentWithView(std::shared_ptr<UIView> view, CGSize size,
                                                                CGFloat fontSize);
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    const std::shared_ptr<UIView>& view() const { return view_; }
    void setView(std::shared_ptr<UIView> view) { view_ = std::move(view); }
    const CGRect& bounds() const { return bounds_; }
    void setBounds(const CGRect& bounds) { bounds_ = bounds; }
    // The rect the layout reserves: the bounds, or the image size at the baseline when unset.
    CGRect effectiveBounds() const;

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIView> view_;
    CGRect bounds_ = CGRectZero;
};
