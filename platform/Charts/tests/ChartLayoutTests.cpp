// The pure layout step of each chart kind, read from its ChartDrawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "BarChartView.h"
#include "ChartData.h"
#include "ChartSamples.h"
#include "Dispatch.h"
#include "LineChartView.h"
#include "NSNumberFormatter.h"
#include "PieChartView.h"
#include "RadarChartView.h"
#include "ScreenDriver.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {

using Kind = ChartItemKind;

// Each value becomes an entry whose x index is its position in the list, so {10, 20} gives x 0 and
// x 1. A null colour leaves the set with the colours it starts with.
std::shared_ptr<ChartDataSet> setOf(std::vector<double> values, std::shared_ptr<UIColor> color = nullptr) {
    std::vector<ChartDataEntry> entries;
    for (std::size_t i = 0; i < values.size(); ++i) entries.push_back({values[i], static_cast<int>(i)});
    auto set = std::make_shared<ChartDataSet>(entries, "");
    if (color) set->setColor(color);
    return set;
}

// The names count from zero, "L0" to "L(n-1)", which lets a test find the label of x index 1 by
// the text "L1".
std::vector<std::string> labels(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("L" + std::to_string(i));
    return out;
}

// Only the positive suffix is set. Zero counts as positive here, which is why the tests can expect
// texts such as "0人".
std::shared_ptr<NSNumberFormatter> suffixed(const std::string& suffix) {
    auto f = std::make_shared<NSNumberFormatter>();
    f->setPositiveSuffix(suffix);
    return f;
}

// The items of a kind are pointers into the drawing's own list: a drawing that is a temporary would
// leave them dangling, so only a drawing that outlives them hands them out.
template <class Drawing>
concept HandsOutItems = requires(Drawing&& d) {
    std::forward<Drawing>(d).itemsOfKind(Kind::Bar);
};
// The first line proves that a named drawing, const or not, still hands out its items. The second
// needs both forms as well: a const temporary could otherwise bind to a const overload and get
// through.
static_assert(HandsOutItems<const ChartDrawing&> && HandsOutItems<ChartDrawing&>);
static_assert(!HandsOutItems<ChartDrawing> && !HandsOutItems<const ChartDrawing>);

// The pointers belong to the drawing, so they stay valid while it lives, even when the returned
// vector is itself a temporary. The tests rely on the order: the bars of set 0 by x index, then
// those of set 1.
std::vector<const ChartItem*> bars(const ChartDrawing& d) {
    return d.itemsOfKind(Kind::Bar);
}

// The grid background's frame serves as the plot area against which the tests measure bars, lines
// and labels. With no such item, at(0) throws and the test fails there instead of reading a bad
// pointer.
CGRect contentOf(const ChartDrawing& d) {
    return d.itemsOfKind(Kind::GridBackground).at(0)->frame;
}

}  // namespace

// Expected positions are computed from the plot area the chart itself reports, not from the view's
// 300 by 200, so the room taken by the axis labels does not have to be known here.
TEST(ChartLayout, BarsFillTheirSlotLessTheBarSpaceFromTheBase) {
    auto chart = std::make_shared<BarChartView>(CGRectMake(0, 0, 300, 200));
    auto set = setOf({10, 20, 40, 0});
    set->setBarSpace(0.2);
    chart->leftAxis().setAxisMinValue(0);
    chart->leftAxis().setSpaceTop(0.15);
    chart->leftAxis().setValueFormatter(suffixed("人"));
    // With the right axis off, the value labels found below can only come from the left axis,
    // whose formatter adds the suffix.
    chart->rightAxis().setEnabled(false);
    chart->setData(std::make_shared<ChartData>(labels(4), std::vector{set}));
    ChartDrawing d = chart->layoutDrawing();
    CGRect c = contentOf(d);
    auto b = bars(d);
    ASSERT_EQ(b.size(), 4u);
    // Four entries and a single set with no neighbours to share with: each entry owns a quarter of
    // the plot's width. A bar space of 0.2 takes 20 % of that slot, half on each side, so the bar
    // keeps 80 % and stays centred.
    double slot = c.size.width / 4;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(b[i]->frame.size.width, slot * 0.8, 0.01) << i;
        EXPECT_NEAR(CGRectGetMidX(b[i]->frame), c.origin.x + slot * (i + 0.5), 0.01) << i;
        EXPECT_NEAR(CGRectGetMaxY(b[i]->frame), CGRectGetMaxY(c), 0.01) << "bars stand on the base line";
    }
    // 15 % free above 40: the axis ends at 46.
    EXPECT_NEAR(b[2]->frame.origin.y, c.origin.y + c.size.height * 6 / 46, 0.01);
    // Heights are proportional to values only because the axis starts at 0: 20 takes 20/46 of the
    // plot and 40 takes 40/46, exactly twice as much.
    EXPECT_NEAR(b[1]->frame.size.height * 2, b[2]->frame.size.height, 0.01);
    // A zero value still yields a bar item, with no height. Indices into the list therefore keep
    // matching the entries, and the count of 4 above holds.
    EXPECT_EQ(b[3]->frame.size.height, 0);
    // The list mixes the texts of the value axis and the category axis, so the loop looks for "0人"
    // and "L0" in the same place.
    std::vector<std::string> axis = d.textsOfKind(Kind::AxisLabel);
    for (const char* text : {"0人", "10人", "20人", "30人", "40人", "L0", "L3"}) {
        EXPECT_NE(std::find(axis.begin(), axis.end(), text), axis.end()) << text;
    }
    // Labels go up in steps of 10; the next one, 50, would lie beyond the axis end at 46.
    EXPECT_EQ(std::find(axis.begin(), axis.end(), "50人"), axis.end()) << "no label past the axis' end";
}

