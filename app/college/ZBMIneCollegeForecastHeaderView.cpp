/*
 * Draws a gauge from an open ring, a filled dot and a centred label. create() returns a view with
 * the label in place, while drawRect paints the ring and dot from the fixed points in the header,
 * so they do not scale with the frame.
 */
#include "ZBMIneCollegeForecastHeaderView.h"

#include <cmath>

#include "ConstraintMaker.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

namespace {
// The y axis points down on screen, so growing angles run clockwise. The result lies between -pi
// and pi.
CGFloat angleOf(CGPoint point, CGPoint center) {
    return std::atan2(point.y - center.y, point.x - center.x);
}
}  // namespace

ZBMIneCollegeForecastHeaderView::ZBMIneCollegeForecastHeaderView(const CGRect& frame) : UIView(frame) {}

std::shared_ptr<ZBMIneCollegeForecastHeaderView> ZBMIneCollegeForecastHeaderView::create(
    const CGRect& frame) {
    auto view = std::make_shared<ZBMIneCollegeForecastHeaderView>(frame);
    view->setBackgroundColor(ZBPalette::backgroundLight());
    view->addSubview(view->forecastLabel());
    view->forecastLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(view);
        // Measured from the view's top edge, which puts the text 3 points above the ring's centre
        // at 112.5.
        make.centerY().equalTo(view, Attribute::Top).offset(109.5);
    });
    return view;
}

const std::shared_ptr<UILabel>& ZBMIneCollegeForecastHeaderView::forecastLabel() {
    if (!forecastLabel_) {
        forecastLabel_ = UILabel::create();
        forecastLabel_->setFont(UIFont::systemFontOfSize(21.5));
        forecastLabel_->setTextColor(ZBPalette::textTitle());
        forecastLabel_->setTextAlignment(NSTextAlignment::Center);
    }
    return forecastLabel_;
}

void ZBMIneCollegeForecastHeaderView::drawRect(const CGRect&) {
    // Clockwise on screen from the start point round to the end point: the gap between them stays open.
    const CGFloat start = angleOf(ringStart, ringCenter);
    CGFloat end = angleOf(ringEnd, ringCenter);
    // The start is about -2.68 and the end about -2.87, so a full turn is added: the arc runs to
    // about 3.41 and covers some 349 degrees.
    if (end <= start) end += 2 * M_PI;
    auto ring = UIBezierPath::bezierPathWithArcCenter(ringCenter, ringRadius, start, end, true);
    ring->setLineWidth(3);
    ZBPalette::brandRed()->setStroke();
    ring->stroke();
    auto dot = UIBezierPath::bezierPathWithOvalInRect(dotRect);
    ZBPalette::amber()->setFill();
    dot->fill();
}
