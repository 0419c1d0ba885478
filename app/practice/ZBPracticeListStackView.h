#pragma once
// ZBPracticeListStackView: one subject item of the practice list's grid: an optional advantage or
// disadvantage tag at the top left, the subject, its weak-point count and the start button.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"

class ZBPracticeListStackView : public UIView {
public:
    static std::shared_ptr<ZBPracticeListStackView> create(const CGRect& frame);

    const std::shared_ptr<UIImageView>& tagImageview() const { return tagImageview_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<UIButton>& whiteButton() const { return whiteButton_; }

    // The weak-point text of a count.
    static std::string knowledgeText(long count);

private:
    void build();
    std::shared_ptr<UIImageView> tagImageview_;
    std::shared_ptr<UILabel> titleLabel_, contentLabel_;
    std::shared_ptr<UIButton> whiteButton_;
};
