/*
 * Builds a fixed set of example charts with made-in data: bars, grouped bars, horizontal bars, a
 * scrolling cubic line, a pie, a radar and a line graph fed by a data source. The chart builders
 * share one path: lists of numbers become entries, entries become styled data sets, the sets go
 * into a ChartData, and the view receives that. Labels, values and colours are matched by position
 * alone, so lists that belong together must keep the same length and order. Helpers hold the
 * common axis look, the formatters and the difficulty table that the pie and its legend both read.
 */
#include "ChartSamples.h"

#include <cmath>

#include "BarChartView.h"
#include "ChartData.h"
#include "LineChartView.h"
#include "LineGraphDotView.h"
#include "LineGraphView.h"
#include "NSNumberFormatter.h"
#include "PieChartView.h"
#include "RadarChartView.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UILabel.h"

namespace {

constexpr CGFloat kCardChartWidth = 331;
std::shared_ptr<UIColor> rgb(int r, int g, int b) {
    return UIColor::colorWithRGB(r, g, b);
}
// Lambdas rather than constants, so the colours are made when asked for and not during static
// initialisation, whose order across source files is not fixed.
const auto kPurple = [] { return rgb(155, 131, 213); };
const auto kYellow = [] { return rgb(247, 190, 56); };
const auto kAccent = [] { return rgb(238, 107, 82); };

// An empty suffix or a multiplier of 0 means "leave the style's own setting". A multiplier of 1 is
// therefore a real choice: it replaces the factor of 100 that the Percent style brings. The suffix
// is set for positive numbers only.
std::shared_ptr<NSNumberFormatter> formatter(NSNumberFormatterStyle style, int maxDigits,
                                             std::string suffix = "", double multiplier = 0) {
    auto f = std::make_shared<NSNumberFormatter>(style);
    f->setMaximumFractionDigits(maxDigits);
    if (!suffix.empty()) f->setPositiveSuffix(std::move(suffix));
    if (multiplier > 0) f->setMultiplier(multiplier);
    return f;
}

// Forwards to the public function further down, so the samples and outside callers get the same
// axis look from one place.
void styleAxis(ChartAxis& axis) {
    ChartSamples::styleReportAxis(axis);
}

// The common look of the report charts: no description, clear grid background, no legend.
void styleBarLine(BarLineChartViewBase& chart, const std::string& noData) {
    chart.setDescriptionText("");
    chart.setNoDataText(noData);
    chart.setGridBackgroundColor(UIColor::clearColor());
    chart.setLegendEnabled(false);
    styleAxis(chart.xAxis());
    styleAxis(chart.leftAxis());
    styleAxis(chart.rightAxis());
    chart.xAxis().setLabelPosition(ChartXAxisLabelPosition::Bottom);
}

// Each value's position becomes its category index, so by default value i belongs to label i of
// the ChartData it ends up in.
std::vector<ChartDataEntry> entries(const std::vector<double>& values, bool reversed = false) {
    std::vector<ChartDataEntry> out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        int index = static_cast<int>(reversed ? values.size() - 1 - i : i);
        out.push_back({values[i], index});
    }
    return out;
}

