#include "ChartAxis.h"

#include <algorithm>
#include <cmath>

#include "NSNumberFormatter.h"
#include "UIColor.h"
#include "UIFont.h"

ChartAxis::ChartAxis()
    : labelFont_(UIFont::systemFontOfSize(10)),
      labelTextColor_(UIColor::blackColor()),
      gridColor_(UIColor::colorWithWhite(0.5, 1)),
      axisLineColor_(UIColor::colorWithWhite(0.5, 1)) {}

void ChartAxis::setLabelFont(std::shared_ptr<UIFont> font) {
    if (font) labelFont_ = std::move(font);
}
void ChartAxis::setLabelTextColor(std::shared_ptr<UIColor> color) {
    if (color) labelTextColor_ = std::move(color);
}
void ChartAxis::setGridColor(std::shared_ptr<UIColor> color) {
    if (color) gridColor_ = std::move(color);
}
void ChartAxis::setAxisLineColor(std::shared_ptr<UIColor> color) {
    if (color) axisLineColor_ = std::move(color);
}

ChartYAxis::ChartYAxis() = default;

void ChartYAxis::setLabelCount(int count, bool force) {
    labelCount_ = std::clamp(count, 2, 25);
    forceLabels_ = force;
}

namespace {
bool isMultipleOf(double step, double unit) {
    double n = step / unit;
    return std::fabs(n - std::round(n)) < 1e-6 * std::max(1.0, n);
}

// The round step (1, 2, 2.5 or 5 times a power of ten) at or above `raw`; with a unit, the first such step
// that is at least one unit and a whole number of units (2.5 is passed over for whole steps).
double roundStep(double raw, double unit) {
    if (unit > 0 && raw < unit) raw = unit;
    double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double normal = raw / magnitude;
    for (double scale = 1; scale <= 1e4; scale *= 10) {
        for (double k : {1.0, 2.0, 2.5, 5.0}) {
            if (k * scale < normal) continue;
            double step = k * scale * magnitude;
            if (unit > 0 && !isMultipleOf(step, unit)) continue;
            return step;
        }
    }
    return unit > 0 ? std::ceil(raw / unit - 1e-9) * unit : raw;
}

int fractionDigitsFor(double step) {
    for (int digits = 0; digits < 10; ++digits) {
        double scaled = step * std::pow(10.0, digits);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return digits;
    }
    return 10;
}
}  // namespace

double ChartYAxis::smallestStep(bool wholeValues) const {
    double scale = 1;  // a label shows the value times this
    double unit = 0;
    if (valueFormatter_) {
        double multiplier = std::fabs(valueFormatter_->multiplier());
        if (std::isfinite(multiplier) && multiplier > 0) scale = multiplier;
        int digits = std::clamp(valueFormatter_->maximumFractionDigits(), 0, 15);
        unit = std::pow(10.0, -digits) / scale;
    }
    if (wholeValues) unit = std::max(unit, 1.0 / scale);
    return std::isfinite(unit) ? unit : 0;  // a multiplier too small to count in sets no unit
}

ChartYAxis::Range ChartYAxis::rangeForData(double dataMin, double dataMax, bool wholeValues) const {
    if (!std::isfinite(dataMin)) dataMin = 0;
    if (!std::isfinite(dataMax)) dataMax = 0;
    if (dataMin > dataMax) std::swap(dataMin, dataMax);
    bool fixedMin = min_ && std::isfinite(*min_);
    bool fixedMax = max_ && std::isfinite(*max_);
    double low = fixedMin ? *min_ : dataMin;
    double high = fixedMax ? *max_ : dataMax;
    double span = high - low;
    if (!(span > 0)) span = std::max(std::fabs(high), 1.0);
    Range r;
    r.minimum = fixedMin ? low : low - span * spaceBottom_;
    r.maximum = fixedMax ? high : high + span * spaceTop_;
    double range = r.maximum - r.minimum;
    if (!std::isfinite(range) || range <= 0) {
        r.maximum = r.minimum + span;
        range = r.maximum - r.minimum;
    }
    if (!std::isfinite(range) || range <= 0) {
        r.minimum = 0;
        r.maximum = 1;
        range = 1;
    }
    if (forceLabels_) {
        double step = range / (labelCount_ - 1);
        for (int i = 0; i < labelCount_; ++i) r.labels.push_back(r.minimum + step * i);
        r.fractionDigits = fractionDigitsFor(step);
        return r;
    }
    double step = roundStep(range / labelCount_, smallestStep(wholeValues));
    double first = std::ceil(r.minimum / step - 1e-9) * step;
    // A step raised to whole or shown digits can be taller than the range: the range then grows to the
    // labels around it where its ends are free, so the axis still reads as a scale.
    if (first + step > r.maximum + step * 1e-9) {
        if (!fixedMin && first > low + step * 1e-9) {
            r.minimum = std::min(r.minimum, std::floor(low / step + 1e-9) * step);
            first = std::ceil(r.minimum / step - 1e-9) * step;
        }
        if (!fixedMax) r.maximum = std::max(r.maximum, first + step);
    }
    for (double v = first; v <= r.maximum + step * 1e-9 && r.labels.size() < 50; v += step) {
        r.labels.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
    }
    r.fractionDigits = fractionDigitsFor(step);
    return r;
}

std::string ChartYAxis::labelText(const Range& range, double value) const {
    if (valueFormatter_) return valueFormatter_->stringFromNumber(value);
    NSNumberFormatter plain(NSNumberFormatterStyle::Decimal);
    plain.setMaximumFractionDigits(range.fractionDigits);
    return plain.stringFromNumber(value);
}
