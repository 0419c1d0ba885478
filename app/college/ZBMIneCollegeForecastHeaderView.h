#pragma once
// ZBMIneCollegeForecastHeaderView: a forecast gauge: a ring in the accent colour with a short gap at its
// upper left, a yellow dot in the gap and the forecast text in the middle. No screen places it yet.
//
// Threading: main thread only.
#include <memory>

#include "UILabel.h"
#include "UIView.h"

class ZBMIneCollegeForecastHeaderView : public UIView {
public:
    explicit ZBMIneCollegeForecastHeaderView(const CGRect& frame = CGRectZero);
    static std::shared_ptr<ZBMIneCollegeForecastHeaderView> create(const CGRect& frame);

    const std::shared_ptr<UILabel>& forecastLabel();
    void drawRect(const CGRect& rect) override;

    // The ring: its centre and radius, and the points where it starts and, clockwise round, ends.
    static constexpr CGPoint ringCenter{187.5, 112.5};
    static constexpr CGFloat ringRadius = 72.5;
    static constexpr CGPoint ringStart{122.7, 79.94};
    static constexpr CGPoint ringEnd{117.62, 93.13};
    static constexpr CGRect dotRect{{115, 81}, {10, 10}};

private:
    std::shared_ptr<UILabel> forecastLabel_;
};