// The marker over the student's band: an accent pin.
std::shared_ptr<UIImage> markerImage() {
    // 14 by 18 points at scale 2 make a bitmap of 28 by 36 pixels. It is not opaque, so the area
    // around the pin stays transparent.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(14, 18), false, 2);
    CGContextRef c = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(c, kAccent());
    auto pin = UIBezierPath::bezierPathWithOvalInRect(CGRectMake(0, 0, 14, 14));
    // Starts a new subpath for the tip. Its base corners at y 11 lie inside the disc, about 5.7
    // from the centre at (7, 7) with radius 7, so disc and tip join without a gap and end in a
    // point at (7, 18).
    pin->moveToPoint(CGPointMake(3, 11));
    pin->addLineToPoint(CGPointMake(7, 18));
    pin->addLineToPoint(CGPointMake(11, 11));
    pin->closePath();
    pin->fill();
    CGContextSetFillColorWithColor(c, UIColor::whiteColor());
    // Centred on the disc (4 to 10 within 0 to 14) and filled after it, so it shows as a white
    // hole.
    UIBezierPath::bezierPathWithOvalInRect(CGRectMake(4, 4, 6, 6))->fill();
    // The image has to be taken before the context ends. Ending it also puts back whatever context
    // was current before.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// One bar per band of 20 points: 28 counts give labels from 0分 to 540分. The labels are derived
// from the number of counts, so adding a count extends both.
std::shared_ptr<UIView> scoreBands() {
    const std::vector<double> counts = {0,  2,  4,  1,  3,  9,  9,  8,  8,  14, 25, 29, 26, 31,
                                        27, 33, 43, 34, 41, 38, 23, 42, 23, 23, 22, 11, 4,  1};
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < counts.size(); ++i) labels.push_back(std::to_string(20 * i) + "分");
    auto set = std::make_shared<ChartDataSet>(entries(counts), "DataSet 1");
    set->setColor(kYellow());
    set->setBarSpace(0.2);
    set->setValueFont(UIFont::fontWithName("HelveticaNeue-Light", 10));
    // Hides the value labels by colour; drawValuesEnabled() stays true, and ChartDrawing::paint
    // passes over items whose only colour is a clear fill.
    set->setValueTextColor(UIColor::clearColor());
    set->setValueFormatter(formatter(NSNumberFormatterStyle::Percent, 0));
    set->setHighlightEnabled(false);
    auto chart = std::make_shared<BarChartView>(CGRectMake(0, 0, kCardChartWidth, 142));
    styleBarLine(*chart, "还暂没有数据哦!");
    chart->rightAxis().setEnabled(false);
    chart->leftAxis().setLabelCount(6);
    // A plain whole number with a suffix, so 30 reads 30人.
    chart->leftAxis().setValueFormatter(formatter(NSNumberFormatterStyle::NoStyle, 0, "人"));
    chart->leftAxis().setAxisMinValue(0);
    chart->leftAxis().setSpaceTop(0.15);
    chart->setData(std::make_shared<ChartData>(labels, std::vector{set}));
    chart->setMarkerImage(markerImage());
    // Entry 21 of data set 0 is the band labelled 420分, with a count of 42. The index is fixed, so
    // inserting bands before it would move the marker to another band.
    chart->highlightValue(21, 0);
    return chart;
}

// Two series over the same six subjects: entry i of both lists belongs to label i, so a subject
// has to be added to all three lists at the same place.
std::shared_ptr<UIView> progressBars() {
    std::vector<std::string> labels = {"总分", "数学", "化学", "英语", "语文", "物理"};
    std::vector<double> before = {84.94, 78.81, 82.71, 79.93, 87.92, 83.46};
    std::vector<double> now = {82.49, 67.61, 75.52, 75.52, 91.34, 84.93};
    std::vector<std::shared_ptr<ChartDataSet>> sets;
    // The order of this list decides the data set index. sets.empty() is true on the first pass
    // only, which gives the first series the name "DataSet 1" and the second "DataSet 2".
    for (auto [values, color] : {std::pair{before, kPurple()}, std::pair{now, kYellow()}}) {
        auto set = std::make_shared<ChartDataSet>(entries(values), sets.empty() ? "DataSet 1" : "DataSet 2");
        set->setColor(color);
        set->setBarSpace(0.3);
        set->setValueFont(UIFont::fontWithName("HelveticaNeue-Light", 10));
        set->setValueTextColor(UIColor::clearColor());
        set->setValueFormatter(formatter(NSNumberFormatterStyle::Decimal, 1));
        sets.push_back(set);
    }
    auto chart = std::make_shared<BarChartView>(CGRectMake(0, 0, kCardChartWidth, 142));
    styleBarLine(*chart, "还暂没有数据哦!");
    chart->xAxis().setSpaceBetweenLabels(2);
    chart->rightAxis().setEnabled(false);
    chart->leftAxis().setLabelCount(6);
    // The values already run up to 100, so "%" is added as plain text; the Percent style would
    // multiply by 100 and turn 80 into 8000%.
    chart->leftAxis().setValueFormatter(formatter(NSNumberFormatterStyle::NoStyle, 0, "%"));
    chart->leftAxis().setAxisMinValue(0);
    chart->leftAxis().setSpaceTop(0.15);
    chart->setData(std::make_shared<ChartData>(labels, sets));
    return chart;
}

