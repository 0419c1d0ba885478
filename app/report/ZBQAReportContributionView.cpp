/*
 * Compares a student's subjects in two halves of one card: a radar chart of the shares of the
 * grade beaten, and under it a bar chart of own scores beside the same group's averages.
 * renderViewWithViewModel decides whether the radar half appears and fills its chart, while
 * updateViewWithViewModel fills the bars and both comments. showsRadar_ carries that decision to
 * updateConstraints, which hangs the bar half under the dividing line or moves it to the top.
 * Accessors build the subviews on first use, so no order of creation has to be kept.
 */
#include "ZBQAReportContributionView.h"

#include <algorithm>

#include "BarChartView.h"
#include "ChartData.h"
#include "ConstraintMaker.h"
#include "NSNumberFormatter.h"
#include "RadarChartView.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBPalette.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAReportCardParts.h"
#include "ZBQAReportComment.h"
#include "ZBReportNumbers.h"

// updateViewWithViewModel puts this in front of the radar comment, and the closing line break
// starts the comment on a line of its own. The text speaks of a grey and a red polygon, so it has
// to follow the colours set in renderViewWithViewModel.
const char* const ZBQAReportContributionView::readingHint =
    "读图提示:\n雷达图中，灰色多边形表示“你的总成绩超过了年级中多少同学”，红色多边形表示“你的单科成绩超过了年"
    "级中多少同学”。整个图形越大，代表总成绩越优秀，多边形的角代表每一个科目，角越冒尖，代表这一学科越优秀。"
    "在"
    "某一科目上，红色角超过灰色角越多，代表该科目在自己的优势学科，在总成绩中是拉分学科；红色角小于灰色角越多"
    "，"
    "代表该科目在所有总成绩中越拖后腿。上下浮动5%以内属正常变化范围。\n";

namespace {

std::shared_ptr<UIImageView> legendImage(const char* name) {
    return UIImageView::create(UIImage::imageNamed(name));
}

std::shared_ptr<UILabel> titleLabel(const char* text) {
    return ZBQAReportCardParts::label(text, 14, ZBPalette::textTitle());
}

// The percent style multiplies by 100 itself, so a chart using this formatter must be given
// fractions: 0.5 reads as 50%, while 50 would come out a hundred times too large.
std::shared_ptr<NSNumberFormatter> wholePercent() {
    auto formatter = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent);
    formatter->setMaximumFractionDigits(0);
    return formatter;
}

}  // namespace

std::shared_ptr<ZBQAReportContributionView> ZBQAReportContributionView::create() {
    auto view = std::make_shared<ZBQAReportContributionView>();
    view->setupViews();
    return view;
}

ZBQAReportContributionView::ZBQAReportContributionView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

// These views come and go together. setupViews adds the list and renderViewWithViewModel removes
// or restores it, so a new view for the upper half belongs both here and in layOutRadarHalf; left
// out here, it would stay on the card when the others go.
std::vector<std::shared_ptr<UIView>> ZBQAReportContributionView::radarHalf() {
    return {lightRedBackgroundView(), totalRankLabel(), redBackgroundView(),
            singleRankLabel(),        radarChartView(), radarConclusionTitleLabel(),
            radarConclusionLabel(),   lineView()};
}

void ZBQAReportContributionView::setupViews() {
    for (const auto& view : radarHalf()) addSubview(view);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             purpleBackgroundView(), avgLabel(), yellowBackgroundView(), currentScoreLabel(), barChartView(),
             barConclusionTitleLabel(), barConclusionLabel()})
        addSubview(view);
    setNeedsUpdateConstraints();
}

