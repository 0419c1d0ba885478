#pragma once
// A pie, or a ring with a hole in the middle: each entry of the (first) data set a wedge of its share of
// the sum, clockwise from the top, coloured from the set's repeating colour list. With percent values on,
// value labels show each share as 0-100 (the formatter adds the sign); they sit in the middle of the ring.
// Counts below 0 or not finite count as 0; a sum of 0 shows the no-data text.
//
// The build-up (animateY) sweeps the wedges open from the top.
//
// Threading: main thread only.
#include "ChartViewBase.h"

class PieChartView : public ChartViewBase {
public:
    explicit PieChartView(const CGRect& frame = CGRectZero);

    void setUsePercentValuesEnabled(bool percent) { usePercentValues_ = percent; }
    void setDrawHoleEnabled(bool hole) { drawHole_ = hole; }
    // Radius of the hole as a share of the pie's radius.
    void setHoleRadiusPercent(double share) { holeRadiusPercent_ = share; }
    void setTransparentCircleRadiusPercent(double share) { transparentCircleRadiusPercent_ = share; }
    void setDrawSliceTextEnabled(bool draw) { drawSliceText_ = draw; }
    void setRotationEnabled(bool enabled) { rotationEnabled_ = enabled; }
    bool isRotationEnabled() const { return rotationEnabled_; }
    // Where the first wedge starts, in degrees clockwise from the positive x axis (270: the top).
    void setRotationAngle(double degrees) { rotationAngle_ = degrees; }

    ChartDrawing layoutDrawing(CGSize size) const override;
    using ChartViewBase::layoutDrawing;

protected:
    bool hasDrawableData() const override;

private:
    double sum() const;
    bool usePercentValues_ = false;
    bool drawHole_ = true;
    double holeRadiusPercent_ = 0.5;
    double transparentCircleRadiusPercent_ = 0.55;
    bool drawSliceText_ = true;
    bool rotationEnabled_ = true;
    double rotationAngle_ = 270;
};
