/*
 * Gives a bar or line chart the common look of the report charts: texts, background, legend, and
 * the same font and line settings on its three axes. Callers apply it first and then set what is
 * particular to their chart, such as axis ranges or a hidden right axis.
 */
#include "ZBQAReportChartStyle.h"

#include "BarLineChartViewBase.h"
#include "UIColor.h"
#include "UIFont.h"

namespace {

void styleAxis(ChartAxis& axis) {
    axis.setLabelFont(UIFont::systemFontOfSize(9));
    axis.setLabelTextColor(UIColor::colorWithRGB(118, 104, 100));
    axis.setDrawGridLinesEnabled(true);
    axis.setGridColor(UIColor::colorWithRGB(230, 230, 230));
    axis.setGridLineWidth(0.5);
    axis.setAxisLineColor(UIColor::colorWithRGB(217, 217, 217));
    axis.setAxisLineWidth(1);
}

}  // namespace

void ZBQAReportChartStyle::apply(BarLineChartViewBase& chart, const std::string& noDataText) {
    chart.setDescriptionText("");
    chart.setNoDataText(noDataText);
    chart.setDrawGridBackgroundEnabled(true);
    chart.setGridBackgroundColor(UIColor::clearColor());
    chart.setMaxVisibleValueCount(1000);
    chart.setLegendCustomEntries({UIColor::clearColor()}, {""});
    // With touches off, the user cannot drag or zoom the chart, so the visible part moves only
    // from code.
    chart.setUserInteractionEnabled(false);
    styleAxis(chart.xAxis());
    styleAxis(chart.leftAxis());
    styleAxis(chart.rightAxis());
    chart.xAxis().setLabelPosition(ChartXAxisLabelPosition::Bottom);
}
