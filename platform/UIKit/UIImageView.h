#pragma once
// Shows an image, placed by the content mode (scale to fill, aspect fit/fill, centre, edges).
// Its intrinsic size is the image's size in points.
//
// Threading: main thread only.
#include "UIImage.h"
#include "UIView.h"

class UIImageView : public UIView {
public:
    explicit UIImageView(const CGRect& frame = CGRectZero);
    explicit UIImageView(std::shared_ptr<UIImage> image);
    static std::shared_ptr<UIImageView> create(std::shared_ptr<UIImage> image = nullptr) {
        return std::make_shared<UIImageView>(std::move(image));
    }

    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // The rect the image occupies in `bounds` for the current content mode.
    CGRect imageRectForBounds(const CGRect& bounds) const;
    void drawRect(const CGRect& rect) override;
    CGSize intrinsicContentSize() override;
    CGSize sizeThatFits(const CGSize& size) override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    bool highlighted_ = false;
};
