#pragma once
// A bar chart: one bar per entry, or with several data sets a group per category (the sets side by side in
// their order, `groupSpace` slots between groups). Each bar fills its slot less the set's bar space; value
// labels stand above a bar (beside it in a horizontal chart). HorizontalBarChartView lays the same bars
// along the vertical axis, first category at the bottom.
//
// The build-up (animateY) grows the bars from the base line.
//
// Threading: main thread only.
#include "BarLineChartViewBase.h"

class BarChartView : public BarLineChartViewBase {
public:
    explicit BarChartView(const CGRect& frame = CGRectZero);

    ChartDrawing layoutDrawing(CGSize size) const override;
    using ChartViewBase::layoutDrawing;

protected:
    virtual bool isHorizontal() const { return false; }
};

class HorizontalBarChartView : public BarChartView {
public:
    explicit HorizontalBarChartView(const CGRect& frame = CGRectZero) : BarChartView(frame) {}

protected:
    bool isHorizontal() const override { return true; }
};