TEST(ChartLayout, GroupedBarsStandSideBySideInSetOrderWithGroupSpace) {
    auto chart = std::make_shared<BarChartView>(CGRectMake(0, 0, 400, 200));
    auto first = setOf({5, 6, 7}, UIColor::redColor());
    auto second = setOf({1, 2, 3}, UIColor::blueColor());
    first->setBarSpace(0.3);
    second->setBarSpace(0.3);
    auto data = std::make_shared<ChartData>(labels(3), std::vector{first, second});
    // Group space is measured in bar slots: 1.0 adds the width of one whole slot to each group,
    // split evenly before and after its bars.
    data->setGroupSpace(1.0);
    chart->setData(data);
    ChartDrawing d = chart->layoutDrawing();
    CGRect c = contentOf(d);
    auto b = bars(d);
    ASSERT_EQ(b.size(), 6u);
    // Three groups of 2 + 1 slots make nine units across the plot.
    double unit = c.size.width / (3 * 3.0);  // each group: two bar slots and one slot of space
    // Group 1: the red bar's slot starts after group 0 and half the group space.
    const ChartItem* red1 = b[1];
    // The three bars of set 0 come first, so set 1 at x index 1 is item 3 + 1.
    const ChartItem* blue1 = b[4];
    EXPECT_EQ(red1->xIndex, 1);
    EXPECT_EQ(blue1->dataSet, 1);
    // Counted in units from the plot's left edge: group 0 takes 3, half the group space 0.5 and
    // half the bar space 0.15, so the red bar begins at 3.65.
    EXPECT_NEAR(red1->frame.origin.x, c.origin.x + unit * (3 + 0.5 + 0.15), 0.01);
    // Both sets have the same bar space, so the left edges of two neighbouring bars lie exactly
    // one slot apart.
    EXPECT_NEAR(blue1->frame.origin.x, red1->frame.origin.x + unit, 0.01);
    EXPECT_NEAR(red1->frame.size.width, unit * 0.7, 0.01);
    // The category label sits under the middle of its group.
    for (const ChartItem* label : d.itemsOfKind(Kind::AxisLabel)) {
        if (label->text == "L1") {
            // In units, the red bar starts at 3.65; adding 1 and taking off 0.15 gives 4.5, the
            // middle of group 1, which runs from 3 to 6. The wider tolerance of half a point is
            // for the label's frame.
            EXPECT_NEAR(CGRectGetMidX(label->frame), red1->frame.origin.x + unit - 0.15 * unit, 0.5);
        }
    }
}

TEST(ChartLayout, HorizontalBarsPutTheFirstEntryAtTheBottomWithValueAxesTopAndBottom) {
    auto chart = std::make_shared<HorizontalBarChartView>(CGRectMake(0, 0, 300, 200));
    auto percent = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent);
    // Both value axes get the same range and formatter, so the text "100%" should turn up once on
    // each side of the plot.
    for (ChartYAxis* axis : {&chart->leftAxis(), &chart->rightAxis()}) {
        axis->setAxisMinValue(0);
        // A maximum of 1.1 leaves room past 100 %: the bar for 0.8 covers 0.8 / 1.1, about 73 % of
        // the plot's width.
        axis->setAxisMaxValue(1.1);
        axis->setValueFormatter(percent);
    }
    auto set = setOf({0.8, 0.5});
    set->setValueFormatter(percent);
    chart->setData(std::make_shared<ChartData>(labels(2), std::vector{set}));
    ChartDrawing d = chart->layoutDrawing();
    CGRect c = contentOf(d);
    auto b = bars(d);
    ASSERT_EQ(b.size(), 2u);
    // y grows downwards, so the larger y is the lower bar.
    EXPECT_GT(b[0]->frame.origin.y, b[1]->frame.origin.y) << "first entry lowest";
    EXPECT_NEAR(b[0]->frame.origin.x, c.origin.x, 0.01);
    EXPECT_NEAR(b[0]->frame.size.width, c.size.width * 0.8 / 1.1, 0.01);
    int above = 0, below = 0;
    for (const ChartItem* label : d.itemsOfKind(Kind::AxisLabel)) {
        // A label whose top lies above the plot's top edge counts as above; any other "100%"
        // counts as below. Two labels on the same side would make one counter 2 and the other 0,
        // failing both checks.
        if (label->text == "100%") (label->frame.origin.y < c.origin.y ? above : below)++;
    }
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    // Value labels come in entry order, although the bars are stacked from the bottom up.
    EXPECT_EQ(d.textsOfKind(Kind::ValueLabel), (std::vector<std::string>{"80%", "50%"}));
}

