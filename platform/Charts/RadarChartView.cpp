#include "RadarChartView.h"

#include <algorithm>
#include <cmath>

#include "ChartData.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"

namespace {
// Axes beyond this are not drawn (a radar of thousands of spokes is not readable anyway).
constexpr int kMaxAxes = 1000;
constexpr CGFloat kLabelRoom = 6;
}  // namespace

RadarChartView::RadarChartView(const CGRect& frame)
    : ChartViewBase(frame),
      webColor_(UIColor::colorWithRGB(122, 122, 122)),
      innerWebColor_(UIColor::colorWithRGB(122, 122, 122)) {}

void RadarChartView::setWebColor(std::shared_ptr<UIColor> color) {
    if (color) webColor_ = std::move(color);
}
void RadarChartView::setInnerWebColor(std::shared_ptr<UIColor> color) {
    if (color) innerWebColor_ = std::move(color);
}

int RadarChartView::axisCount() const {
    if (!data()) return 0;
    return static_cast<int>(std::min<std::size_t>(data()->xVals().size(), kMaxAxes));
}

bool RadarChartView::hasDrawableData() const {
    return axisCount() >= 3 && data()->entryCount() > 0;
}

ChartDrawing RadarChartView::layoutDrawing(CGSize size) const {
    ChartDrawing drawing;
    if (!(size.width > 0 && size.height > 0)) return drawing;
    if (!hasDrawableData()) {
        addNoDataText(drawing, size);
        return drawing;
    }
    const int n = axisCount();
    const auto& xVals = data()->xVals();
    const CGRect bounds = CGRectMake(0, 0, size.width, size.height);
    CGSize labelSize = CGSizeZero;
    if (xAxis_.isEnabled() && xAxis_.drawLabelsEnabled()) {
        for (int i = 0; i < n; ++i) {
            CGSize s = textSize(xVals[static_cast<std::size_t>(i)], xAxis_.labelFont());
            labelSize = CGSizeMake(std::max(labelSize.width, s.width), std::max(labelSize.height, s.height));
        }
    }
    const CGPoint centre = CGPointMake(size.width / 2, size.height / 2);
    const double radius = std::max(0.0, std::min(size.width / 2 - labelSize.width - kLabelRoom,
                                                 size.height / 2 - labelSize.height - kLabelRoom));
    if (radius <= 0) return drawing;
    double lo = INFINITY, hi = -INFINITY;
    bool whole = true;
    for (const auto& set : data()->dataSets()) {
        for (const auto& e : set->entries()) {
            const double v = chartFinite(e.value);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            whole = whole && v == std::floor(v);
        }
    }
    ChartYAxis::Range range = yAxis_.rangeForData(lo, hi, whole);
    auto vertex = [&](int axis, double share) {
        double angle = -M_PI / 2 + 2 * M_PI * axis / n;
        return CGPointMake(centre.x + radius * share * std::cos(angle),
                           centre.y + radius * share * std::sin(angle));
    };
    auto shareOf = [&](double v) {
        return std::clamp((chartFinite(v) - range.minimum) / (range.maximum - range.minimum), 0.0, 1.0);
    };

    if (drawWeb_) {
        double alpha = std::clamp(chartFinite(webAlpha_), 0.0, 1.0);
        auto spoke = webColor_->colorWithAlphaComponent(webColor_->alpha() * alpha);
        auto ring = innerWebColor_->colorWithAlphaComponent(innerWebColor_->alpha() * alpha);
        for (int i = 0; i < n; ++i) {
            ChartItem line;
            line.kind = ChartItemKind::WebLine;
            line.from = centre;
            line.to = vertex(i, 1);
            line.stroke = spoke;
            line.lineWidth = webLineWidth_;
            drawing.items.push_back(std::move(line));
        }
        for (double level : range.labels) {
            double share = shareOf(level);
            if (share <= 0) continue;
            for (int i = 0; i < n; ++i) {
                ChartItem line;
                line.kind = ChartItemKind::WebLine;
                line.from = vertex(i, share);
                line.to = vertex((i + 1) % n, share);
                line.stroke = ring;
                line.lineWidth = innerWebLineWidth_;
                drawing.items.push_back(std::move(line));
            }
        }
    }

    const double phase = this->phase();
    ChartDrawing labels;
    const auto& sets = data()->dataSets();
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const ChartDataSet& set = *sets[k];
        // The set's value on each axis (a later entry for the same axis wins; a missing one is the minimum).
        std::vector<double> values(static_cast<std::size_t>(n), range.minimum);
        std::vector<bool> present(static_cast<std::size_t>(n), false);
        for (const auto& e : set.entries()) {
            if (e.xIndex < 0 || e.xIndex >= n) continue;
            values[static_cast<std::size_t>(e.xIndex)] = chartFinite(e.value);
            present[static_cast<std::size_t>(e.xIndex)] = true;
        }
        auto path = UIBezierPath::bezierPath();
        for (int i = 0; i < n; ++i) {
            CGPoint p = vertex(i, shareOf(values[static_cast<std::size_t>(i)]) * phase);
            i == 0 ? path->moveToPoint(p) : path->addLineToPoint(p);
        }
        path->closePath();
        ChartItem polygon;
        polygon.kind = ChartItemKind::Polygon;
        polygon.path = path->CGPath();
        polygon.stroke = set.colorAt(0);
        polygon.lineWidth = std::max(0.0, chartFinite(set.lineWidth()));
        if (set.drawFilledEnabled()) {
            auto fill = set.fillColor() ? set.fillColor() : set.colorAt(0);
            polygon.fill = fill->colorWithAlphaComponent(std::clamp(chartFinite(set.fillAlpha()), 0.0, 1.0));
        }
        polygon.dataSet = static_cast<int>(k);
        drawing.items.push_back(std::move(polygon));
        if (!set.drawValuesEnabled()) continue;
        for (int i = 0; i < n; ++i) {
            if (!present[static_cast<std::size_t>(i)]) continue;
            double value = values[static_cast<std::size_t>(i)];
            CGPoint p = vertex(i, shareOf(value) * phase);
            std::string text = valueText(set, value);
            CGSize s = textSize(text, set.valueFont());
            if (addText(labels, ChartItemKind::ValueLabel, text, set.valueFont(), set.valueTextColor(),
                        CGPointMake(p.x - s.width / 2, p.y - s.height - 2), bounds)) {
                labels.items.back().dataSet = static_cast<int>(k);
                labels.items.back().xIndex = i;
                labels.items.back().value = value;
            }
        }
    }
    // Category labels just outside the web, value-axis labels up the first spoke.
    if (xAxis_.isEnabled() && xAxis_.drawLabelsEnabled()) {
        for (int i = 0; i < n; ++i) {
            const std::string& text = xVals[static_cast<std::size_t>(i)];
            CGSize s = textSize(text, xAxis_.labelFont());
            double angle = -M_PI / 2 + 2 * M_PI * i / n;
            CGPoint p = vertex(i, 1);
            CGPoint origin = CGPointMake(p.x + std::cos(angle) * (s.width / 2 + 3) - s.width / 2,
                                         p.y + std::sin(angle) * (s.height / 2 + 3) - s.height / 2);
            addText(labels, ChartItemKind::AxisLabel, text, xAxis_.labelFont(), xAxis_.labelTextColor(),
                    origin, bounds);
        }
    }
    if (yAxis_.isEnabled() && yAxis_.drawLabelsEnabled()) {
        for (double level : range.labels) {
            std::string text = yAxis_.labelText(range, level);
            CGPoint p = vertex(0, shareOf(level));
            addText(labels, ChartItemKind::AxisLabel, text, yAxis_.labelFont(), yAxis_.labelTextColor(),
                    CGPointMake(p.x + 3, p.y - textSize(text, yAxis_.labelFont()).height / 2), bounds);
        }
    }
    for (auto& item : labels.items) drawing.items.push_back(std::move(item));
    addDescription(drawing, size);
    addLegend(drawing, size);
    return drawing;
}
