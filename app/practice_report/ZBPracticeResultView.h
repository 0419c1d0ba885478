#pragma once
// ZBPracticeResultView: the report's last card: the problems' spread over the five difficulty grades as a
// pie with its legend, and under "练习结果" grouped bars per grade, fully right problems (yellow) beside
// all problems (purple), "困难" at the left to "容易" at the right. Half-right answers do not count as
// right. Rendering again replaces both charts.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "ZBPracticeBasicCardView.h"

class BarChartView;
class UIColor;
class ZBInfoPieView;
class ZBPracticeViewModel;

class ZBPracticeResultView : public ZBPracticeBasicCardView {
public:
    void setupUI() override;
    void renderWithViewModel(ZBPracticeViewModel& viewModel);
    void renderPieViewWithDifficultDegreeArr(const std::vector<int>& counts);
    void renderBarViewWithDifficultDegreeArr(const std::vector<int>& counts,
                                             const std::vector<int>& rightCounts);

    const std::shared_ptr<ZBInfoPieView>& pieView() const { return pieView_; }
    const std::shared_ptr<UIView>& lengendView();
    const std::shared_ptr<BarChartView>& barView();
    const std::vector<std::shared_ptr<UIColor>>& colors() const;
    const std::vector<std::string>& pieViewxValueStrings() const;

    static constexpr const char* barLabels[] = {"困难", "较难", "中等", "较易", "容易"};

private:
    std::shared_ptr<ZBInfoPieView> pieView_;
    std::shared_ptr<UIView> lengendView_;
    std::shared_ptr<BarChartView> barView_;
};