TEST(ChartLayout, ValueAxisLabelsStandOnStepsTheirTextsCanTellApart) {
    auto digits = [](int most, const std::string& suffix = "") {
        auto f = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Decimal);
        f->setMaximumFractionDigits(most);
        f->setPositiveSuffix(suffix);
        return f;
    };
    // A case describes one axis and one data range. The values low and high are the data's
    // extremes, while whole tells the axis that the data holds whole numbers only, which rules out
    // fractional steps.
    struct Case {
        const char* what;
        std::shared_ptr<NSNumberFormatter> formatter;
        int labelCount;
        double spaceTop;
        double low, high;
        bool whole;
        std::vector<std::string> expected;
        // When true, the axis minimum is left unset and the axis has to find its own lower end
        // from the data.
        bool freeMinimum = false;
    };
    // Two things widen the step: whole data and a formatter with few digits. Whole data up to 10
    // gets 0, 5, 10, because steps of 2.5 would fall between counts. Shares up to 0.1 with one
    // shown digit get only 0 and 0.1, since anything between would repeat a text. Data that is all
    // zero still needs two different labels, 0 and 1, so that the range has a height.
    const Case cases[] = {
        // Counts of 2 at most: half steps would read "0 0 1 2 2" through a whole-number formatter.
        {"small counts, whole formatter", digits(0), 5, 0.2, 0, 2, true, {"0", "1", "2"}},
        {"small counts, plain labels", nullptr, 5, 0.2, 0, 2, true, {"0", "1", "2"}},
        {"counts whose round step is 2.5", nullptr, 5, 0.2, 0, 10, true, {"0", "5", "10"}},
        {"fractional data keeps its half steps", nullptr, 5, 0.2, 0, 2, false, {"0", "0.5", "1", "1.5", "2"}},
        {"shares finer than the shown digit", digits(1, "%"), 6, 0.15, 0, 0.1, false, {"0%", "0.1%"}},
        {"shares of whole tenths", digits(1, "%"), 6, 0.15, 0, 0.3, false, {"0%", "0.1%", "0.2%", "0.3%"}},
        {"percent style, tiny shares",
         std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent),
         6,
         0.15,
         0,
         0.004,
         false,
         {"0%", "1%"}},
        {"zeros only", nullptr, 6, 0.15, 0, 0, true, {"0", "1"}},
        {"zeros only, one-digit percent labels", digits(1, "%"), 6, 0.15, 0, 0, true, {"0%", "1%"}},
        {"zeros only, free minimum", nullptr, 6, 0.15, 0, 0, true, {"0", "1"}, true},
        {"a fraction below the first whole step", digits(0), 5, 0.1, 0.3, 0.4, false, {"0", "1"}, true},
        {"scores keep their usual steps", nullptr, 6, 0.15, 0, 86, true, {"0", "20", "40", "60", "80"}},
    };
    for (const Case& c : cases) {
        ChartYAxis axis;
        axis.setLabelCount(c.labelCount);
        axis.setSpaceTop(c.spaceTop);
        if (!c.freeMinimum) axis.setAxisMinValue(0);
        axis.setValueFormatter(c.formatter);
        // The axis is asked directly, with no chart around it, so each case depends on nothing but
        // the settings made just above.
        ChartYAxis::Range range = axis.rangeForData(c.low, c.high, c.whole);
        std::vector<std::string> texts;
        // The text depends on the range as well as on the value, and goes through the axis so that
        // cases with a null formatter get their plain labels the same way as the others.
        for (double v : range.labels) texts.push_back(axis.labelText(range, v));
        EXPECT_EQ(texts, c.expected) << c.what;
        // This has to be an ASSERT and to come before the next two lines: front() and back() of an
        // empty vector are undefined.
        ASSERT_FALSE(range.labels.empty()) << c.what;
        // The range must enclose the labels as well as the data. For data from 0.3 to 0.4 labelled
        // 0 and 1, it has to reach down to 0 and up to 1, or a label would stand off the axis.
        EXPECT_LE(range.minimum, std::min(c.low, range.labels.front())) << c.what;
        EXPECT_GE(range.maximum, std::max(c.high, range.labels.back())) << c.what;
    }

    // The bar chart tells whole data from its values.
    auto chart = std::make_shared<BarChartView>(CGRectMake(0, 0, 300, 200));
    chart->leftAxis().setLabelCount(5);
    chart->leftAxis().setAxisMinValue(0);
    // With the right axis and the x axis off, the AxisLabel texts are exactly those of the left
    // axis and can be compared as a whole list.
    chart->rightAxis().setEnabled(false);
    chart->xAxis().setEnabled(false);
    // The same chart gets new data on each call, so the second result also shows that nothing of
    // the first data's steps is kept.
    auto axisTexts = [&](std::vector<double> values) {
        chart->setData(std::make_shared<ChartData>(labels(3), std::vector{setOf(std::move(values))}));
        return chart->layoutDrawing().textsOfKind(Kind::AxisLabel);
    };
    EXPECT_EQ(axisTexts({2, 1, 0}), (std::vector<std::string>{"0", "1", "2"}));
    // A single fractional value is enough to bring the half steps back: 1.5 among whole numbers
    // gives labels at 0.5 and 1.5.
    EXPECT_EQ(axisTexts({1.5, 1, 0}), (std::vector<std::string>{"0", "0.5", "1", "1.5"}));
}

TEST(ChartLayout, ALegendThatDrawsNothingStillKeepsItsRoomBelowTheAxisLabels) {
    // The lowest axis label's bottom, against the chart's bottom edge, with no legend, with one
    // invisible entry (a clear swatch and no label: what screens set to hide the chart's own legend) and
    // with a visible one.
    auto lowestLabelBottom = [](const std::function<void(HorizontalBarChartView&)>& legend) {
        auto chart = std::make_shared<HorizontalBarChartView>(CGRectMake(0, 0, 300, 200));
        legend(*chart);
        chart->setData(std::make_shared<ChartData>(labels(2), std::vector{setOf({0.8, 0.5})}));
        CGFloat bottom = 0;
        // The drawing needs a name: its items are pointers into it, and itemsOfKind does not
        // accept a temporary.
        const ChartDrawing drawing = chart->layoutDrawing();
        for (const ChartItem* label : drawing.itemsOfKind(Kind::AxisLabel))
            bottom = std::max(bottom, CGRectGetMaxY(label->frame));
        return bottom;
    };
    const CGFloat none = lowestLabelBottom([](HorizontalBarChartView& c) { c.setLegendEnabled(false); });
    const CGFloat invisible = lowestLabelBottom(
        [](HorizontalBarChartView& c) { c.setLegendCustomEntries({UIColor::clearColor()}, {""}); });
    const CGFloat shown = lowestLabelBottom(
        [](HorizontalBarChartView& c) { c.setLegendCustomEntries({UIColor::redColor()}, {"得分率"}); });
    // y grows downwards, so without a legend the labels reach further down. The margin of 10
    // points makes sure that real room is reserved and not just a rounding difference.
    EXPECT_GT(none, invisible + 10);
    // The comparison is strict because the reserved height must not depend on whether the entry
    // can be seen. Screens that hide the legend this way keep the same plot size.
    EXPECT_DOUBLE_EQ(invisible, shown);
}

