#pragma once
// ZBQAReportLostPointAnalyticView: the lost points by difficulty section of a single-subject report — the
// points lost on easy, medium and hard questions, a legend of the two series, a horizontal grouped bar
// chart of the grade's and the student's score rate per question (the first question on top, 40 points a
// question, every bar labelled in percent) and the lost-point comment. A view model without score rates
// puts the section back to its placeholders ("- -" figures, the empty chart of 150 points with its no-data
// text, no comment), so a reused report never shows another subject's questions.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIView.h"

class HorizontalBarChartView;
class UILabel;
class ZBQASingleReportViewModel;

class ZBQAReportLostPointAnalyticView : public UIView {
public:
    static std::shared_ptr<ZBQAReportLostPointAnalyticView> create();
    ZBQAReportLostPointAnalyticView();

    void renderViewWithViewModel(const ZBQASingleReportViewModel& viewModel);
    // The layout pass.
    using UIView::updateConstraints;
    void updateConstraints() override;

    const std::shared_ptr<UILabel>& leftTitleLabel();
    const std::shared_ptr<UILabel>& centerTitleLabel();
    const std::shared_ptr<UILabel>& rightTitleLabel();
    const std::shared_ptr<UILabel>& leftScoreLabel();
    const std::shared_ptr<UILabel>& centerScoreLabel();
    const std::shared_ptr<UILabel>& rightScoreLabel();
    const std::shared_ptr<UIView>& leftLineView();
    const std::shared_ptr<UIView>& rightLineView();
    const std::shared_ptr<UIView>& bottomLineView();
    const std::shared_ptr<UIView>& purpleView();
    const std::shared_ptr<UILabel>& gradeRateLabel();
    const std::shared_ptr<UIView>& yellowView();
    const std::shared_ptr<UILabel>& mineRateLabel();
    const std::shared_ptr<HorizontalBarChartView>& horizontalChartView();
    const std::shared_ptr<UILabel>& conclusionLabel();

    // A category label: names of 9 or more characters keep their first 7.
    static std::string questionLabel(const std::string& name);
    static constexpr const char* placeholder = "- -";
    static constexpr double emptyChartHeight = 150;
    static constexpr double heightPerQuestion = 40;

private:
    void setUpViews();
    void reset();
    void layOutChart(std::size_t questions);

    std::shared_ptr<UILabel> leftTitleLabel_, centerTitleLabel_, rightTitleLabel_;
    std::shared_ptr<UILabel> leftScoreLabel_, centerScoreLabel_, rightScoreLabel_;
    std::shared_ptr<UIView> leftLineView_, rightLineView_, bottomLineView_;
    std::shared_ptr<UIView> purpleView_;
    std::shared_ptr<UILabel> gradeRateLabel_;
    std::shared_ptr<UIView> yellowView_;
    std::shared_ptr<UILabel> mineRateLabel_;
    std::shared_ptr<HorizontalBarChartView> horizontalChartView_;
    std::shared_ptr<UILabel> conclusionLabel_;
    std::size_t questions_ = 0;
};
