#pragma once
// ZBPracticeOutlineView: the preview's first card ("你的个性化作业的概览"): the practice's description, the
// number of problems, one bar split into choice problems (yellow) and free answers (purple) with their
// counts, and a legend under it. The split is the choice share of both counts, 0 when both are 0.
//
// Threading: main thread only.
#include <memory>

#include "UILabel.h"
#include "ZBPracticeBasicCardView.h"

class ZBPracticeViewModel;

class ZBPracticeOutlineView : public ZBPracticeBasicCardView {
public:
    void setupUI() override;
    void renderWithViewModel(ZBPracticeViewModel& viewModel);

    int leftNumber() const { return leftNumber_; }
    void setLeftNumber(int number);
    int rightNumber() const { return rightNumber_; }
    void setRightNumber(int number);
    // The choice share of the bar: left ÷ (left + right), 0 when both are 0.
    static double choiceShare(int left, int right);

    const std::shared_ptr<UILabel>& detailLabel();
    const std::shared_ptr<UILabel>& summeryLabel();
    const std::shared_ptr<UIView>& singleBar();
    const std::shared_ptr<UILabel>& leftNumLabel() const { return leftNumLabel_; }
    const std::shared_ptr<UILabel>& rightNumLabel() const { return rightNumLabel_; }
    const std::shared_ptr<UIView>& lengendView();

    void updateConstraints() override;
    using UIView::updateConstraints;

private:
    std::shared_ptr<UILabel> detailLabel_, summeryLabel_, leftNumLabel_, rightNumLabel_;
    std::shared_ptr<UIView> singleBar_, lengendView_;
    int leftNumber_ = 0, rightNumber_ = 0;
};