TEST(ChartLayout, CategoryLabelsAreThinnedToKeepTheirSpacing) {
    auto chart = std::make_shared<BarChartView>(CGRectMake(0, 0, 200, 120));
    std::vector<std::string> names;
    // 28 names from "0分" to "540分" on a view 200 points wide leave about 7 points each, too little
    // to show them all.
    for (int i = 0; i < 28; ++i) names.push_back(std::to_string(20 * i) + "分");
    // The parentheses matter: they make 28 entries of value 3, where braces would make the two
    // entries 28 and 3.
    chart->setData(std::make_shared<ChartData>(names, std::vector{setOf(std::vector<double>(28, 3))}));
    chart->xAxis().setLabelPosition(ChartXAxisLabelPosition::Bottom);
    chart->xAxis().setSpaceBetweenLabels(2);
    ChartDrawing d = chart->layoutDrawing();
    std::vector<const ChartItem*> shown;
    for (const ChartItem* label : d.itemsOfKind(Kind::AxisLabel)) {
        // The character "分" occurs only in the category names, so it separates them from the value
        // labels in the same list.
        if (label->text.find("分") != std::string::npos) shown.push_back(label);
    }
    // An ASSERT, since shown[0] is read next and the spacing loop proves nothing with fewer than
    // two labels.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_LT(shown.size(), 28u);
    EXPECT_EQ(shown[0]->text, "0分");
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // Each label must begin strictly to the right of where the one before it ends; thinning
        // that left two labels touching would fail.
        EXPECT_GT(shown[i]->frame.origin.x, CGRectGetMaxX(shown[i - 1]->frame)) << shown[i]->text;
    }
    // A fixed skip turns the automatic thinning off, even where the labels then overlap.
    chart->xAxis().setLabelsToSkip(0);
    int all = 0;
    for (const auto& text : chart->layoutDrawing().textsOfKind(Kind::AxisLabel))
        all += text.find("分") != std::string::npos;
    // One label of the 28 may be missing, because a label at the edge can fail to fit the view.
    EXPECT_GE(all, 27) << "a fixed skip of 0 shows every label that fits the view";
}

TEST(ChartLayout, ValueLabelsHonourTheEntryLimitAndTheClearColour) {
    struct Case {
        const char* what;
        int entries;
        int limit;
        bool clear;
        std::size_t labels;
    };
    // The limit is exclusive: 5 entries under a limit of 6 get their labels, 6 entries get none.
    // Clear text gives no label items at all, rather than invisible ones, so the count drops to 0
    // even far below the limit.
    const Case cases[] = {
        {"below the limit", 5, 6, false, 5},
        {"at the limit", 6, 6, false, 0},
        {"clear colour", 5, 100, true, 0},
    };
    for (const Case& c : cases) {
        auto chart = std::make_shared<BarChartView>(CGRectMake(0, 0, 300, 150));
        auto set = setOf(std::vector<double>(static_cast<std::size_t>(c.entries), 2.5));
        if (c.clear) set->setValueTextColor(UIColor::clearColor());
        chart->setMaxVisibleValueCount(c.limit);
        chart->setData(std::make_shared<ChartData>(labels(c.entries), std::vector{set}));
        EXPECT_EQ(chart->layoutDrawing().count(Kind::ValueLabel), c.labels) << c.what;
    }
}

TEST(ChartLayout, MarkerStandsCentredOnTheHighlightedBarOrNowhere) {
    // An empty 10 by 12 point image at scale 2 is enough, as only its size matters here. The
    // context has to be ended after the image is taken, or it would stay current for later
    // drawing.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 12), false, 2);
    auto marker = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto chart = std::make_shared<BarChartView>(CGRectMake(0, 0, 300, 150));
    chart->setMarkerImage(marker);
    // Extra space at the top leaves free room above the tallest bar, where the marker has to
    // stand.
    chart->leftAxis().setSpaceTop(0.5);
    chart->setData(std::make_shared<ChartData>(labels(3), std::vector{setOf({1, 3, 2})}));
    // The arguments are the x index and then the set index, so this picks the bar of value 3, the
    // tallest.
    chart->highlightValue(1, 0);
    ChartDrawing d = chart->layoutDrawing();
    auto markers = d.itemsOfKind(Kind::Marker);
    ASSERT_EQ(markers.size(), 1u);
    // The vector from bars(d) is gone after this line, but the pointer leads into d and stays
    // good.
    const ChartItem* bar = bars(d)[1];
    EXPECT_NEAR(CGRectGetMidX(markers[0]->frame), CGRectGetMidX(bar->frame), 0.01);
    // The marker's bottom edge rests on the bar's top edge.
    EXPECT_NEAR(CGRectGetMaxY(markers[0]->frame), bar->frame.origin.y, 0.01);
    // The size is in points: 10, not the 20 pixels that the scale of 2 gives the image.
    EXPECT_EQ(markers[0]->frame.size.width, 10);

    // x 3 is one past the last entry, x -1 is before the first and set 1 does not exist. The chart
    // still holds the valid highlight from above, so the first of these must remove it and not
    // merely be ignored.
    for (auto [x, set] : {std::pair{3, 0}, std::pair{-1, 0}, std::pair{1, 1}}) {
        chart->highlightValue(x, set);
        EXPECT_EQ(chart->layoutDrawing().count(Kind::Marker), 0u) << x << "," << set;
    }
}