// The values are shares from 0 to 1, so here the Percent style does the scaling: 0.42 reads 42%. A
// sixth question would go to the front of all three lists.
std::shared_ptr<UIView> lostPointBars() {
    // Drawn first entry at the bottom, so the lists run from the last question to the first.
    std::vector<std::string> labels = {"第5题", "第4题", "第3题", "第2题", "第1题"};
    std::vector<double> grade = {0.42, 0.55, 0.71, 0.86, 0.93};
    std::vector<double> mine = {0.30, 0.60, 1.00, 0.80, 1.00};
    // One formatter object serves both data sets and both axes, so changing it later would change
    // the labels of all of them.
    auto percent = formatter(NSNumberFormatterStyle::Percent, 0);
    std::vector<std::shared_ptr<ChartDataSet>> sets;
    for (auto [values, color] : {std::pair{grade, kPurple()}, std::pair{mine, kYellow()}}) {
        auto set = std::make_shared<ChartDataSet>(entries(values), "");
        set->setColor(color);
        set->setBarSpace(0.33);
        set->setValueFormatter(percent);
        sets.push_back(set);
    }
    auto data = std::make_shared<ChartData>(labels, sets);
    // With two series a question takes 2 + 0.667 bar slots. In a row of 40 points a slot is thus
    // about 15 points, and a bar that leaves 0.33 of it empty is about 10 points thick, before any
    // insets of the plot.
    data->setGroupSpace(0.667);
    // Set through the ChartData, so one call reaches both series; a set added to a different
    // ChartData would keep its own font.
    data->setValueFont(UIFont::systemFontOfSize(9));
    data->setValueTextColor(rgb(84, 66, 61));
    // 40 points for each question. The 5 repeats the number of labels by hand and has to change
    // with it.
    auto chart = std::make_shared<HorizontalBarChartView>(CGRectMake(0, 0, kCardChartWidth, 40 * 5));
    styleBarLine(*chart, "还暂没有数据哦！");
    chart->setMaxVisibleValueCount(1000);
    // Both axes stay enabled in this chart, so they get the same range and format and cannot
    // disagree. The maximum of 1.1 leaves room past a full bar: 1.00 ends at about 91 % of the
    // plot.
    for (ChartYAxis* axis : {&chart->leftAxis(), &chart->rightAxis()}) {
        axis->setAxisMinValue(0);
        axis->setAxisMaxValue(1.1);
        axis->setValueFormatter(percent);
    }
    chart->setData(data);
    return chart;
}

