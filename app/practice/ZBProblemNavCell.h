#pragma once
// ZBProblemNavCell: one numbered circle of the problem number grid, in one of five looks: 0 not
// practised, 1 practised (filled yellow), 2 right, 3 half right, 4 wrong (the last three outlined, with a
// mark at the upper right of the circle).
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "CAShapeLayer.h"
#include "UICollectionViewCell.h"
#include "UILabel.h"

class ZBProblemNavCell : public UICollectionViewCell {
public:
    ZBProblemNavCell();

    // Another type sets only the number.
    void renderWithIndexString(const std::string& indexString, long type);

    const std::shared_ptr<UILabel>& indexLabel() const { return indexLabel_; }
    const std::shared_ptr<CAShapeLayer>& circleLayer() const { return circleLayer_; }
    const std::shared_ptr<CALayer>& iconLayer() const { return iconLayer_; }
    // The mark image shown, empty for none.
    const std::string& iconName() const { return iconName_; }

    void layoutSubviews() override;

    static constexpr double kRadius = 19;
    static constexpr double kIconSide = 18;

private:
    std::shared_ptr<UILabel> indexLabel_;
    std::shared_ptr<CAShapeLayer> circleLayer_;
    std::shared_ptr<CALayer> iconLayer_;
    std::string iconName_;
};
