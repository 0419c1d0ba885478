#pragma once
// A line chart: each data set a line through its entries in category order (straight, or a cubic curve of
// the set's intensity), optional circles with a hole at the points, an area filled from the line down to
// the set's fill line, and value labels above the points.
//
// setVisibleXRangeMaximum(n) shows at most n category units across the plot (n + 1 points); moveViewToX(x)
// scrolls so that category x comes first, held at the last full window at the end and at 0 at the start.
// Parts of the line outside the window are clipped to the plot.
//
// Threading: main thread only.
#include <optional>

#include "BarLineChartViewBase.h"

class LineChartView : public BarLineChartViewBase {
public:
    explicit LineChartView(const CGRect& frame = CGRectZero);

    void setVisibleXRangeMaximum(double range);
    void moveViewToX(double x);
    // The first category shown, after clamping to the data.
    double lowestVisibleX() const;

    ChartDrawing layoutDrawing(CGSize size) const override;
    using ChartViewBase::layoutDrawing;

private:
    double visibleRange() const;
    std::optional<double> visibleXRangeMaximum_;
    double lowestVisibleX_ = 0;
};
