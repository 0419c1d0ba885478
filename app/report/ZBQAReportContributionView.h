#pragma once
// ZBQAReportContributionView: the contribution card of the all-subject report. Its upper half is a radar
// chart, one axis per subject: a grey polygon of the total's grade defeat share and a red one of each
// subject's, so a red corner beyond the grey marks a subject that lifts the total; it exists only from
// three subjects on (a radar needs three axes) and is taken out of the card otherwise. Its lower half
// is a grouped bar chart of the same band's average score (purple) against the student's own (yellow)
// per subject. Render lays the card out and fills the radar from the stored exam; update fills the bars
// and both comments once the deep report gave the same-band averages (none: nothing changes). A subject
// without a same-band average draws no purple bar.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

class BarChartView;
class RadarChartView;
class UIImageView;
class UILabel;
class ZBQAAllReportViewModel;

class ZBQAReportContributionView : public UIView {
public:
    static std::shared_ptr<ZBQAReportContributionView> create();
    ZBQAReportContributionView();

    void renderViewWithViewModel(const ZBQAAllReportViewModel& viewModel);
    void updateViewWithViewModel(const ZBQAAllReportViewModel& viewModel);

    // Whether the radar half is on the card (the latest render had three subjects or more).
    bool showsRadar() const { return showsRadar_; }

    const std::shared_ptr<UIImageView>& lightRedBackgroundView();
    const std::shared_ptr<UILabel>& totalRankLabel();
    const std::shared_ptr<UIImageView>& redBackgroundView();
    const std::shared_ptr<UILabel>& singleRankLabel();
    const std::shared_ptr<RadarChartView>& radarChartView();
    const std::shared_ptr<UILabel>& radarConclusionTitleLabel();
    const std::shared_ptr<UILabel>& radarConclusionLabel();
    const std::shared_ptr<UIView>& lineView();
    const std::shared_ptr<UIView>& purpleBackgroundView();
    const std::shared_ptr<UILabel>& avgLabel();
    const std::shared_ptr<UIView>& yellowBackgroundView();
    const std::shared_ptr<UILabel>& currentScoreLabel();
    const std::shared_ptr<BarChartView>& barChartView();
    const std::shared_ptr<UILabel>& barConclusionTitleLabel();
    const std::shared_ptr<UILabel>& barConclusionLabel();

    static const char* const readingHint;

    void updateConstraints() override;

private:
    void setupViews();
    std::vector<std::shared_ptr<UIView>> radarHalf();
    void layOutRadarHalf();

    bool showsRadar_ = true;
    std::shared_ptr<UIImageView> lightRedBackgroundView_;
    std::shared_ptr<UILabel> totalRankLabel_;
    std::shared_ptr<UIImageView> redBackgroundView_;
    std::shared_ptr<UILabel> singleRankLabel_;
    std::shared_ptr<RadarChartView> radarChartView_;
    std::shared_ptr<UILabel> radarConclusionTitleLabel_;
    std::shared_ptr<UILabel> radarConclusionLabel_;
    std::shared_ptr<UIView> lineView_;
    std::shared_ptr<UIView> purpleBackgroundView_;
    std::shared_ptr<UILabel> avgLabel_;
    std::shared_ptr<UIView> yellowBackgroundView_;
    std::shared_ptr<UILabel> currentScoreLabel_;
    std::shared_ptr<BarChartView> barChartView_;
    std::shared_ptr<UILabel> barConclusionTitleLabel_;
    std::shared_ptr<UILabel> barConclusionLabel_;
};