TEST(ChartLayout, CubicWindowFollowsMovesAndClampsAtBothEnds) {
    auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, 300, 160));
    auto set = setOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    set->setDrawCubicEnabled(true);
    chart->setData(std::make_shared<ChartData>(labels(12), std::vector{set}));
    // A range of 4 spans five entries, as both ends are visible: from 5 the window shows 5 to 9.
    chart->setVisibleXRangeMaximum(4);
    struct Case {
        double moveTo;
        double lowest;
    };
    // With 12 entries the last x index is 11, so the window can start at 11 - 4 = 7 at most, and a
    // move to 10 ends there. A negative target ends at 0, and so does NaN, which must not reach
    // the layout.
    for (Case c : {Case{0, 0}, Case{5, 5}, Case{10, 7}, Case{-3, 0}, Case{std::nan(""), 0}}) {
        chart->moveViewToX(c.moveTo);
        EXPECT_EQ(chart->lowestVisibleX(), c.lowest) << c.moveTo;
        ChartDrawing d = chart->layoutDrawing();
        std::vector<int> shown;
        for (const ChartItem* circle : d.itemsOfKind(Kind::Circle)) {
            // An entry can have two circle items in a row, the disc and its hole, so a repeated x
            // index is taken once.
            if (shown.empty() || shown.back() != circle->xIndex) shown.push_back(circle->xIndex);
        }
        std::vector<int> expected;
        for (int i = 0; i < 5; ++i) expected.push_back(static_cast<int>(c.lowest) + i);
        EXPECT_EQ(shown, expected) << c.moveTo;
        auto line = d.itemsOfKind(Kind::Line);
        ASSERT_EQ(line.size(), 1u);
        // The curve's path may run past the window, so it has to carry a clip, and the clip must
        // lie inside the plot.
        EXPECT_TRUE(line[0]->clipped);
        EXPECT_TRUE(CGRectContainsRect(contentOf(d), line[0]->clip));
    }
}

TEST(ChartLayout, CubicFillReachesDownToTheFillLineAndCirclesHaveHoles) {
    auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, 300, 160));
    auto set = setOf({50, 80, 60});
    set->setDrawFilledEnabled(true);
    // The fill line at -10 lies below the axis minimum of 0 set further down, so the area would
    // leave the plot if it were not held back.
    set->setFillFormatter([] { return -10.0; });
    set->setCircleRadius(4);
    set->setCircleHoleColor(UIColor::whiteColor());
    set->setValueFormatter(suffixed("%"));
    chart->leftAxis().setAxisMinValue(0);
    chart->setData(std::make_shared<ChartData>(labels(3), std::vector{set}));
    ChartDrawing d = chart->layoutDrawing();
    auto area = d.itemsOfKind(Kind::Area);
    ASSERT_EQ(area.size(), 1u);
    EXPECT_NEAR(CGRectGetMaxY(area[0]->path->boundingBox()), CGRectGetMaxY(contentOf(d)), 0.01)
        << "a fill line below the axis is held at the plot's bottom";
    auto circles = d.itemsOfKind(Kind::Circle);
    // Three entries with two items each: the disc comes first, then its hole.
    ASSERT_EQ(circles.size(), 6u);
    // Radius 4 gives a disc 8 points wide, and the hole after it is half as wide, 4 points.
    EXPECT_EQ(circles[0]->frame.size.width, 8);
    EXPECT_EQ(circles[1]->frame.size.width, 4);
    EXPECT_EQ(circles[1]->fill->hexString(), "#FFFFFFFF");
    EXPECT_EQ(d.textsOfKind(Kind::ValueLabel), (std::vector<std::string>{"50%", "80%", "60%"}));
}

TEST(ChartLayout, PieWedgesAreSharesOfTheSumWithRepeatingColours) {
    auto chart = std::make_shared<PieChartView>(CGRectMake(0, 0, 180, 180));
    chart->setUsePercentValuesEnabled(true);
    chart->setHoleRadiusPercent(0.55);
    chart->setDrawSliceTextEnabled(false);
    auto percent = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent);
    // Percent values are switched on, so the formatter already receives 25 for a quarter. The
    // percent style normally multiplies by 100 and would show 2500%; a multiplier of 1 stops that.
    percent->setMultiplier(1);
    percent->setMaximumFractionDigits(1);
    // The sweeps are in degrees. Lists may be shorter than the counts, since an entry without a
    // share gets no wedge.
    struct Case {
        std::vector<double> counts;
        std::vector<double> sweeps;
        std::vector<std::string> texts;
    };
    // In the last case the zero and the negative value are left out of both the sum and the
    // wedges: 3 and 1 add up to 4, giving 270 and 90 degrees, or 75% and 25%.
    const Case cases[] = {
        {{1, 1, 2}, {90, 90, 180}, {"25%", "25%", "50%"}},
        {{1, 1, 1}, {120, 120, 120}, {"33.3%", "33.3%", "33.3%"}},
        {{7}, {360}, {"100%"}},
        {{0, 3, -2, 1}, {270, 90}, {"75%", "25%"}},
    };
    for (const Case& c : cases) {
        auto set = setOf(c.counts);
        set->setColors({UIColor::redColor(), UIColor::blueColor()});
        set->setValueFormatter(percent);
        chart->setData(
            std::make_shared<ChartData>(labels(static_cast<int>(c.counts.size())), std::vector{set}));
        ChartDrawing d = chart->layoutDrawing();
        // Sweeps are rounded to three decimals so that the lists can be compared exactly without
        // tripping over floating-point remainders.
        std::vector<double> sweeps;
        for (const ChartItem* wedge : d.itemsOfKind(Kind::Wedge))
            sweeps.push_back(std::round(wedge->value * 1000) / 1000);
        EXPECT_EQ(sweeps, c.sweeps);
        EXPECT_EQ(d.textsOfKind(Kind::ValueLabel), c.texts);
    }
    // Three slices with two colours: the third slice goes back to the first colour, red.
    auto set = setOf({1, 1, 1});
    set->setColors({UIColor::redColor(), UIColor::blueColor()});
    chart->setData(std::make_shared<ChartData>(labels(3), std::vector{set}));
    ChartDrawing drawing = chart->layoutDrawing();
    auto wedges = drawing.itemsOfKind(Kind::Wedge);
    EXPECT_EQ(wedges[2]->fill->hexString(), UIColor::redColor()->hexString()) << "the colour list repeats";
    // The first wedge starts at the top: its path begins straight above the centre.
    CGPoint start = wedges[0]->path->elements().front().points[0];
    // The view is 180 points wide, so its centre is at 90; the same x and a smaller y mean
    // straight up.
    EXPECT_NEAR(start.x, 90, 0.01);
    EXPECT_LT(start.y, 90);

    // Nothing to share out: the no-data text instead of an empty ring.
    chart->setData(std::make_shared<ChartData>(labels(2), std::vector{setOf({0, -3})}));
    // The text is set after the data and still shows, because it is read when the drawing is laid
    // out.
    chart->setNoDataText("没有有效数据");
    ChartDrawing empty = chart->layoutDrawing();
    EXPECT_EQ(empty.count(Kind::Wedge), 0u);
    EXPECT_EQ(empty.textsOfKind(Kind::NoDataText), std::vector<std::string>{"没有有效数据"});
}

