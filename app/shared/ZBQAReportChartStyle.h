#pragma once
// ZBQAReportChartStyle: the look every chart of the report cards shares — no description, the given
// no-data text, a clear grid background, no legend of its own (one clear entry with an empty label), every
// value labelled (up to 1000 entries), no touches, category labels below the plot, and axis labels in
// system font 9 (118,104,100) with grid lines (230,230,230) 0.5 wide and axis lines (217,217,217) 1 wide.
//
// Threading: main thread only.
#include <string>

class BarLineChartViewBase;

struct ZBQAReportChartStyle {
    static void apply(BarLineChartViewBase& chart, const std::string& noDataText);
};
