/*
 * Shows the grade's students per score band as a bar chart with the student's band highlighted,
 * together with three totals and a level text. setUpViews pins everything but the marker image;
 * the first render that has bands adds the marker beside the student's total. Each such render
 * replaces the totals, the chart data and the highlight in one go. The same image marks the
 * student's total and the highlighted bar, which links the two.
 */
#include "ZBQAReportLevelView.h"

#include <cstdio>
#include <cstdlib>

#include "BarChartView.h"
#include "ChartData.h"
#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBPalette.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAReportCardParts.h"
#include "ZBQAReportComment.h"
#include "ZBReportNumbers.h"

namespace {

const char* const kMarkerImage = "analyze_icon_marko_default";

}  // namespace

// The constraints refer to shared(), so they are made after make_shared has returned and not in
// the constructor.
std::shared_ptr<ZBQAReportLevelView> ZBQAReportLevelView::create() {
    auto view = std::make_shared<ZBQAReportLevelView>();
    view->setUpViews();
    return view;
}

ZBQAReportLevelView::ZBQAReportLevelView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

void ZBQAReportLevelView::setUpViews() {
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             mineScoreLabel(), barChartView(), gradeMaxScoreLabel(), classMaxScoreLabel(), judgeLabel()})
        addSubview(view);
    // From here a vertical chain runs from 45 below the top edge down to the judge label, 32 above
    // the bottom edge, so the card's height follows from its texts and the 142-high chart.
    mineScoreLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(shared());
        make.top().equalTo(45);
    });
    barChartView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(10);
        make.right().equalTo(-10);
        make.top().equalTo(mineScoreLabel(), Attribute::Bottom).offset(20);
        make.height().equalTo(142);
    });
    gradeMaxScoreLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(14);
        make.top().equalTo(barChartView(), Attribute::Bottom).offset(24);
    });
    classMaxScoreLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(gradeMaxScoreLabel(), Attribute::Right).offset(30);
        make.top().equalTo(gradeMaxScoreLabel());
    });
    judgeLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(gradeMaxScoreLabel(), Attribute::Bottom).offset(3);
        make.left().equalTo(14);
        make.right().equalTo(-14);
        make.bottom().equalTo(-32);
    });
}

// The number is printed with one decimal first, so 434 becomes "434.0" and then loses its ".0",
// while 99.96 rounds to "100.0" and shows as 100. The search runs over title and number together,
// so a title must not contain ".0" itself. Each pass shortens the text, so the loop ends.
std::string ZBQAReportLevelView::scoreText(const std::string& title, const Value& score) {
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", static_cast<double>(ZBReportNumbers::single(score)));
    std::string text = title + number;
    for (std::size_t at; (at = text.find(".0")) != std::string::npos;) text.erase(at, 2);
    return text;
}

// strtoll stops at the first character that doesn't belong to the integer: "37人" counts 37 and
// "12.7" counts 12.
double ZBQAReportLevelView::bandCount(const std::string& band) {
    return static_cast<double>(std::strtoll(band.c_str(), nullptr, 10));
}

void ZBQAReportLevelView::renderViewWithViewModel(const ZBQAAllReportViewModel& viewModel) {
    const auto& model = viewModel.model();
    const auto bands = model ? model->groupsStudentNum() : std::nullopt;
    // Returning before the first change keeps the previous picture whole. Below this line the
    // model is known to be present, because bands can only come from one.
    if (!bands || bands->empty()) return;
    // The marker joins the card here and not in setUpViews, so an unfilled card has no marker next
    // to an empty label. The superview test keeps later renders from adding and constraining it
    // again.
    if (!markerImageView()->superview()) {
        addSubview(markerImageView());
        markerImageView()->makeConstraints([&](ConstraintMaker& make) {
            make.right().equalTo(mineScoreLabel(), Attribute::Left).offset(-10);
            make.top().equalTo(mineScoreLabel()).offset(2);
        });
    }
    mineScoreLabel()->setText(scoreText("你的成绩:", viewModel.examTotalScore()));
    gradeMaxScoreLabel()->setText(scoreText("年级最高分:", model->gradeMaxScore()));
    classMaxScoreLabel()->setText(scoreText("班级最高分:", model->classMaxScore()));
    std::vector<std::string> labels;
    std::vector<ChartDataEntry> entries;
    // Each label is the lower bound of its band: index 0 gives 0分, index 3 gives 60分. The entry
    // carries the same index, and highlightValue below selects the bar by it.
    for (std::size_t i = 0; i < bands->size(); ++i) {
        labels.push_back(std::to_string(20 * i) + "分");
        entries.push_back({bandCount((*bands)[i]), static_cast<int>(i)});
    }
    auto set = std::make_shared<ChartDataSet>(std::move(entries), "DataSet 1");
    set->setColor(ZBPalette::amber());
    set->setBarSpace(0.2);
    set->setValueFont(ZBQAReportCardParts::lightFont(10));
    set->setValueFormatter(ZBQAReportCardParts::valueFormatter(true));
    // The counts are formatted but drawn in a clear colour, so no numbers show at the bars.
    set->setValueTextColor(UIColor::clearColor());
    set->setHighlightEnabled(false);
    const auto& chart = barChartView();
    chart->setData(std::make_shared<ChartData>(std::move(labels), std::vector{set}));
    // A highlight left from an earlier render could otherwise mark a bar of the new data, as the
    // next step sets one only for a valid index.
    chart->clearHighlight();
    // With 5 bands, 0 to 4 are accepted while -1 and 5 mark nothing. The range is tested before
    // the cast, so the int is a valid entry index; a fraction is cut, 2.7 to 2.
    const auto band = ZBReportNumbers::real(model->groupIndex());
    if (band >= 0 && band < static_cast<double>(bands->size()))
        chart->highlightValue(static_cast<int>(band), 0);
    const auto& level = model->totalScoreLevel();
    // An absent or empty level leaves the earlier text in place.
    if (level && !level->empty()) ZBQAReportComment::show(*judgeLabel(), *level);
    setNeedsLayout();
}

const std::shared_ptr<UILabel>& ZBQAReportLevelView::mineScoreLabel() {
    if (!mineScoreLabel_) mineScoreLabel_ = ZBQAReportCardParts::legendLabel("");
    return mineScoreLabel_;
}

const std::shared_ptr<UIImageView>& ZBQAReportLevelView::markerImageView() {
    if (!markerImageView_) markerImageView_ = UIImageView::create(UIImage::imageNamed(kMarkerImage));
    return markerImageView_;
}

const std::shared_ptr<BarChartView>& ZBQAReportLevelView::barChartView() {
    if (!barChartView_) {
        barChartView_ = ZBQAReportCardParts::barChart("还暂没有数据哦!", "人");
        barChartView_->setMarkerImage(UIImage::imageNamed(kMarkerImage));
    }
    return barChartView_;
}

const std::shared_ptr<UILabel>& ZBQAReportLevelView::gradeMaxScoreLabel() {
    if (!gradeMaxScoreLabel_) gradeMaxScoreLabel_ = ZBQAReportCardParts::legendLabel("");
    return gradeMaxScoreLabel_;
}

const std::shared_ptr<UILabel>& ZBQAReportLevelView::classMaxScoreLabel() {
    if (!classMaxScoreLabel_) classMaxScoreLabel_ = ZBQAReportCardParts::legendLabel("");
    return classMaxScoreLabel_;
}

const std::shared_ptr<UILabel>& ZBQAReportLevelView::judgeLabel() {
    if (!judgeLabel_) judgeLabel_ = ZBQAReportComment::makeLabel();
    return judgeLabel_;
}
