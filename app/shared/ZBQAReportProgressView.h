#pragma once
// ZBQAReportProgressView: the progress card — for the total and each subject two bars side by side, the
// grade defeat share at the previous exam (purple, left) and at this one (yellow, right), in percent,
// under a two-entry legend and over the progress text. The all-subject report shows it as a rounded
// card; the improve tab shows the same card square with a bottom line and tighter top and bottom
// spacing (the improve mode). The mode only moves the frame and spacing, never the chart or the text.
// A share missing from a shorter list draws a bar of 0. Without an exam (no total share, no subjects) the
// chart shows its no-data text.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

class BarChartView;
class UILabel;
class ZBQAReportProgressSource;

class ZBQAReportProgressView : public UIView {
public:
    static std::shared_ptr<ZBQAReportProgressView> create();
    ZBQAReportProgressView();

    // Report mode.
    void renderViewWithViewModel(const ZBQAReportProgressSource& viewModel);
    // Improve mode.
    void renderViewWithImproveViewModel(const ZBQAReportProgressSource& viewModel);

    bool isPractice() const { return isPractice_; }
    const std::shared_ptr<UIView>& purpleBackgroundView();
    const std::shared_ptr<UILabel>& previousRankLabel();
    const std::shared_ptr<UIView>& yellowBackgroundView();
    const std::shared_ptr<UILabel>& currentRankLabel();
    const std::shared_ptr<BarChartView>& barChartView();
    const std::shared_ptr<UILabel>& conclusionLabel();

    void updateConstraints() override;

private:
    void draw(const ZBQAReportProgressSource& viewModel);

    bool isPractice_ = false;
    std::shared_ptr<UIView> purpleBackgroundView_;
    std::shared_ptr<UILabel> previousRankLabel_;
    std::shared_ptr<UIView> yellowBackgroundView_;
    std::shared_ptr<UILabel> currentRankLabel_;
    std::shared_ptr<BarChartView> barChartView_;
    std::shared_ptr<UILabel> conclusionLabel_;
};
