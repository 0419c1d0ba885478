/*
 * Lays the radar out from back to front: web, polygons, value labels, category and value-axis
 * labels, then description and legend. layoutDrawing() first fixes the radius and the value range,
 * from which its two lambdas turn a value into a share of the radius and a share into a point. The
 * corners and outlines of all sets, and the axis labels, are worked out before the first value
 * label is placed, because valueLabelFrame() needs them as obstacles. Each placed value label then
 * becomes an obstacle for the later ones.
 */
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
// Taken off the radius besides the label size. Category labels begin 3 units outside the web, so 3
// more remain between the largest label and the edge.
constexpr CGFloat kLabelRoom = 6;
// How far from its corner a value label may move to stand clear of the lines and texts around it.
constexpr CGFloat kValueLabelReach = 24;
// Twelve directions make turns of 30 degrees.
constexpr int kValueLabelDirections = 12;
// A corner crowded by more lines and texts than this keeps the plain place (a web of hundreds of axes).
constexpr std::size_t kValueLabelCrowd = 200;

// One side of a set's polygon; the margin is how far from its centre line a label must stay.
struct Segment {
    CGPoint from, to;
    CGFloat margin;
};

// Whether a segment, widened by its margin, touches a rect (the rect is widened instead).
bool segmentTouchesRect(const Segment& s, const CGRect& rect) {
    // A negative inset grows the rect. Testing a thin line against the grown rect replaces testing
    // a thick line against the original one.
    const CGRect r = CGRectInset(rect, -s.margin, -s.margin);
    const double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // Liang-Barsky clipping of the segment against the widened rect.
    double t0 = 0, t1 = 1;
    const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
    // For each edge (left, right, top, bottom) p tells how fast the segment moves towards the
    // outside and q how far inside its start lies. With x from 0 to 10, a level segment from x =
    // -5 to 5 has p = -10 and q = -5 at the left edge, so it enters at t = 0.5.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.from.x - x0, x1 - s.from.x, s.from.y - y0, y1 - s.from.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it misses the rect if it starts outside,
        // otherwise the edge sets no limit. Handling it here also avoids dividing by 0.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means crossing inwards, which can only raise the entry t0; a positive one
        // means leaving, which can only lower the exit t1. Once entry lies after exit, no part is
        // inside.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Projects p onto the segment and clamps to its ends. A segment of length 0, as at phase 0 when
// all corners lie on the centre, counts as its start point.
double distanceToSegment(CGPoint p, const Segment& s) {
    const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (s.from.x + t * dx), p.y - (s.from.y + t * dy));
}

// The frame of a value label near its corner `p` on an axis at `angle`: the nearest place, outward along
// the axis first and then turning to either side, that crosses no outline and covers no text already
// placed; the place above the corner when there is none.
CGRect valueLabelFrame(CGPoint p, double angle, CGSize size, const std::vector<Segment>& outlines,
                       const std::vector<CGRect>& taken, CGRect bounds) {
    const CGRect fallback = CGRectMake(p.x - size.width / 2, p.y - size.height - 2, size.width, size.height);
    // Narrows the lines and texts to those around the corner, so that each candidate place below
    // is tested against few of them.
    const double reach = kValueLabelReach + std::hypot(size.width, size.height);
    std::vector<const Segment*> near;
    for (const auto& s : outlines)
        if (distanceToSegment(p, s) <= reach + s.margin) near.push_back(&s);
    std::vector<const CGRect*> nearTexts;
    for (const auto& r : taken)
        if (CGRectContainsPoint(CGRectInset(r, -reach, -reach), p)) nearTexts.push_back(&r);
    // The search tries up to 13 distances in 12 directions, 156 places; with 200 obstacles that is
    // already 31200 tests for one label.
    if (near.size() + nearTexts.size() > kValueLabelCrowd) return fallback;
    // Half a unit of slack, so that a label flush with the edge is not refused for a rounding
    // error.
    const CGRect room = CGRectInset(bounds, -0.5, -0.5);
    CGFloat start = 2;
    // The corner lies on its own polygon's outline, so the search starts just beyond the widest
    // margin nearby; a closer place would touch the line.
    for (const Segment* s : near) start = std::max(start, s->margin + 1);
    // Distance is the outer loop: all directions are tried at one distance before the label moves
    // 2 units further out.
    for (CGFloat d = start; d <= start + kValueLabelReach; d += 2) {
        for (int turn = 0; turn < kValueLabelDirections; ++turn) {
            // 0, +30°, −30°, +60°, −60°, … 180°.
            const int step = (turn + 1) / 2;
            const double a = angle + (turn % 2 ? 1 : -1) * step * 2 * M_PI / kValueLabelDirections;
            const double ux = std::cos(a), uy = std::sin(a);
            // Half the label's size measured along the direction, so that the label's near side,
            // not its centre, is d away from the corner. A 20 x 10 label straight up has extent 5:
            // its centre is d + 5 above the corner and its bottom edge d above.
            const double extent = std::abs(ux) * size.width / 2 + std::abs(uy) * size.height / 2;
            const CGRect frame =
                CGRectMake(p.x + ux * (d + extent) - size.width / 2,
                           p.y + uy * (d + extent) - size.height / 2, size.width, size.height);
            if (!CGRectContainsRect(room, frame)) continue;
            bool clear = true;
            for (const Segment* s : near)
                if (segmentTouchesRect(*s, frame)) {
                    clear = false;
                    break;
                }
            for (const CGRect* r : nearTexts)
                if (clear && CGRectIntersectsRect(*r, frame)) clear = false;
            if (clear) return frame;
        }
    }
    return fallback;
}
}  // namespace

