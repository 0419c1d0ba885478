#pragma once
// A result page body: a picture, a large title and a centred explanation, filled by a content type
// (0: the submission success page).
//
// Threading: main thread only.
#include <memory>

#include "RichTextLabel.h"
#include "UIImageView.h"
#include "UILabel.h"

class ZBSuccessView : public UIView {
public:
    static std::shared_ptr<ZBSuccessView> create(const CGRect& frame, long type);
    explicit ZBSuccessView(const CGRect& frame) : UIView(frame) {}

    void setupContent();
    using UIView::updateConstraints;
    void updateConstraints() override;

    const std::shared_ptr<UIImageView>& imageView();
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<RichTextLabel>& detailLabel();
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    long type() const { return type_; }
    void setType(long type) { type_ = type; }

private:
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<RichTextLabel> detailLabel_;
    std::shared_ptr<UIImage> image_;
    long type_ = 0;
};
