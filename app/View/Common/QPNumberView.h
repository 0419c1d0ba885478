#pragma once
// The picker's count badge: a number on a background image, hidden at 0, popping when it changes.
//
// Threading: main thread only.
#include <memory>

#include "UIImageView.h"
#include "UILabel.h"

class QPNumberView : public UIView {
public:
    explicit QPNumberView(const CGRect& frame);

    const std::shared_ptr<UIImageView>& BGView() const { return BGView_; }
    const std::shared_ptr<UILabel>& numberLab() const { return numberLab_; }
    std::shared_ptr<UIImage> BGImage() const { return BGView_->image(); }
    void setBGImage(std::shared_ptr<UIImage> image) { BGView_->setImage(std::move(image)); }
    long number() const { return number_; }
    // Shows the number ("%ld"), hides the badge at 0, then pops it (spring, 0.25 s).
    void setNumber(long number);

    void layoutSubviews() override;

private:
    std::shared_ptr<UIImageView> BGView_;
    std::shared_ptr<UILabel> numberLab_;
    long number_ = 0;
};