RadarChartView::RadarChartView(const CGRect& frame)
    : ChartViewBase(frame),
      webColor_(UIColor::colorWithRGB(122, 122, 122)),
      innerWebColor_(UIColor::colorWithRGB(122, 122, 122)) {}

// A null colour is ignored and the old one kept, because layoutDrawing() uses both web colours
// without a check.
void RadarChartView::setWebColor(std::shared_ptr<UIColor> color) {
    if (color) webColor_ = std::move(color);
}
void RadarChartView::setInnerWebColor(std::shared_ptr<UIColor> color) {
    if (color) innerWebColor_ = std::move(color);
}

// The minimum is taken before the cast to int, so a huge label count cannot overflow. Indices from
// 0 up to this count are valid for xVals.
int RadarChartView::axisCount() const {
    if (!data()) return 0;
    return static_cast<int>(std::min<std::size_t>(data()->xVals().size(), kMaxAxes));
}

// The axis count comes first: it is 0 without data, so data() is not dereferenced when null.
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
    // The widest width and the tallest height, perhaps from different labels, are reserved on all
    // sides, so the web stays centred.
    CGSize labelSize = CGSizeZero;
    if (xAxis_.isEnabled() && xAxis_.drawLabelsEnabled()) {
        for (int i = 0; i < n; ++i) {
            CGSize s = textSize(xVals[static_cast<std::size_t>(i)], xAxis_.labelFont());
            labelSize = CGSizeMake(std::max(labelSize.width, s.width), std::max(labelSize.height, s.height));
        }
    }
    const CGPoint centre = CGPointMake(size.width / 2, size.height / 2);
    // In 300 x 300 with labels up to 40 x 12 the radius is the smaller of 150 - 40 - 6 = 104 and
    // 150 - 12 - 6 = 132, so 104.
    const double radius = std::max(0.0, std::min(size.width / 2 - labelSize.width - kLabelRoom,
                                                 size.height / 2 - labelSize.height - kLabelRoom));
    if (radius <= 0) return drawing;
    // The infinities give way to the first entry's value. whole stays true only while no value has
    // a fraction, and is handed to the axis with the limits.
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
    // Axis 0 points straight up, and since y grows downwards, rising angles run clockwise. With 4
    // axes, axis 1 has angle 0 and points right.
    auto vertex = [&](int axis, double share) {
        double angle = -M_PI / 2 + 2 * M_PI * axis / n;
        return CGPointMake(centre.x + radius * share * std::cos(angle),
                           centre.y + radius * share * std::sin(angle));
    };
    // In a range of 0 to 50 the value 20 gives 0.4. Values outside the range are held at the
    // centre or at the rim.
    auto shareOf = [&](double v) {
        return std::clamp((chartFinite(v) - range.minimum) / (range.maximum - range.minimum), 0.0, 1.0);
    };

    if (drawWeb_) {
        // The web's opacity multiplies each colour's own: a colour at 0.5 under a web alpha of 0.4
        // is drawn at 0.2.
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
            // The ring at the axis minimum would shrink to a point at the centre.
            if (share <= 0) continue;
            for (int i = 0; i < n; ++i) {
                ChartItem line;
                line.kind = ChartItemKind::WebLine;
                line.from = vertex(i, share);
                // The modulo joins the last axis to the first and closes the ring.
                line.to = vertex((i + 1) % n, share);
                line.stroke = ring;
                line.lineWidth = innerWebLineWidth_;
                drawing.items.push_back(std::move(line));
            }
        }
    }

    const double phase = this->phase();
    const auto& sets = data()->dataSets();
    // Each set's value on each axis (a later entry for the same axis wins; a missing one is the minimum)
    // and its corners.
    std::vector<std::vector<double>> values(sets.size());
    // Tells a real value from the minimum filled in for a missing one; the polygon uses both, but
    // only real values get a label.
    std::vector<std::vector<bool>> present(sets.size());
    std::vector<std::vector<CGPoint>> corners(sets.size());
    std::vector<Segment> outlines;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        values[k].assign(static_cast<std::size_t>(n), range.minimum);
        present[k].assign(static_cast<std::size_t>(n), false);
        for (const auto& e : sets[k]->entries()) {
            // Entries without a drawn axis must be skipped, since the arrays hold exactly n
            // places.
            if (e.xIndex < 0 || e.xIndex >= n) continue;
            values[k][static_cast<std::size_t>(e.xIndex)] = chartFinite(e.value);
            present[k][static_cast<std::size_t>(e.xIndex)] = true;
        }
        // Half the stroke lies on each side of the centre line, plus 1 unit of gap: a width of 3
        // gives a margin of 2.5.
        const CGFloat margin = std::max(0.0, chartFinite(sets[k]->lineWidth())) / 2 + 1;
        for (int i = 0; i < n; ++i)
            corners[k].push_back(vertex(i, shareOf(values[k][static_cast<std::size_t>(i)]) * phase));
        for (int i = 0; i < n; ++i)
            outlines.push_back({corners[k][static_cast<std::size_t>(i)],
                                corners[k][static_cast<std::size_t>((i + 1) % n)], margin});
    }

    // Category labels just outside the web, value-axis labels up the first spoke; placed before the
    // value labels, which keep clear of them, and drawn after them.
    ChartDrawing axisLabels;
    if (xAxis_.isEnabled() && xAxis_.drawLabelsEnabled()) {
        for (int i = 0; i < n; ++i) {
            const std::string& text = xVals[static_cast<std::size_t>(i)];
            CGSize s = textSize(text, xAxis_.labelFont());
            double angle = -M_PI / 2 + 2 * M_PI * i / n;
            CGPoint p = vertex(i, 1);
            // Moves the text's centre out by half its size plus 3 along the axis direction. The
            // top label's bottom edge ends 3 above the web, and a label at the far right starts 3
            // beside it.
            CGPoint origin = CGPointMake(p.x + std::cos(angle) * (s.width / 2 + 3) - s.width / 2,
                                         p.y + std::sin(angle) * (s.height / 2 + 3) - s.height / 2);
            addText(axisLabels, ChartItemKind::AxisLabel, text, xAxis_.labelFont(), xAxis_.labelTextColor(),
                    origin, bounds);
        }
    }
    if (yAxis_.isEnabled() && yAxis_.drawLabelsEnabled()) {
        for (double level : range.labels) {
            std::string text = yAxis_.labelText(range, level);
            CGPoint p = vertex(0, shareOf(level));
            addText(axisLabels, ChartItemKind::AxisLabel, text, yAxis_.labelFont(), yAxis_.labelTextColor(),
                    CGPointMake(p.x + 3, p.y - textSize(text, yAxis_.labelFont()).height / 2), bounds);
        }
    }
    std::vector<CGRect> taken;
    for (const auto& item : axisLabels.items) taken.push_back(item.frame);

    // Collected apart from the polygons, so that a later set's fill does not cover an earlier
    // set's labels.
    ChartDrawing labels;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const ChartDataSet& set = *sets[k];
        auto path = UIBezierPath::bezierPath();
        for (int i = 0; i < n; ++i) {
            CGPoint p = corners[k][static_cast<std::size_t>(i)];
            i == 0 ? path->moveToPoint(p) : path->addLineToPoint(p);
        }
        path->closePath();
        ChartItem polygon;
        polygon.kind = ChartItemKind::Polygon;
        polygon.path = path->CGPath();
        polygon.stroke = set.colorAt(0);
        polygon.lineWidth = std::max(0.0, chartFinite(set.lineWidth()));
        if (set.drawFilledEnabled()) {
            // Without a fill colour of its own the polygon is filled with its outline colour.
            auto fill = set.fillColor() ? set.fillColor() : set.colorAt(0);
            polygon.fill = fill->colorWithAlphaComponent(std::clamp(chartFinite(set.fillAlpha()), 0.0, 1.0));
        }
        polygon.dataSet = static_cast<int>(k);
        drawing.items.push_back(std::move(polygon));
        // Leaves out only the value labels; the polygon has already been added.
        if (!set.drawValuesEnabled()) continue;
        for (int i = 0; i < n; ++i) {
            if (!present[k][static_cast<std::size_t>(i)]) continue;
            double value = values[k][static_cast<std::size_t>(i)];
            CGPoint p = corners[k][static_cast<std::size_t>(i)];
            std::string text = valueText(set, value);
            // An invisible value takes no place from the others.
            if (text.empty() || !set.valueTextColor() || set.valueTextColor()->isClear()) continue;
            CGSize s = textSize(text, set.valueFont());
            // The place follows the moving corner, while the text shows the full value from the
            // start of the build-up.
            CGRect frame = valueLabelFrame(p, -M_PI / 2 + 2 * M_PI * i / n, s, outlines, taken, bounds);
            if (addText(labels, ChartItemKind::ValueLabel, text, set.valueFont(), set.valueTextColor(),
                        frame.origin, bounds)) {
                labels.items.back().dataSet = static_cast<int>(k);
                labels.items.back().xIndex = i;
                labels.items.back().value = value;
                // Earlier sets, and lower axes within a set, get the first choice of place.
                taken.push_back(labels.items.back().frame);
            }
        }
    }
    for (auto& item : axisLabels.items) labels.items.push_back(std::move(item));
    for (auto& item : labels.items) drawing.items.push_back(std::move(item));
    addDescription(drawing, size);
    addLegend(drawing, size);
    return drawing;
}
