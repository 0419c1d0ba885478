/*
 * Turns data sets into drawing items for the visible window of categories. layoutDrawing takes the
 * window from lowestVisibleX and visibleRange, has layoutAxes build the plot that maps categories
 * and values to pixels, and then adds each set's area and line. Circles and value labels are
 * gathered in a separate list and appended after the plot's overlay, so they lie above the lines
 * of every set. The scroll position is stored as given and clamped to the data only when read.
 */
#include "LineChartView.h"

#include <algorithm>
#include <cmath>

#include "ChartData.h"
#include "UIBezierPath.h"
#include "UIColor.h"

namespace {
// Room at both ends of the window (in category units) so that end circles and labels are not cut.
constexpr double kEndRoom = 0.2;
}  // namespace

LineChartView::LineChartView(const CGRect& frame) : BarLineChartViewBase(frame) {}

// A range that is zero, negative or not finite leaves the earlier limit in place. One larger than
// the data shows everything, because visibleRange caps it.
void LineChartView::setVisibleXRangeMaximum(double range) {
    if (std::isfinite(range) && range > 0) visibleXRangeMaximum_ = range;
    setNeedsDisplay();
}

// The position is kept unclamped, so it may be set before the data arrives and is fitted to
// whatever data is there at layout time.
void LineChartView::moveViewToX(double x) {
    lowestVisibleX_ = std::isfinite(x) ? x : 0;
    setNeedsDisplay();
}

double LineChartView::visibleRange() const {
    // At least one unit, so a single category still gives the axis a width to divide by. Twelve
    // categories span 11 units.
    double all = std::max(1, slotCount() - 1);
    return visibleXRangeMaximum_ ? std::min(*visibleXRangeMaximum_, all) : all;
}

double LineChartView::lowestVisibleX() const {
    // The last start that still fills the window: with 12 categories and a range of 4 it is 7, so
    // a move to 9 shows 7 to 11. When everything fits it is 0.
    double last = std::max(0.0, (slotCount() - 1) - visibleRange());
    return std::clamp(lowestVisibleX_, 0.0, last);
}