std::shared_ptr<UIView> competenceLine() {
    std::vector<std::string> dates;
    // Pads single digits, so month 3 ends in 03 and month 12 in 12. The loop must yield as many
    // labels as there are values below, twelve.
    for (int month = 1; month <= 12; ++month)
        dates.push_back("2024-" + std::string(month < 10 ? "0" : "") + std::to_string(month));
    std::vector<double> values = {62.5, 70.1, 66.4, 75.0, 81.3, 78.6, 84.2, 80.0, 86.9, 90.4, 85.2, 88.7};
    auto set = std::make_shared<ChartDataSet>(entries(values), "");
    set->setDrawCubicEnabled(true);
    set->setCubicIntensity(0.2);
    set->setColor(kAccent());
    set->setLineWidth(1.8);
    set->setCircleRadius(4);
    set->setCircleColor(kAccent());
    // White inside the accent circle makes each point look like a ring.
    set->setCircleHoleColor(UIColor::whiteColor());
    set->setDrawFilledEnabled(true);
    set->setFillColor(kAccent());
    set->setFillAlpha(0.2);
    // The axis starts at 0 but the area is filled down to -10, so its lower edge falls below the
    // visible range instead of on the axis line.
    set->setFillFormatter([] { return -10.0; });
    set->setDrawHorizontalHighlightIndicator(false);
    set->setValueFormatter(formatter(NSNumberFormatterStyle::NoStyle, 0, "%"));
    set->setValueFont(UIFont::systemFontOfSize(10));
    set->setValueTextColor(kAccent());
    auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, kCardChartWidth, 165));
    styleBarLine(*chart, "还暂没有数据！");
    chart->setMaxVisibleValueCount(1000);
    chart->xAxis().setLabelsToSkip(0);
    chart->leftAxis().setLabelCount(5);
    chart->leftAxis().setAxisMinValue(0);
    chart->leftAxis().setValueFormatter(formatter(NSNumberFormatterStyle::NoStyle, 0, "%"));
    chart->rightAxis().setEnabled(false);
    chart->setData(std::make_shared<ChartData>(dates, std::vector{set}));
    // Caps the visible range at 4 of the twelve months' positions; the rest is reached by moving
    // the view, which starts at the first month.
    chart->setVisibleXRangeMaximum(4);
    chart->moveViewToX(0);
    return chart;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The order here is the order of the pie's slices and of the legend rows.
const std::vector<std::pair<std::string, std::shared_ptr<UIColor>>>& difficulties() {
    static const std::vector<std::pair<std::string, std::shared_ptr<UIColor>>> grades = {
        {"容易", rgb(105, 193, 112)},
        {"较易", rgb(90, 196, 196)},
        {"中等", rgb(88, 189, 229)},
        {"较难", rgb(247, 190, 56)},
        {"困难", rgb(238, 107, 82)}};
    return grades;
}

std::shared_ptr<UIView> difficultyPie() {
    // Matched by position with the rows of difficulties(), so both need five elements. The sum is
    // 15, which makes the first slice 3/15, or 20 %.
    std::vector<double> counts = {3, 5, 4, 2, 1};
    std::vector<std::string> titles;
    std::vector<std::shared_ptr<UIColor>> colors;
    for (const auto& [title, color] : difficulties()) {
        titles.push_back(title);
        colors.push_back(color);
    }
    auto set = std::make_shared<ChartDataSet>(entries(counts), "");
    set->setColors(colors);
    set->setSelectionShift(0);
    set->setValueFont(UIFont::systemFontOfSize(9));
    set->setValueTextColor(UIColor::whiteColor());
    // With percent values switched on below, the chart formats numbers that are percentages
    // already, so the multiplier of 1 replaces the style's 100: a share of 5 in 15 reads 33.3%,
    // not 3333.3%.
    set->setValueFormatter(formatter(NSNumberFormatterStyle::Percent, 1, "", 1));
    auto chart = std::make_shared<PieChartView>(CGRectMake(0, 0, 180, 180));
    chart->setUsePercentValuesEnabled(true);
    chart->setRotationEnabled(false);
    chart->setNoDataText("没有有效数据");
    chart->setDrawHoleEnabled(true);
    chart->setHoleRadiusPercent(0.55);
    chart->setTransparentCircleRadiusPercent(0);
    chart->setDrawSliceTextEnabled(false);
    chart->setLegendEnabled(false);
    chart->setDescriptionText("");
    chart->setData(std::make_shared<ChartData>(titles, std::vector{set}));
    return chart;
}

