#pragma once
// A radar chart: one axis per category label, spread clockwise from the top; a web of spokes and of rings
// at the value axis' label steps; each data set a polygon through its values on the axes (filled at the
// set's fill alpha and outlined at its line width), with value labels beside the corners, each in the
// nearest place that no polygon's outline crosses and that covers no axis title nor another value. Fewer
// than three axes show the no-data text.
//
// The build-up (animateY) grows the polygons from the centre.
//
// Threading: main thread only.
#include "ChartAxis.h"
#include "ChartViewBase.h"

class RadarChartView : public ChartViewBase {
public:
    explicit RadarChartView(const CGRect& frame = CGRectZero);

    ChartXAxis& xAxis() { return xAxis_; }
    ChartYAxis& yAxis() { return yAxis_; }
    void setWebLineWidth(double width) { webLineWidth_ = width; }
    void setInnerWebLineWidth(double width) { innerWebLineWidth_ = width; }
    void setWebColor(std::shared_ptr<UIColor> color);
    void setInnerWebColor(std::shared_ptr<UIColor> color);
    // Opacity of the whole web, 0 to 1.
    void setWebAlpha(double alpha) { webAlpha_ = alpha; }
    void setDrawWeb(bool draw) { drawWeb_ = draw; }

    ChartDrawing layoutDrawing(CGSize size) const override;
    using ChartViewBase::layoutDrawing;

protected:
    bool hasDrawableData() const override;

private:
    int axisCount() const;
    ChartXAxis xAxis_;
    ChartYAxis yAxis_;
    double webLineWidth_ = 1.5;
    double innerWebLineWidth_ = 0.75;
    std::shared_ptr<UIColor> webColor_;
    std::shared_ptr<UIColor> innerWebColor_;
    double webAlpha_ = 150.0 / 255;
    bool drawWeb_ = true;
};
