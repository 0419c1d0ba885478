#pragma once
// ZBQAReportLevelView: the score level card of the all-subject report — how many students of the grade
// fall into each 20-point band of the total, the student's own band marked by an image over its bar, the
// student's total, the grade's and the class's highest totals and the level text. It draws only once the
// deep report has given the bands; until then (and whenever a later render has none) it keeps what it
// shows. A band index outside the bands marks no bar.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIView.h"

class BarChartView;
class UIImageView;
class UILabel;
class Value;
class ZBQAAllReportViewModel;

class ZBQAReportLevelView : public UIView {
public:
    static std::shared_ptr<ZBQAReportLevelView> create();
    ZBQAReportLevelView();

    void renderViewWithViewModel(const ZBQAAllReportViewModel& viewModel);

    const std::shared_ptr<UILabel>& mineScoreLabel();
    const std::shared_ptr<UIImageView>& markerImageView();
    const std::shared_ptr<BarChartView>& barChartView();
    const std::shared_ptr<UILabel>& gradeMaxScoreLabel();
    const std::shared_ptr<UILabel>& classMaxScoreLabel();
    const std::shared_ptr<UILabel>& judgeLabel();

    // "你的成绩:%.1f" and the like with every ".0" taken out: 434 → "434", 546.5 → "546.5".
    static std::string scoreText(const std::string& title, const Value& score);
    // The students of a band: the integer its text starts with, 0 without one.
    static double bandCount(const std::string& band);

private:
    void setUpViews();

    std::shared_ptr<UILabel> mineScoreLabel_;
    std::shared_ptr<UIImageView> markerImageView_;
    std::shared_ptr<BarChartView> barChartView_;
    std::shared_ptr<UILabel> gradeMaxScoreLabel_;
    std::shared_ptr<UILabel> classMaxScoreLabel_;
    std::shared_ptr<UILabel> judgeLabel_;
};
