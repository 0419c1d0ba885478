#pragma once
// A small outlined text tag: text and 1 pt border in one colour, corners of radius 2, sized by its text
// with 3 pt left and right and 1.5 pt above and below (through layout constraints).
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UILabel.h"

class ZBBadgeView : public UIView {
public:
    static std::shared_ptr<ZBBadgeView> create(const std::string& text);
    ZBBadgeView() = default;

    using UIView::updateConstraints;
    void updateConstraints() override;
    void setColor(const std::shared_ptr<UIColor>& color);
    void setTextFont(const std::shared_ptr<UIFont>& font);
    const std::shared_ptr<UILabel>& label();
    void setLabel(std::shared_ptr<UILabel> label) { label_ = std::move(label); }

private:
    std::shared_ptr<UILabel> label_;
};