ChartDrawing LineChartView::layoutDrawing(CGSize size) const {
    ChartDrawing drawing;
    if (!(size.width > 0 && size.height > 0)) return drawing;
    if (!hasDrawableData()) {
        addNoDataText(drawing, size);
        return drawing;
    }
    const double low = lowestVisibleX(), range = visibleRange();
    // Only whole categories inside the window count: from 2.5 with a range of 4 these are 3 to 6.
    // The tiny tolerance keeps a category that rounding has pushed just past an edge.
    const int firstSlot = static_cast<int>(std::ceil(low - 1e-9));
    const int lastSlot = std::min(slotCount() - 1, static_cast<int>(std::floor(low + range + 1e-9)));
    Plot plot = layoutAxes(
        drawing, size, false, low - kEndRoom, low + range + kEndRoom,
        [](int i) { return static_cast<double>(i); }, firstSlot, lastSlot, false);
    const CGRect& c = plot.content;
    if (c.size.width < 1 || c.size.height < 1) return drawing;

    const double phase = this->phase();
    const bool values = valueLabelsAllowed();
    const CGRect bounds = CGRectMake(0, 0, size.width, size.height);
    const auto& sets = data()->dataSets();
    ChartDrawing points;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const ChartDataSet& set = *sets[k];
        std::vector<ChartDataEntry> entries;
        // Entries outside the category range are dropped here, so later steps can use xIndex
        // without checking it.
        for (const ChartDataEntry& e : set.entries()) {
            if (e.xIndex >= 0 && e.xIndex < slotCount()) entries.push_back({chartFinite(e.value), e.xIndex});
        }
        // The path is built from left to right, so entries must be in category order. The stable
        // sort leaves entries that share a category in the order they were given.
        std::stable_sort(entries.begin(), entries.end(),
                         [](auto& a, auto& b) { return a.xIndex < b.xIndex; });
        if (entries.empty()) continue;
        // The build-up starts at zero, or at the nearest end of the axis when zero is off it. On
        // an axis from 20 to 100 the base is 20, so a value of 60 stands at 40 when the phase is
        // 0.5.
        double base = std::clamp(0.0, plot.valueRange.minimum, plot.valueRange.maximum);
        std::vector<CGPoint> p;
        for (const auto& e : entries) {
            p.push_back(
                CGPointMake(plot.categoryPixel(e.xIndex), plot.valuePixel(base + (e.value - base) * phase)));
        }
        auto path = UIBezierPath::bezierPath();
        path->moveToPoint(p[0]);
        double intensity = std::clamp(chartFinite(set.cubicIntensity()), 0.0, 1.0);
        for (std::size_t i = 1; i < p.size(); ++i) {
            if (!set.drawCubicEnabled()) {
                path->addLineToPoint(p[i]);
                continue;
            }
            // A curve's control points follow its neighbours, and at either end the missing
            // neighbour is replaced by the end point itself. With x at 0, 10, 20, 30 and intensity
            // 0.2, the piece from 10 to 20 gets control points at 14 and 16. Intensity 0 puts them
            // on the points, which gives straight pieces.
            CGPoint before = p[i > 1 ? i - 2 : i - 1], from = p[i - 1], to = p[i];
            CGPoint after = p[i + 1 < p.size() ? i + 1 : i];
            path->addCurveToPoint(
                to,
                CGPointMake(from.x + (to.x - before.x) * intensity, from.y + (to.y - before.y) * intensity),
                CGPointMake(to.x - (after.x - from.x) * intensity, to.y - (after.y - from.y) * intensity));
        }
        if (set.drawFilledEnabled()) {
            double fillValue =
                set.fillFormatter() ? chartFinite(set.fillFormatter()()) : plot.valueRange.minimum;
            // The fill line is held inside the plot, so a fill value beyond the axis closes the
            // area at the plot's edge.
            CGFloat fillY = std::clamp<CGFloat>(plot.valuePixel(fillValue), c.origin.y, CGRectGetMaxY(c));
            auto area = UIBezierPath::bezierPath();
            area->appendPath(*path);
            area->addLineToPoint(CGPointMake(p.back().x, fillY));
            area->addLineToPoint(CGPointMake(p.front().x, fillY));
            area->closePath();
            ChartItem item;
            item.kind = ChartItemKind::Area;
            item.path = area->CGPath();
            item.fill =
                set.fillColor()->colorWithAlphaComponent(std::clamp(chartFinite(set.fillAlpha()), 0.0, 1.0));
            item.clipped = true;
            item.clip = c;
            item.dataSet = static_cast<int>(k);
            // Added before the line, so that the line is painted over its own area.
            drawing.items.push_back(std::move(item));
        }
        ChartItem line;
        line.kind = ChartItemKind::Line;
        line.path = path->CGPath();
        line.stroke = set.colorAt(0);
        line.lineWidth = std::max(0.0, chartFinite(set.lineWidth()));
        line.clipped = true;
        line.clip = c;
        line.dataSet = static_cast<int>(k);
        drawing.items.push_back(std::move(line));

        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Circles carry no clip, unlike the line, so points outside the window must be skipped
            // here. A circle on the plot's edge is then drawn whole.
            if (p[i].x < c.origin.x - 0.5 || p[i].x > CGRectGetMaxX(c) + 0.5) continue;
            double r = std::clamp(chartFinite(set.circleRadius()), 0.0, 50.0);
            if (set.drawCirclesEnabled() && r > 0) {
                ChartItem circle;
                circle.kind = ChartItemKind::Circle;
                circle.frame = CGRectMake(p[i].x - r, p[i].y - r, 2 * r, 2 * r);
                circle.fill = set.circleColor();
                circle.dataSet = static_cast<int>(k);
                circle.xIndex = entries[i].xIndex;
                circle.value = entries[i].value;
                points.items.push_back(circle);
                if (set.drawCircleHoleEnabled()) {
                    // The hole has half the circle's radius: radius 4 gives a circle 8 wide and a
                    // hole 4 wide. It follows its circle in the list so that it is painted on top.
                    circle.frame = CGRectInset(circle.frame, r / 2, r / 2);
                    circle.fill = set.circleHoleColor();
                    points.items.push_back(std::move(circle));
                }
            }
            if (!values || !set.drawValuesEnabled()) continue;
            // The label shows the entry's full value during the build-up too; only its position
            // follows the phase.
            std::string text = valueText(set, entries[i].value);
            CGSize s = textSize(text, set.valueFont());
            CGPoint origin = CGPointMake(p[i].x - s.width / 2, p[i].y - r - 2 - s.height);
            // Only when addText returns true is the last item this label. Tagging it otherwise
            // would overwrite a circle or reach into an empty list.
            if (addText(points, ChartItemKind::ValueLabel, text, set.valueFont(), set.valueTextColor(),
                        origin, bounds)) {
                points.items.back().dataSet = static_cast<int>(k);
                points.items.back().xIndex = entries[i].xIndex;
                points.items.back().value = entries[i].value;
            }
        }
    }
    for (auto& item : plot.overlay) drawing.items.push_back(std::move(item));
    for (auto& item : points.items) drawing.items.push_back(std::move(item));
    addDescription(drawing, size);
    return drawing;
}
