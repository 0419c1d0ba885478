#pragma once
// ZBQAReportHeaderView: the head of the contrast section's table, in two columns: "我的成绩" over the
// student's score, and "所获称号" over the score and progress medals, with a divider between. The contrast
// section fills it and places the medals; the medal views take taps only while they show a medal.
//
// Threading: main thread only.
#include <memory>
#include <optional>

#include "UIView.h"

class UIImageView;
class UILabel;

class ZBQAReportHeaderView : public UIView {
public:
    static std::shared_ptr<ZBQAReportHeaderView> create(const CGRect& frame);
    explicit ZBQAReportHeaderView(const CGRect& frame);

    // Centres the medal views (36 × 36, 12 below "所获称号") at these distances from the header's left
    // edge; a view given no centre keeps its place.
    void placeMedals(std::optional<CGFloat> scoreCentre, std::optional<CGFloat> progressCentre);

    const std::shared_ptr<UILabel>& leftTitleLabel();
    const std::shared_ptr<UILabel>& scoreLabel();
    const std::shared_ptr<UILabel>& rightTitleLabel();
    const std::shared_ptr<UIImageView>& leftMedalImageView();
    const std::shared_ptr<UIImageView>& rightMedalImageView();
    const std::shared_ptr<UIView>& lineView();

    static constexpr CGFloat medalSide = 36;

private:
    void setUpViews();
    void placeMedal(const std::shared_ptr<UIImageView>& medal, CGFloat centre);

    std::shared_ptr<UILabel> leftTitleLabel_;
    std::shared_ptr<UILabel> scoreLabel_;
    std::shared_ptr<UILabel> rightTitleLabel_;
    std::shared_ptr<UIImageView> leftMedalImageView_;
    std::shared_ptr<UIImageView> rightMedalImageView_;
    std::shared_ptr<UIView> lineView_;
};
