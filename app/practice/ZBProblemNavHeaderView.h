#pragma once
// ZBProblemNavHeaderView: the one-line header of the problem number grid: its title under a grey line
// inset 14 points on both sides.
//
// Threading: main thread only.
#include <memory>

#include "UICollectionViewCell.h"
#include "UILabel.h"

class ZBProblemNavHeaderView : public UICollectionReusableView {
public:
    ZBProblemNavHeaderView();
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> topLine_;
};