// Vertically this half hangs from totalRankLabel, down to lineView, where the bar half takes over.
// It may run only while these views are on the card, since Auto Layout rejects a constraint
// between views without a common ancestor.
void ZBQAReportContributionView::layOutRadarHalf() {
    totalRankLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(45);
        // The label ends 10 right of centre and the red picture starts 35 right of it, which
        // leaves 25 between the two legends and more room for the longer left one.
        make.right().equalTo(shared(), Attribute::CenterX).offset(10);
    });
    lightRedBackgroundView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(totalRankLabel()).offset(1);
        make.right().equalTo(totalRankLabel(), Attribute::Left).offset(-8);
        make.width().height().equalTo(12.5);
    });
    redBackgroundView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(totalRankLabel()).offset(1);
        make.left().equalTo(shared(), Attribute::CenterX).offset(35);
        make.width().height().equalTo(12.5);
    });
    singleRankLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(totalRankLabel());
        make.left().equalTo(redBackgroundView(), Attribute::Right).offset(8);
    });
    radarChartView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(totalRankLabel(), Attribute::Bottom).offset(20);
        make.left().equalTo(10);
        make.right().equalTo(-10);
        make.height().equalTo(229);
    });
    radarConclusionTitleLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(radarChartView(), Attribute::Bottom).offset(24);
        make.centerX().equalTo(shared());
    });
    radarConclusionLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(radarConclusionTitleLabel(), Attribute::Bottom).offset(8);
        make.left().equalTo(14);
        make.right().equalTo(-14);
    });
    lineView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(radarConclusionLabel(), Attribute::Bottom).offset(30);
        make.left().equalTo(14);
        make.right().equalTo(-14);
        make.height().equalTo(0.5);
    });
}

// Constraint passes recur, hence remakeConstraints, which drops a view's earlier constraints
// first. Otherwise avgLabel could keep its tie to lineView next to a new one to the card's top.
void ZBQAReportContributionView::updateConstraints() {
    if (showsRadar_) layOutRadarHalf();
    avgLabel()->remakeConstraints([&](ConstraintMaker& make) {
        // Without the radar lineView is off the card and can't serve as an anchor, so this legend
        // takes the distance of 45 that the radar's legend has otherwise.
        if (showsRadar_)
            make.top().equalTo(lineView(), Attribute::Bottom).offset(23);
        else
            make.top().equalTo(45);
        make.right().equalTo(shared(), Attribute::CenterX).offset(-12.5);
    });
    purpleBackgroundView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avgLabel()).offset(1);
        make.right().equalTo(avgLabel(), Attribute::Left).offset(-8);
        make.width().height().equalTo(12.5);
    });
    yellowBackgroundView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avgLabel()).offset(1);
        make.left().equalTo(shared(), Attribute::CenterX).offset(12.5);
        make.width().height().equalTo(12.5);
    });
    currentScoreLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avgLabel());
        make.left().equalTo(yellowBackgroundView(), Attribute::Right).offset(8);
    });
    barChartView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avgLabel(), Attribute::Bottom).offset(20);
        make.left().equalTo(10);
        make.right().equalTo(-10);
        make.height().equalTo(142);
    });
    barConclusionTitleLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(barChartView(), Attribute::Bottom).offset(24);
        make.centerX().equalTo(shared());
    });
    barConclusionLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(barConclusionTitleLabel(), Attribute::Bottom).offset(8);
        make.left().equalTo(14);
        make.right().equalTo(-14);
        // The card's one bottom pin, which makes its height follow the text. From avgLabel down,
        // the fixed parts add 20 + 142 + 24 + 8 + 30 = 224 to the heights of the labels.
        make.bottom().equalTo(-30);
    });
    // UIKit expects the base call last, after the view's own constraints.
    UIView::updateConstraints();
}

void ZBQAReportContributionView::renderViewWithViewModel(const ZBQAAllReportViewModel& viewModel) {
    const auto& subjects = viewModel.subjects();
    // A polygon needs three corners to enclose an area; one subject would give a point and two a
    // line.
    showsRadar_ = subjects.size() >= 3;
    for (const auto& view : radarHalf()) {
        if (!showsRadar_)
            view->removeFromSuperview();
        else if (!view->superview())
            addSubview(view);
    }
    setNeedsUpdateConstraints();
    setNeedsLayout();
    // A hidden radar keeps its old data, which does not show: the render that brings it back also
    // refills it below.
    if (!showsRadar_) return;
    const double total = ZBReportNumbers::real(viewModel.totalGradeDefeatPercent());
    // The share is a fraction, so 0.5 is written as 50%. The chart entries take it unscaled,
    // because their axis runs from 0 to 1.
    totalRankLabel()->setText("总成绩击败率:" + ZBReportNumbers::roundedText(Value(total * 100)) + "%");
    std::vector<ChartDataEntry> totals, each;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        // The total repeats at each corner, which makes the grey shape an even polygon to hold the
        // red one against. With a total of 0.6 and shares of 0.7, 0.6 and 0.5, red sticks out at
        // the first corner, meets grey at the second and falls inside it at the third.
        totals.push_back({total, static_cast<int>(i)});
        const auto& shares = viewModel.subjectsGradeDefeatPercent();
        // A subject beyond the end of the shares counts as 0, which keeps one entry per subject in
        // both sets.
        each.push_back({i < shares.size() ? ZBReportNumbers::real(shares[i]) : 0, static_cast<int>(i)});
    }
    const auto grey = ZBPalette::textLight(), red = ZBPalette::brandRed();
    std::vector<std::shared_ptr<ChartDataSet>> sets;
    // The grey set's figures are drawn clear, since the same number would stand at each corner and
    // the legend already gives it.
    for (auto& [entries, label, color, valueColor] :
         {std::tuple{totals, "Set 1", grey, UIColor::clearColor()}, std::tuple{each, "Set 2", red, red}}) {
        auto set = std::make_shared<ChartDataSet>(entries, label);
        set->setColor(color);
        set->setFillColor(color);
        set->setDrawFilledEnabled(true);
        set->setFillAlpha(0.2);
        set->setLineWidth(2);
        set->setValueTextColor(valueColor);
        set->setValueFont(ZBQAReportCardParts::lightFont(8));
        set->setValueFormatter(wholePercent());
        sets.push_back(set);
    }
    radarChartView()->setData(std::make_shared<ChartData>(subjects, std::move(sets)));
}