TEST(ChartLayout, PieBuildUpFollowsTheClockAndAnimationsOffDrawTheEnd) {
    // Time stands still unless the test advances it, which makes the animation's progress exact
    // and independent of how fast the test runs.
    ScopedManualClock clock;
    auto chart = std::make_shared<PieChartView>(CGRectMake(0, 0, 180, 180));
    chart->setData(std::make_shared<ChartData>(labels(2), std::vector{setOf({1, 1})}));
    // Lays the chart out anew at the clock's current time and adds up the wedge sweeps: 0 means
    // nothing built up yet, 360 a full pie.
    auto total = [&] {
        double sum = 0;
        ChartDrawing drawing = chart->layoutDrawing();
        for (const ChartItem* w : drawing.itemsOfKind(Kind::Wedge)) sum += w->value;
        return sum;
    };
    chart->animateY(1.0, ChartEasing::EaseInQuad);
    EXPECT_NEAR(total(), 0, 1e-9);
    clock.advance(0.5);
    // EaseInQuad squares the elapsed share: half the time gives 0.5 * 0.5 = 0.25 of the circle, 90
    // degrees.
    EXPECT_NEAR(total(), 360 * 0.25, 1e-6);
    clock.advance(0.5);
    EXPECT_NEAR(total(), 360, 1e-6);
    // The switch is shared by all charts, so it is turned back on right after the one call it is
    // meant for. As total() runs only after that, the chart must have jumped to its end state when
    // animateY was called.
    ChartAnimator::setAnimationsEnabled(false);
    chart->animateY(1.0, ChartEasing::EaseInQuad);
    ChartAnimator::setAnimationsEnabled(true);
    EXPECT_NEAR(total(), 360, 1e-6);
}