std::shared_ptr<UIView> contributionRadar() {
    std::vector<std::string> subjects = {"数学", "化学", "英语", "语文", "物理"};
    // Parentheses, not braces: a count and a value, giving one equal share per subject. Equal
    // values on every spoke draw as a regular pentagon, a reference for the uneven second series.
    std::vector<double> total(subjects.size(), 0.8249);
    std::vector<double> each = {0.6761, 0.7552, 0.7552, 0.9134, 0.8493};
    auto percent = formatter(NSNumberFormatterStyle::Percent, 0);
    std::vector<std::shared_ptr<ChartDataSet>> sets;
    // All tuples in a braced list must deduce to the same type, so a new row needs the same three
    // kinds of element. The flat series gets clear value labels, since it would show the same
    // number at each of the five corners.
    for (auto [values, color, valueColor] : {std::tuple{total, rgb(191, 178, 176), UIColor::clearColor()},
                                             std::tuple{each, kAccent(), kAccent()}}) {
        auto set = std::make_shared<ChartDataSet>(entries(values), sets.empty() ? "Set 1" : "Set 2");
        set->setColor(color);
        set->setFillColor(color);
        set->setDrawFilledEnabled(true);
        set->setFillAlpha(0.2);
        set->setLineWidth(2);
        set->setValueTextColor(valueColor);
        set->setValueFont(UIFont::fontWithName("HelveticaNeue-Light", 8));
        set->setValueFormatter(percent);
        sets.push_back(set);
    }
    auto chart = std::make_shared<RadarChartView>(CGRectMake(0, 0, kCardChartWidth, 229));
    chart->setDescriptionText("");
    chart->setNoDataText("还暂没有数据哦！");
    chart->setWebLineWidth(0.125);
    chart->setInnerWebLineWidth(0.125);
    chart->setWebAlpha(1);
    chart->setLegendEnabled(false);
    chart->xAxis().setLabelFont(UIFont::systemFontOfSize(9));
    chart->xAxis().setLabelTextColor(rgb(118, 104, 100));
    chart->yAxis().setAxisMinValue(0);
    chart->yAxis().setAxisMaxValue(1);
    // Six labels from 0 to 1 make five steps of 0.2. Their text is clear, so the scale's numbers
    // are not seen.
    chart->yAxis().setLabelCount(6, true);
    chart->yAxis().setLabelFont(UIFont::systemFontOfSize(9));
    chart->yAxis().setLabelTextColor(UIColor::clearColor());
    chart->yAxis().setValueFormatter(percent);
    chart->setData(std::make_shared<ChartData>(subjects, sets));
    return chart;
}

// A score dot as the score tab draws it: a filled disc in an accent ring with its share above it.
class SampleTrendDot : public LineGraphDotView {
public:
    // The value is a share: 0.8533 is scaled to 85.33 and reads 85.3%. The sign is appended by
    // hand because the Decimal style neither scales nor adds one. The superview test lets this run
    // again for a new value without adding the label twice.
    void setAbsoluteValue(double value) override {
        LineGraphDotView::setAbsoluteValue(value);
        NSNumberFormatter oneDigit(NSNumberFormatterStyle::Decimal);
        oneDigit.setMaximumFractionDigits(1);
        label_->setText(oneDigit.stringFromNumber(static_cast<float>(value * 100)) + "%");
        label_->setFont(UIFont::systemFontOfSize(11));
        label_->setTextAlignment(NSTextAlignmentCenter);
        if (!label_->superview()) addSubview(label_);
    }
    void setValueTextColor(const std::shared_ptr<UIColor>& color) override { label_->setTextColor(color); }
    void layoutSubviews() override {
        LineGraphDotView::layoutSubviews();
        CGFloat width = 60;
        // The label is wider than the dot and centred over it: at a dot width of 12.5, x is (12.5
        // - 60) / 2 = -23.75. From y -32 with height 27 it ends 5 points above the dot. It lies
        // outside the dot's bounds, so a dot that clips its subviews would hide it.
        label_->setFrame(CGRectMake((bounds().size.width - width) / 2, -32, width, 27));
    }
    void drawRect(const CGRect& rect) override {
        LineGraphDotView::drawRect(rect);
        CGContextSetStrokeColorWithColor(UIGraphicsGetCurrentContext(), kAccent());
        CGRect b = bounds();
        // A stroke straddles its path, so a 2.5-wide line inset by 1.25 just touches the left and
        // right edges without being cut off; the inset of 1.5 at top and bottom leaves a further
        // 0.25. It is drawn after the base class, on top of the disc.
        auto ring = UIBezierPath::bezierPathWithOvalInRect(
            CGRectMake(b.origin.x + 1.25, b.origin.y + 1.5, b.size.width - 2.5, b.size.height - 3));
        ring->setLineWidth(2.5);
        ring->stroke();
    }

private:
    // Made together with the dot, so the text colour and the layout can be set before the first
    // value arrives.
    std::shared_ptr<UILabel> label_ = std::make_shared<UILabel>();
};