void ZBQAReportContributionView::updateViewWithViewModel(const ZBQAAllReportViewModel& viewModel) {
    const auto& model = viewModel.model();
    const auto sameGroup = model ? model->sameGroupScore() : std::nullopt;
    // Past this return model is known to be present, which is why the comments below are read
    // through it without another test. With no group scores the bars and both comments stay
    // untouched.
    if (!sameGroup || sameGroup->empty()) return;
    const auto& subjects = viewModel.subjects();
    const auto& scores = viewModel.subjectsScore();
    std::vector<ChartDataEntry> group, own;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        // A list written for other subjects may be shorter; a subject without an entry draws 0.
        group.push_back(
            {i < sameGroup->size() ? ZBReportNumbers::real(Value((*sameGroup)[i])) : 0, static_cast<int>(i)});
        own.push_back({i < scores.size() ? ZBReportNumbers::real(scores[i]) : 0, static_cast<int>(i)});
    }
    std::vector<std::shared_ptr<ChartDataSet>> sets;
    // Both sets use the same subject indexes, so the two bars of a subject stand side by side.
    for (auto& [entries, label, color] : {std::tuple{group, "DataSet 1", ZBPalette::chartPurple()},
                                          std::tuple{own, "DataSet 2", ZBPalette::amber()}}) {
        auto set = std::make_shared<ChartDataSet>(entries, label);
        set->setColor(color);
        set->setBarSpace(0.3);
        set->setValueFormatter(ZBQAReportCardParts::valueFormatter(false));
        set->setValueTextColor(UIColor::clearColor());
        sets.push_back(set);
    }
    auto data = std::make_shared<ChartData>(subjects, std::move(sets));
    data->setValueFont(ZBQAReportCardParts::lightFont(10));
    barChartView()->setData(data);
    const auto& compareMe = model->subjectsCompareMeJudge();
    // The label belongs to the radar half but is filled even while that half is off the card, so
    // its text is in place if the radar returns. The reading hint goes in only together with a
    // comment.
    if (compareMe && !compareMe->empty())
        ZBQAReportComment::show(*radarConclusionLabel(), std::string(readingHint) + *compareMe);
    const auto& compareGroup = model->subjectsCompareGroupJudge();
    if (compareGroup && !compareGroup->empty()) ZBQAReportComment::show(*barConclusionLabel(), *compareGroup);
    setNeedsLayout();
}

