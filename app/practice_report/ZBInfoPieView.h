#pragma once
// ZBInfoPieView: the share block of the practice cards: a ring pie of 180 × 180 points whose slices carry
// their percentage of the whole (white, at most one decimal), with a column of legend rows (90 points
// wide) at its trailing edge. The owner hands it pie data whose one data set holds raw counts and a colour
// list (repeated when the slices outnumber it); the legend lists as many rows as the shorter of the
// colours and the titles. Slices neither rotate nor move out on touch; no data shows "没有有效数据".
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIView.h"

class ChartData;
class PieChartView;
class UIColor;
class ZBKnowledgePointLegendView;

class ZBInfoPieView : public UIView {
public:
    static std::shared_ptr<ZBInfoPieView> create();

    const std::shared_ptr<PieChartView>& pieView();
    const std::shared_ptr<ZBKnowledgePointLegendView>& lengend();
    const std::vector<std::shared_ptr<UIColor>>& colors() const { return colors_; }
    void setColors(std::vector<std::shared_ptr<UIColor>> colors) { colors_ = std::move(colors); }
    const std::shared_ptr<ChartData>& data() const { return data_; }
    void setData(std::shared_ptr<ChartData> data);
    bool hiddenLengend() const { return hiddenLengend_; }
    void setHiddenLengend(bool hidden);

    // Starts the build-up of the slices when the owning card takes the view.
    void didMoveToSuperview() override;

private:
    void setupUI();
    void testData();

    std::shared_ptr<PieChartView> pieView_;
    std::shared_ptr<ZBKnowledgePointLegendView> lengend_;
    std::vector<std::shared_ptr<UIColor>> colors_;
    std::shared_ptr<ChartData> data_;
    bool hiddenLengend_ = false;
};
