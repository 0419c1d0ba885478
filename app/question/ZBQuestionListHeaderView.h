#pragma once
// ZBQuestionListHeaderView: the statistics header above a paper's question list: a card "题型得分占比"
// with one purple bar per question type (the share of the type's full marks the student got; a type
// without full marks counts 0) and the legend "得分率", and a card "失分难度构成" with the points lost on
// easy, medium and hard questions and the judgement text. It is filled from the statistics summary of
// the question analysis service and is as tall as its content (the list asks for the fitting height).
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "BarChartView.h"
#include "NSMutableAttributedString.h"
#include "RichTextLabel.h"
#include "UILabel.h"
#include "Value.h"

class ZBQuestionListHeaderView : public UIView {
public:
    static std::shared_ptr<ZBQuestionListHeaderView> create();

    void setupContent(const Value& summary);
    static std::shared_ptr<NSMutableAttributedString> titleLabelAttributedWith(const std::string& text);
    void updateConstraints() override;
    using UIView::updateConstraints;

    // What the chart shows for a summary: the type names (at most 4 characters), the rates and the
    // chart's height (40 per type + 40).
    struct ChartContent {
        std::vector<std::string> labels;
        std::vector<double> rates;
        CGFloat height = 40;
    };
    static ChartContent chartContent(const Value& summary);
    // realScore / score in single precision; 0 when that is not a finite number.
    static double rate(const Value& realScore, const Value& score);

    const std::shared_ptr<UIView>& topView();
    const std::shared_ptr<RichTextLabel>& topLalel();
    const std::shared_ptr<HorizontalBarChartView>& horizontalChartView();
    const std::shared_ptr<UIView>& legendView();
    const std::shared_ptr<UILabel>& gradeRateLabel();
    const std::shared_ptr<UIView>& bottomView();
    const std::shared_ptr<RichTextLabel>& bottomLabel();
    const std::shared_ptr<UILabel>& leftScoreLabel();
    const std::shared_ptr<UILabel>& centerScoreLabel();
    const std::shared_ptr<UILabel>& rightScoreLabel();
    const std::shared_ptr<UILabel>& conclusionLabel();
    CGFloat chartHeight() const { return chartHeight_; }

private:
    void setupSubViews();
    std::shared_ptr<UIView> makeCard();
    std::shared_ptr<UIView> makeLine();
    std::shared_ptr<UILabel> makeLabel(const std::string& text, CGFloat size, std::shared_ptr<UIColor> color);

    std::shared_ptr<UIView> topView_, topLine_, legendView_, purpleView_;
    std::shared_ptr<RichTextLabel> topLalel_, bottomLabel_;
    std::shared_ptr<HorizontalBarChartView> horizontalChartView_;
    std::shared_ptr<UILabel> gradeRateLabel_;
    std::shared_ptr<UIView> bottomView_, bottomLine_, leftLineView_, rightLineView_;
    std::shared_ptr<UILabel> leftTitleLabel_, centerTitleLabel_, rightTitleLabel_;
    std::shared_ptr<UILabel> leftScoreLabel_, centerScoreLabel_, rightScoreLabel_, conclusionLabel_;
    CGFloat chartHeight_ = 40;
};