// Both answers come from the one list, so the count and the valid indices, 0 to 8 here, cannot
// drift apart. The lookup does not check its index.
struct TrendSource : LineGraphDataSource {
    // Seven exams between their end copies.
    std::vector<double> values = {0.62, 0.62, 0.70, 0.55, 0.81, 0.77, 0.85, 0.8533, 0.8533};
    int numberOfPointsInLineGraph(LineGraphView&) override { return static_cast<int>(values.size()); }
    double valueForPointAtIndex(LineGraphView&, int index) override {
        return values[static_cast<std::size_t>(index)];
    }
};

ChartSamples::Sample scoreTrend() {
    auto source = std::make_shared<TrendSource>();
    auto graph = std::make_shared<LineGraphView>(CGRectMake(0, 0, 375 + 50, 150));
    graph->setDataSource(source);
    graph->setDotMaker([] { return std::make_shared<SampleTrendDot>(); });
    graph->setEnableTouchReport(true);
    graph->setSizePoint(12.5);
    graph->setEnableBezierCurve(true);
    graph->setColorLine(kAccent());
    graph->setWidthLine(2.5);
    graph->setAnimationGraphEntranceTime(1.0);
    graph->setColorBottom(rgb(252, 195, 184));
    // Both stops are white; only the alpha changes, from opaque at 0 to fully transparent at 1.
    graph->setGradientBottom({{0, UIColor::colorWithWhite(1, 1)}, {1, UIColor::colorWithWhite(1, 0)}});
    graph->setColorTop(UIColor::clearColor());
    // Comes after the source, the dot maker and the look are in place, so the graph is built with
    // all of them.
    graph->reloadGraph();
    // The sample holds the source as well as the view, so the source lives at least as long as the
    // sample does.
    return {"line-graph", "成绩趋势", graph, source};
}

}  // namespace

namespace ChartSamples {

// Each call builds new views, so two callers do not share any. The last field is null for the
// charts that received their data through setData; only the line graph asks an outside source for
// its values.
std::vector<Sample> all() {
    return {
        {"bar", "分数段分布", scoreBands(), nullptr},
        {"grouped-bar", "进退步", progressBars(), nullptr},
        {"horizontal-bar", "失分题目", lostPointBars(), nullptr},
        {"cubic-line", "能力走势", competenceLine(), nullptr},
        {"pie", "难度占比", difficultyPie(), nullptr},
        {"radar", "学科贡献度", contributionRadar(), nullptr},
        scoreTrend(),
    };
}

// Reads the same table as the pie and swaps each pair to colour first, so row i describes slice i.
std::vector<std::pair<std::shared_ptr<UIColor>, std::string>> pieLegend() {
    std::vector<std::pair<std::shared_ptr<UIColor>, std::string>> rows;
    for (const auto& [title, color] : difficulties()) rows.push_back({color, title});
    return rows;
}

// Sets colours, font and line widths only. Range, label count and formatter stay with the caller.
void styleReportAxis(ChartAxis& axis) {
    axis.setLabelFont(UIFont::systemFontOfSize(9));
    axis.setLabelTextColor(rgb(118, 104, 100));
    axis.setGridColor(rgb(230, 230, 230));
    axis.setGridLineWidth(0.5);
    axis.setAxisLineColor(rgb(217, 217, 217));
    axis.setAxisLineWidth(1);
}

// Positions that fit the cubic line's twelve months and visible range of 4: the last stop, 7,
// reaches 7 + 4 = 11, the index of the last month. A change to either number there calls for new
// stops here.
std::vector<int> cubicPageStops() {
    return {0, 5, 7};
}

}  // namespace ChartSamples