// The members keep these views alive after renderViewWithViewModel takes them off the card, so the
// same objects, with their text and settings, can be added again later.
const std::shared_ptr<UIImageView>& ZBQAReportContributionView::lightRedBackgroundView() {
    if (!lightRedBackgroundView_) lightRedBackgroundView_ = legendImage("analyze_background_gray_red");
    return lightRedBackgroundView_;
}
const std::shared_ptr<UILabel>& ZBQAReportContributionView::totalRankLabel() {
    // Starts empty because the caption contains the percentage; renderViewWithViewModel writes
    // both, and only when the radar is shown.
    if (!totalRankLabel_) totalRankLabel_ = ZBQAReportCardParts::legendLabel("");
    return totalRankLabel_;
}
const std::shared_ptr<UIImageView>& ZBQAReportContributionView::redBackgroundView() {
    if (!redBackgroundView_) redBackgroundView_ = legendImage("analyze_background_red");
    return redBackgroundView_;
}
const std::shared_ptr<UILabel>& ZBQAReportContributionView::singleRankLabel() {
    if (!singleRankLabel_) singleRankLabel_ = ZBQAReportCardParts::legendLabel("单科击败率");
    return singleRankLabel_;
}
const std::shared_ptr<RadarChartView>& ZBQAReportContributionView::radarChartView() {
    if (!radarChartView_) {
        auto chart = std::make_shared<RadarChartView>();
        chart->setDescriptionText("");
        chart->setNoDataText("还暂没有数据哦！");
        chart->setWebLineWidth(0.125);
        chart->setInnerWebLineWidth(0.125);
        chart->setWebAlpha(1);
        chart->setUserInteractionEnabled(false);
        chart->setLegendEnabled(false);
        chart->xAxis().setLabelFont(UIFont::systemFontOfSize(9));
        chart->xAxis().setLabelTextColor(ZBPalette::textMedium());
        auto& values = chart->yAxis();
        // Fixed limits let the size of the shape carry meaning; an axis fitted to the data would
        // let a low result fill the web as well.
        values.setAxisMinValue(0);
        values.setAxisMaxValue(1);
        // Six forced labels over 0 to 1 make five equal steps, so the rings stand at 0.2, 0.4,
        // 0.6, 0.8 and 1.
        values.setLabelCount(6, true);
        values.setLabelFont(UIFont::systemFontOfSize(9));
        values.setLabelTextColor(UIColor::clearColor());
        values.setValueFormatter(wholePercent());
        radarChartView_ = chart;
    }
    return radarChartView_;
}
const std::shared_ptr<UILabel>& ZBQAReportContributionView::radarConclusionTitleLabel() {
    if (!radarConclusionTitleLabel_) radarConclusionTitleLabel_ = titleLabel("总成绩的学科贡献度");
    return radarConclusionTitleLabel_;
}
const std::shared_ptr<UILabel>& ZBQAReportContributionView::radarConclusionLabel() {
    if (!radarConclusionLabel_) radarConclusionLabel_ = ZBQAReportComment::makeLabel();
    return radarConclusionLabel_;
}
const std::shared_ptr<UIView>& ZBQAReportContributionView::lineView() {
    if (!lineView_) lineView_ = ZBQAReportCardParts::swatch(ZBPalette::separatorGrey());
    return lineView_;
}
const std::shared_ptr<UIView>& ZBQAReportContributionView::purpleBackgroundView() {
    // This swatch is the key to the bar chart, so it must keep the colour of the group's bars in
    // updateViewWithViewModel. The amber swatch is tied to the student's own bars in the same way.
    if (!purpleBackgroundView_) purpleBackgroundView_ = ZBQAReportCardParts::swatch(ZBPalette::chartPurple());
    return purpleBackgroundView_;
}
const std::shared_ptr<UILabel>& ZBQAReportContributionView::avgLabel() {
    if (!avgLabel_) avgLabel_ = ZBQAReportCardParts::legendLabel("同组平均分");
    return avgLabel_;
}
const std::shared_ptr<UIView>& ZBQAReportContributionView::yellowBackgroundView() {
    if (!yellowBackgroundView_) yellowBackgroundView_ = ZBQAReportCardParts::swatch(ZBPalette::amber());
    return yellowBackgroundView_;
}
const std::shared_ptr<UILabel>& ZBQAReportContributionView::currentScoreLabel() {
    if (!currentScoreLabel_) currentScoreLabel_ = ZBQAReportCardParts::legendLabel("本次分数");
    return currentScoreLabel_;
}
const std::shared_ptr<BarChartView>& ZBQAReportContributionView::barChartView() {
    if (!barChartView_) barChartView_ = ZBQAReportCardParts::barChart("还暂没有数据哦!", "");
    return barChartView_;
}
const std::shared_ptr<UILabel>& ZBQAReportContributionView::barConclusionTitleLabel() {
    if (!barConclusionTitleLabel_) barConclusionTitleLabel_ = titleLabel("同水平学生对比");
    return barConclusionTitleLabel_;
}
const std::shared_ptr<UILabel>& ZBQAReportContributionView::barConclusionLabel() {
    if (!barConclusionLabel_) barConclusionLabel_ = ZBQAReportComment::makeLabel();
    return barConclusionLabel_;
}
