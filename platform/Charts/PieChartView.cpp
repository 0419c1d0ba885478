/*
 * Turns the first data set into closed wedge paths and text items. sum() gives the total that
 * hasDrawableData() tests and that layoutDrawing() divides by, so the no-data check and the wedge
 * shares rest on the same number. One running angle passes from wedge to wedge, while the texts
 * wait in a second drawing that is appended once the wedges are done. The description and the
 * legend are added last.
 */
#include "PieChartView.h"

#include <algorithm>
#include <cmath>

#include "ChartData.h"
#include "UIBezierPath.h"
#include "UIColor.h"

namespace {
// Used both for the total and for each wedge, so the shares of the drawn wedges add up to 1.
double countOf(double value) {
    return std::max(0.0, chartFinite(value));
}
constexpr double kDegrees = M_PI / 180;
}  // namespace

PieChartView::PieChartView(const CGRect& frame) : ChartViewBase(frame) {}

double PieChartView::sum() const {
    double total = 0;
    if (data() && !data()->dataSets().empty()) {
        for (const auto& e : data()->dataSets().front()->entries()) total += countOf(e.value);
    }
    // Finite counts can still overflow to infinity when added; returning 0 then leads to the
    // no-data text instead of wedges with no sweep.
    return std::isfinite(total) ? total : 0;
}

bool PieChartView::hasDrawableData() const {
    return sum() > 0;
}

ChartDrawing PieChartView::layoutDrawing(CGSize size) const {
    ChartDrawing drawing;
    if (!(size.width > 0 && size.height > 0)) return drawing;
    if (!hasDrawableData()) {
        addNoDataText(drawing, size);
        return drawing;
    }
    // data() and front() need no check here: a sum above 0 means that both exist.
    const ChartDataSet& set = *data()->dataSets().front();
    const double total = sum();
    // At least 2 units stay free around the pie even when the selection shift is 0.
    const double inset = std::clamp(chartFinite(set.selectionShift()), 2.0, 40.0);
    const double radius = std::max(0.0, std::min(size.width, size.height) / 2 - inset);
    // The cap of 0.99 keeps a thin ring visible however large the share is set.
    const double hole = drawHole_ ? std::clamp(chartFinite(holeRadiusPercent_), 0.0, 0.99) * radius : 0;
    const CGPoint centre = CGPointMake(size.width / 2, size.height / 2);
    const double phase = this->phase();
    const CGRect bounds = CGRectMake(0, 0, size.width, size.height);
    if (radius <= 0) return drawing;

    double angle = chartFinite(rotationAngle_) * kDegrees;
    ChartDrawing labels;
    const auto& entries = set.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        double count = countOf(entries[i].value);
        if (count <= 0) continue;
        // A count of 1 in a total of 4 at phase 0.5 sweeps 1/4 * 360 * 0.5 = 45 degrees.
        double sweep = count / total * 2 * M_PI * phase;
        auto path = UIBezierPath::bezierPath();
        // The outer arc runs clockwise and the inner one back again, so closing the path gives a
        // ring segment; without a hole the path goes through the centre instead.
        path->addArcWithCenter(centre, radius, angle, angle + sweep, true);
        if (hole > 0) {
            path->addArcWithCenter(centre, hole, angle + sweep, angle, false);
        } else {
            path->addLineToPoint(centre);
        }
        path->closePath();
        ChartItem wedge;
        wedge.kind = ChartItemKind::Wedge;
        wedge.path = path->CGPath();
        wedge.fill = set.colorAt(i);
        // The frame is the box of the whole pie, the same for each wedge.
        wedge.frame = CGRectMake(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
        wedge.dataSet = 0;
        wedge.xIndex = entries[i].xIndex;
        wedge.value = sweep / kDegrees;  // the wedge's sweep in degrees
        drawing.items.push_back(std::move(wedge));

        if (set.drawValuesEnabled()) {
            double shown = usePercentValues_ ? count / total * 100 : count;
            std::string text = valueText(set, shown);
            CGSize s = textSize(text, set.valueFont());
            double middle = angle + sweep / 2, at = hole > 0 ? (radius + hole) / 2 : radius * 0.7;
            CGPoint origin = CGPointMake(centre.x + at * std::cos(middle) - s.width / 2,
                                         centre.y + at * std::sin(middle) - s.height / 2);
            if (addText(labels, ChartItemKind::ValueLabel, text, set.valueFont(), set.valueTextColor(),
                        origin, bounds)) {
                labels.items.back().xIndex = entries[i].xIndex;
                labels.items.back().value = shown;
            }
        }
        // The max with 0 keeps a negative index from turning into a huge unsigned number in the
        // cast; the last condition then rejects it.
        if (drawSliceText_ &&
            data()->xVals().size() > static_cast<std::size_t>(std::max(0, entries[i].xIndex)) &&
            entries[i].xIndex >= 0) {
            const std::string& title = data()->xVals()[static_cast<std::size_t>(entries[i].xIndex)];
            CGSize s = textSize(title, set.valueFont());
            double middle = angle + sweep / 2, at = hole > 0 ? (radius + hole) / 2 : radius * 0.7;
            // The title starts half its height below the middle point, just under the value label,
            // which is centred on that point.
            CGPoint origin = CGPointMake(centre.x + at * std::cos(middle) - s.width / 2,
                                         centre.y + at * std::sin(middle) + s.height / 2);
            addText(labels, ChartItemKind::ValueLabel, title, set.valueFont(), set.valueTextColor(), origin,
                    bounds);
        }
        // Advancing by the phase-scaled sweep keeps the wedges touching during the build-up.
        angle += sweep;
    }
    for (auto& item : labels.items) drawing.items.push_back(std::move(item));
    addDescription(drawing, size);
    addLegend(drawing, size);
    return drawing;
}
