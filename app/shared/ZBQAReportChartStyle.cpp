/*
 * Applies one fixed look to a chart through its base class, with a single helper giving the three
 * axes the same fonts, colours and line widths. Callers may adjust the chart afterwards, as
 * ZBQAReportCardParts::barChart does with the legend and the right axis.
 */
#include "ZBQAReportChartStyle.h"

#include "BarLineChartViewBase.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

namespace {

void styleAxis(ChartAxis& axis) {
    axis.setLabelFont(UIFont::systemFontOfSize(9));
    axis.setLabelTextColor(ZBPalette::textMedium());
    axis.setDrawGridLinesEnabled(true);
    axis.setGridColor(ZBPalette::separatorGrey());
    axis.setGridLineWidth(0.5);
    axis.setAxisLineColor(ZBPalette::borderGrey());
    axis.setAxisLineWidth(1);
}

}  // namespace

void ZBQAReportChartStyle::apply(BarLineChartViewBase& chart, const std::string& noDataText) {
    chart.setDescriptionText("");
    chart.setNoDataText(noDataText);
    chart.setDrawGridBackgroundEnabled(true);
    // The grid background is drawn but clear, so whatever lies behind the chart shows through.
    chart.setGridBackgroundColor(UIColor::clearColor());
    chart.setMaxVisibleValueCount(1000);
    chart.setLegendCustomEntries({UIColor::clearColor()}, {""});
    chart.setUserInteractionEnabled(false);
    styleAxis(chart.xAxis());
    styleAxis(chart.leftAxis());
    styleAxis(chart.rightAxis());
    chart.xAxis().setLabelPosition(ChartXAxisLabelPosition::Bottom);
}