TEST(ChartLayout, RadarVerticesLieOnTheirAxes) {
    auto chart = std::make_shared<RadarChartView>(CGRectMake(0, 0, 240, 240));
    chart->yAxis().setAxisMinValue(0);
    chart->yAxis().setAxisMaxValue(1);
    // Exactly six labels are forced on the range 0 to 1, giving steps of 0.2; the ring count at
    // the end depends on this.
    chart->yAxis().setLabelCount(6, true);
    chart->setData(std::make_shared<ChartData>(labels(4), std::vector{setOf({1, 0.5, 1, 0})}));
    ChartDrawing d = chart->layoutDrawing();
    auto polygons = d.itemsOfKind(Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const auto& e = polygons[0]->path->elements();
    ASSERT_GE(e.size(), 4u);
    // Entry 0 lies on the axis pointing up and the others follow clockwise, so four entries point
    // up, right, down and left. The view's centre is at 120, 120.
    CGPoint top = e[0].points[0], right = e[1].points[0], bottom = e[2].points[0], last = e[3].points[0];
    EXPECT_NEAR(top.x, 120, 0.01);
    EXPECT_NEAR(bottom.x, 120, 0.01);
    EXPECT_NEAR(120 - top.y, bottom.y - 120, 0.01) << "equal values, equal distance";
    EXPECT_NEAR(right.y, 120, 0.01);
    EXPECT_NEAR(right.x - 120, (120 - top.y) / 2, 0.01) << "half the value, half the radius";
    // The value 0 falls on the centre itself.
    EXPECT_NEAR(last.x, 120, 0.01);
    // Spokes for four axes, rings at five non-zero label steps.
    EXPECT_EQ(d.count(Kind::WebLine), 4u + 5 * 4);

    // Two entries give only two axes, which enclose no area.
    chart->setData(std::make_shared<ChartData>(labels(2), std::vector{setOf({1, 1})}));
    EXPECT_EQ(chart->layoutDrawing().count(Kind::NoDataText), 1u) << "two axes make no radar";
}

// Value labels are read where they stand: no outline of any polygon runs through one, and none covers an
// axis title or another value; each stays beside its own corner.
TEST(ChartLayout, RadarValueLabelsStandClearOfOutlinesAndTitles) {
    struct Case {
        const char* what;
        std::vector<std::string> axes;
        // Both sets have one value per axis. Only the labels of each are visible; total
        // contributes an outline that those labels have to avoid.
        std::vector<double> total, each;
    };
    const Case cases[] = {
        // Corners just inside and outside the other polygon, and one at the rim under its title.
        {"subjects",
         {"数学", "化学", "英语", "语文", "物理"},
         {0.82, 0.82, 0.82, 0.82, 0.82},
         {0.99, 0.76, 0.76, 0.91, 0.85}},
        // Dents between high corners: the outline runs outward on both sides of the dent.
        {"dents", labels(6), {0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {1, 0.3, 1, 0.55, 1, 0.45}},
        {"triangle", labels(3), {0.6, 0.6, 0.6}, {0.62, 0.05, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = std::make_shared<RadarChartView>(CGRectMake(0, 0, 330, 229));
        chart->setLegendEnabled(false);
        chart->setDescriptionText("");
        chart->xAxis().setLabelFont(UIFont::systemFontOfSize(9));
        chart->yAxis().setAxisMinValue(0);
        chart->yAxis().setAxisMaxValue(1);
        chart->yAxis().setLabelCount(6, true);
        chart->yAxis().setLabelTextColor(UIColor::clearColor());
        auto total = setOf(c.total, UIColor::colorWithRGB(191, 178, 176));
        // Clear value text keeps this set's labels out of the drawing, so the count of value
        // labels checked below equals the number of axes and not twice that.
        total->setValueTextColor(UIColor::clearColor());
        auto each = setOf(c.each, UIColor::colorWithRGB(238, 107, 82));
        for (const auto& set : {total, each}) {
            set->setLineWidth(2);
            set->setValueFont(UIFont::fontWithName("HelveticaNeue-Light", 8));
            set->setValueFormatter(std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent));
        }
        chart->setData(std::make_shared<ChartData>(c.axes, std::vector{total, each}));
        ChartDrawing d = chart->layoutDrawing();
        std::vector<std::pair<CGPoint, CGPoint>> outline;
        // Indexed by set and then by x index, which relies on polygons being drawn in set order
        // with one corner per entry. The distance check at the end looks its corner up this way.
        std::vector<std::vector<CGPoint>> corners;
        for (const ChartItem* polygon : d.itemsOfKind(Kind::Polygon)) {
            corners.emplace_back();
            // The closing element adds no corner of its own; counting it would shift nothing but
            // would add a false last point.
            for (const auto& e : polygon->path->elements())
                if (e.type != CGPath::ElementType::Close) corners.back().push_back(e.points[0]);
            const auto& p = corners.back();
            // The remainder joins the last corner to the first, so the closing side is tested like
            // the others.
            for (std::size_t i = 0; i < p.size(); ++i) outline.push_back({p[i], p[(i + 1) % p.size()]});
        }
        // Tells whether a side passes through a rectangle by testing 201 points along it. The
        // rectangle comes by value, so widening it leaves the label's own frame alone.
        auto crosses = [](std::pair<CGPoint, CGPoint> line, CGRect r) {
            // Sampled along the line, widened by half the outline's width.
            r = CGRectInset(r, -1, -1);
            for (int k = 0; k <= 200; ++k) {
                double t = k / 200.0;
                CGPoint q = CGPointMake(line.first.x + t * (line.second.x - line.first.x),
                                        line.first.y + t * (line.second.y - line.first.y));
                if (CGRectContainsPoint(r, q)) return true;
            }
            return false;
        };
        auto values = d.itemsOfKind(Kind::ValueLabel);
        ASSERT_EQ(values.size(), c.axes.size()) << "every visible value is drawn";
        auto titles = d.itemsOfKind(Kind::AxisLabel);
        for (const ChartItem* label : values) {
            SCOPED_TRACE(label->text);
            for (const auto& line : outline)
                EXPECT_FALSE(crosses(line, label->frame)) << "an outline crosses it";
            for (const ChartItem* title : titles)
                EXPECT_FALSE(CGRectIntersectsRect(label->frame, title->frame)) << "it covers " << title->text;
            for (const ChartItem* other : values) {
                // A label always intersects itself, so it is left out of its own comparison.
                if (other == label) continue;
                EXPECT_FALSE(CGRectIntersectsRect(label->frame, other->frame)) << "it covers " << other->text;
            }
            CGPoint corner =
                corners[static_cast<std::size_t>(label->dataSet)][static_cast<std::size_t>(label->xIndex)];
            const CGRect f = label->frame;
            // Distance from the corner to the nearest edge of the frame, 0 on an axis where the
            // corner lies within it. For a frame from x 100 to 120 and a corner at x 130, the
            // three terms are -30, 0 and 10, so dx is 10.
            double dx = std::max({f.origin.x - corner.x, 0.0, corner.x - CGRectGetMaxX(f)});
            double dy = std::max({f.origin.y - corner.y, 0.0, corner.y - CGRectGetMaxY(f)});
            EXPECT_LE(std::hypot(dx, dy), 30) << "it stays by its corner";
        }
    }
}

TEST(ChartLayout, BadInputNeverFailsNorDrawsOutsideTheView) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto entriesOf = [](std::vector<std::pair<double, int>> pairs) {
        std::vector<ChartDataEntry> out;
        for (auto [v, x] : pairs) out.push_back({v, x});
        return out;
    };
    // Ten thousand values between -100 and 100, later paired with just 20 labels, so most entries
    // have no name.
    std::vector<ChartDataEntry> many;
    for (int i = 0; i < 10000; ++i) many.push_back({std::sin(i) * 100, i});
    struct Case {
        const char* what;
        std::vector<std::string> xVals;
        std::vector<ChartDataEntry> entries;
        bool emptyColours = false;
        CGSize size = CGSizeMake(300, 200);
    };
    const std::string longLabel(600, 'W');
    // Each case must get through the layout of every chart kind. The huge x of 2000000000 still
    // fits a 32-bit int, but a layout that looped or allocated up to the largest x would run out
    // of time or memory.
    const Case cases[] = {
        {"not finite", labels(4), entriesOf({{nan, 0}, {inf, 1}, {-inf, 2}, {5, 3}})},
        {"negative counts", labels(3), entriesOf({{-5, 0}, {-1, 1}, {-3, 2}})},
        {"fewer labels", labels(1), entriesOf({{1, 0}, {2, 1}, {3, 2}, {4, 3}})},
        {"more labels", labels(9), entriesOf({{1, 0}, {2, 1}})},
        {"repeated and negative x", labels(3), entriesOf({{1, 1}, {2, 1}, {3, -4}, {4, 2}})},
        {"huge x", labels(3), entriesOf({{1, 2000000000}, {2, 0}})},
        {"empty colour list", labels(3), entriesOf({{1, 0}, {2, 1}, {3, 2}}), true},
        {"ten thousand entries", labels(20), many},
        {"very long labels",
         {longLabel, longLabel, longLabel, longLabel},
         entriesOf({{1, 0}, {2, 1}, {3, 2}, {4, 3}})},
        {"zero size", labels(3), entriesOf({{1, 0}, {2, 1}, {3, 2}}), false, CGSizeMake(0, 0)},
        {"tiny size", labels(3), entriesOf({{1, 0}, {2, 1}, {3, 2}}), false, CGSizeMake(3, 2)},
        {"no entries", labels(3), {}},
        {"all zero", labels(3), entriesOf({{0, 0}, {0, 1}, {0, 2}})},
    };
    // Factories rather than charts, so each case starts with a fresh chart and no state carries
    // over. The position in this list is the kind number shown in failure messages: 0 bar, 1
    // horizontal bar, 2 line, 3 pie, 4 radar.
    std::vector<std::function<std::shared_ptr<ChartViewBase>()>> kinds = {
        [] { return std::make_shared<BarChartView>(); },
        [] { return std::make_shared<HorizontalBarChartView>(); },
        [] {
            auto chart = std::make_shared<LineChartView>();
            chart->setVisibleXRangeMaximum(4);
            // The move comes before there is any data to clamp it against, so the chart has to
            // bring it into range once data is set.
            chart->moveViewToX(1e12);
            return chart;
        },
        [] { return std::make_shared<PieChartView>(); },
        [] { return std::make_shared<RadarChartView>(); },
    };
    for (const Case& c : cases) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            auto chart = kinds[k]();
            auto set = std::make_shared<ChartDataSet>(c.entries, "set");
            if (c.emptyColours) set->setColors({});
            // The second set repeats the same entries, which sends the bad values through the code
            // for several sets too. It keeps its own colours even when the first has none.
            auto second = std::make_shared<ChartDataSet>(c.entries, "second");
            chart->setData(std::make_shared<ChartData>(c.xVals, std::vector{set, second}));
            // The cast gives null for kinds that are not bar charts. Index 99 lies beyond the
            // entries in nearly every case.
            if (auto bar = std::dynamic_pointer_cast<BarChartView>(chart)) bar->highlightValue(99, 0);
            // The charts were created without a frame, so the size to lay out for is passed in
            // here.
            ChartDrawing d = chart->layoutDrawing(c.size);
            // One point of slack on each side allows for rounding and line widths; for the zero
            // size it leaves a rectangle from -1 to 1.
            CGRect bounds = CGRectInset(CGRectMake(0, 0, c.size.width, c.size.height), -1, -1);
            for (const ChartItem& item : d.items) {
                std::string where = std::string(c.what) + " / kind " + std::to_string(k) + " / " + item.text;
                for (const char* bad : {"nan", "inf", "NaN", "∞"}) {
                    EXPECT_EQ(item.text.find(bad), std::string::npos) << where;
                }
                // The order of these checks matters. A clipped item may have a path far outside
                // the view, as nothing beyond the clip is drawn, so its clip is what counts. After
                // that come the path's bounds, the end points of a stroked line and, for what
                // remains, the frame.
                if (item.clipped) {
                    EXPECT_TRUE(CGRectContainsRect(bounds, item.clip)) << where;
                } else if (item.path) {
                    EXPECT_TRUE(CGRectContainsRect(bounds, item.path->boundingBox())) << where;
                } else if (item.stroke) {
                    EXPECT_TRUE(CGRectContainsPoint(bounds, item.from) &&
                                CGRectContainsPoint(bounds, item.to))
                        << where;
                } else {
                    EXPECT_TRUE(CGRectContainsRect(bounds, item.frame)) << where;
                }
                // Frames must be finite even for items whose clip, path or end points were checked
                // above instead.
                for (double v : {item.frame.origin.x, item.frame.origin.y, item.frame.size.width,
                                 item.frame.size.height}) {
                    EXPECT_TRUE(std::isfinite(v)) << where;
                }
            }
        }
    }
}

TEST(ChartLayout, TheTreeDumpListsAChartInShort) {
    ScopedManualClock clock;
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto chart = std::make_shared<BarChartView>(CGRectMake(0, 100, 300, 150));
    chart->setData(std::make_shared<ChartData>(labels(3), std::vector{setOf({1, 2, 3})}));
    window->addSubview(chart);
    // This chart never gets data, so the dump has to show it by its no-data mark.
    auto empty = std::make_shared<PieChartView>(CGRectMake(0, 300, 100, 100));
    window->addSubview(empty);
    ScreenDriver driver;
    std::string tree = driver.dumpTree();
    // The dump is already taken, so hiding the window cannot change the text checked below, and it
    // keeps the window from staying visible for later tests.
    window->setHidden(true);
    EXPECT_NE(tree.find("BarChartView"), std::string::npos) << tree;
    // The dump sums the chart up by its number of bars, one for each of the three entries, instead
    // of listing each item.
    EXPECT_NE(tree.find("bars=3"), std::string::npos) << tree;
    EXPECT_NE(tree.find("chart=nodata=1"), std::string::npos) << tree;
}
