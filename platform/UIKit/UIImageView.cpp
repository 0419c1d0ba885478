/*
 * Places and draws one of two images in a view. The setters store state and ask for a redraw;
 * drawRect then picks the highlighted or normal image and has imageRectForBounds turn the content
 * mode into a target rect. Sizing depends on the normal image alone, so highlighting never affects
 * layout.
 */
#include "UIImageView.h"

#include <algorithm>

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) {
    setUserInteractionEnabled(false);
}

// The base class is initialised before image_, so the size is read before the pointer is moved
// from.
UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : UIView(image ? CGRect{{0, 0}, image->size()} : CGRectZero), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
    if (image == image_) return;
    // Going to or from no image counts as a size change. Swapping images of equal size skips the
    // layout work and only redraws.
    bool sizeChanged = !image || !image_ || image->size() != image_->size();
    image_ = std::move(image);
    if (sizeChanged) invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UIImageView::setHighlightedImage(std::shared_ptr<UIImage> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void UIImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

CGRect UIImageView::imageRectForBounds(const CGRect& b) const {
    // Without a highlighted image, a highlighted view keeps showing the normal one. drawRect makes
    // the same choice, and the two must agree or an image would be drawn in the other's rect.
    const auto& image = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (!image) return CGRectZero;
    CGSize s = image->size();
    // Keeps the aspect modes below from dividing by zero.
    if (s.width <= 0 || s.height <= 0) return CGRectZero;
    CGFloat x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    switch (contentMode()) {
        case UIViewContentMode::ScaleToFill:
        case UIViewContentMode::Redraw:
            return b;
        case UIViewContentMode::ScaleAspectFit:
        case UIViewContentMode::ScaleAspectFill: {
            // Fit takes the smaller ratio, fill the larger. For a 100 x 50 image in 200 x 200 the
            // ratios are 2 and 4: fit gives 200 x 100, 50 down from the top; fill gives 400 x 200,
            // starting 100 left of the bounds.
            CGFloat k = contentMode() == UIViewContentMode::ScaleAspectFit
                            ? std::min(w / s.width, h / s.height)
                            : std::max(w / s.width, h / s.height);
            CGSize d{s.width * k, s.height * k};
            return {{x + (w - d.width) / 2, y + (h - d.height) / 2}, d};
        }
        case UIViewContentMode::Center:
            return {{x + (w - s.width) / 2, y + (h - s.height) / 2}, s};
        case UIViewContentMode::Top:
            return {{x + (w - s.width) / 2, y}, s};
        case UIViewContentMode::Bottom:
            return {{x + (w - s.width) / 2, y + h - s.height}, s};
        case UIViewContentMode::Left:
            return {{x, y + (h - s.height) / 2}, s};
        case UIViewContentMode::Right:
            return {{x + w - s.width, y + (h - s.height) / 2}, s};
        case UIViewContentMode::TopLeft:
            return {{x, y}, s};
        case UIViewContentMode::TopRight:
            return {{x + w - s.width, y}, s};
        case UIViewContentMode::BottomLeft:
            return {{x, y + h - s.height}, s};
        case UIViewContentMode::BottomRight:
            return {{x + w - s.width, y + h - s.height}, s};
    }
    return b;
}

void UIImageView::drawRect(const CGRect& rect) {
    const auto& image = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    // The rect passed in serves as the full bounds for placement, so a partial rect would shift or
    // rescale the image.
    if (image) image->drawInRect(imageRectForBounds(rect));
}

CGSize UIImageView::intrinsicContentSize() {
    // No image means no intrinsic size at all, whereas sizeThatFits answers zero.
    if (!image_) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    return image_->size();
}

CGSize UIImageView::sizeThatFits(const CGSize&) {
    return image_ ? image_->size() : CGSizeZero;
}

std::vector<std::pair<std::string, std::string>> UIImageView::inspectionAttributes() const {
    if (!image_) return {{"image", "none"}};
    return {{"image", NSStringFromCGSize(image_->size()) + (image_->isPlaceholder() ? " placeholder" : "")}};
}
