/*
 * Draws a ring chart with a legend beside it and keeps the two in step. Every change of data goes
 * through setData, which styles the data sets and then feeds the same object to the chart and its
 * titles and colours to the legend. Both subviews are built on first access, so their accessors
 * never return null. A fresh view already shows sample data until its owner calls setData.
 */
#include "ZBInfoPieView.h"

#include "ChartData.h"
#include "ConstraintMaker.h"
#include "NSNumberFormatter.h"
#include "PieChartView.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBKnowledgePointLegendView.h"
#include "ZBPalette.h"

std::shared_ptr<ZBInfoPieView> ZBInfoPieView::create() {
    auto view = std::make_shared<ZBInfoPieView>();
    view->setupUI();
    return view;
}

void ZBInfoPieView::setupUI() {
    addSubview(pieView());
    addSubview(lengend());
    auto chart = pieView();
    // Pinned at top and bottom with a fixed height, the chart gives the whole view its 180 points;
    // the legend only centres on it.
    chart->makeConstraints([&](ConstraintMaker& make) {
        make.top().leading().bottom().equalTo(0);
        make.width().height().equalTo(180);
    });
    lengend()->makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(90);
        make.centerY().equalTo(chart);
        make.trailing().equalTo(0);
    });
    testData();
}

const std::shared_ptr<PieChartView>& ZBInfoPieView::pieView() {
    if (!pieView_) {
        pieView_ = std::make_shared<PieChartView>();
        pieView_->setUsePercentValuesEnabled(true);
        pieView_->setRotationEnabled(false);
        pieView_->setNoDataText("没有有效数据");
        pieView_->setDrawHoleEnabled(true);
        pieView_->setHoleRadiusPercent(0.55);
        pieView_->setTransparentCircleRadiusPercent(0);
        pieView_->setDrawSliceTextEnabled(false);
        pieView_->setLegendEnabled(false);
        pieView_->setDescriptionText("");
    }
    return pieView_;
}

const std::shared_ptr<ZBKnowledgePointLegendView>& ZBInfoPieView::lengend() {
    if (!lengend_) lengend_ = std::make_shared<ZBKnowledgePointLegendView>();
    return lengend_;
}

// Placeholder shares for a view that has no data yet; the next setData replaces them.
void ZBInfoPieView::testData() {
    auto set = std::make_shared<ChartDataSet>(std::vector<ChartDataEntry>{{19, 0}, {13, 1}, {23, 2}}, "");
    set->setColors(colors_);
    setData(std::make_shared<ChartData>(std::vector<std::string>{"有理数有理数有理数", "微积分", "导数"},
                                        std::vector<std::shared_ptr<ChartDataSet>>{set}));
}

// Null data empties both the chart and the legend. Otherwise the caller's data sets are restyled
// in place, so a set shared with another chart changes there too.
void ZBInfoPieView::setData(std::shared_ptr<ChartData> data) {
    data_ = std::move(data);
    if (!data_) {
        pieView()->setData(nullptr);
        lengend()->renderWithColors({}, {});
        return;
    }
    auto formatter = std::make_shared<NSNumberFormatter>(NSNumberFormatterStyle::Percent);
    formatter->setMaximumFractionDigits(1);
    // With percent values on, the chart hands the formatter numbers already scaled to 100, while
    // the percent style would multiply by 100 again. For counts 19, 13 and 23 the first slice is
    // 19 / 55, passed as 34.5 and shown as 34.5%.
    formatter->setMultiplier(1);
    for (const auto& set : data_->dataSets()) {
        set->setSelectionShift(0);
        set->setValueFont(UIFont::systemFontOfSize(9));
        set->setValueTextColor(UIColor::whiteColor());
        set->setValueFormatter(formatter);
    }
    pieView()->setData(data_);
    const auto& sets = data_->dataSets();
    lengend()->renderWithColors(
        sets.empty() ? std::vector<std::shared_ptr<UIColor>>{} : sets.front()->colors(), data_->xVals());
}

// The legend is only hidden: it keeps its constraints, and setData goes on filling it, so it is up
// to date when shown again.
void ZBInfoPieView::setHiddenLengend(bool hidden) {
    hiddenLengend_ = hidden;
    lengend()->setHidden(hidden);
}

void ZBInfoPieView::didMoveToSuperview() {
    UIView::didMoveToSuperview();
    pieView()->animateY(1.0, ChartEasing::EaseInQuad);
}
