/*
 * Computes the plot geometry under bar and line charts and emits the grid, axis and marker items
 * that go with it. layoutAxes measures the legend and the labels first, gives the content rect
 * what is left of the view, then places everything through Plot's two pixel mappings. The
 * background and grid lines go straight into the drawing, while axis labels and axis lines collect
 * in Plot::overlay. The caller therefore adds its data after layoutAxes returns and appends the
 * overlay last. The data helpers supply the extent and wholeness from which each value axis picks
 * its range.
 */
#include "BarLineChartViewBase.h"

#include <algorithm>
#include <cmath>

#include "ChartData.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"

namespace {
// Slots beyond this are not drawn: a stray huge index must not make the layout walk millions of slots.
constexpr int kMaxSlots = 100000;
constexpr CGFloat kLabelGap = 4;

ChartItem segment(ChartItemKind kind, CGPoint from, CGPoint to, const std::shared_ptr<UIColor>& color,
                  double width) {
    ChartItem item;
    item.kind = kind;
    item.from = from;
    item.to = to;
    item.stroke = color;
    item.lineWidth = width;
    return item;
}

// An axis label measured once, so the margins and the later placement work from the same size.
struct AxisLabel {
    double value;
    std::string text;
    CGSize size;
};
}  // namespace

// Maps linearly without clamping, so a unit outside xMin..xMax lands outside the content rect. The
// horizontal case subtracts from the bottom edge because y grows downwards and the first category
// stands at the bottom.
CGFloat BarLineChartViewBase::Plot::categoryPixel(double x) const {
    double share = (x - xMin) / (xMax - xMin);
    return horizontal ? CGRectGetMaxY(content) - share * content.size.height
                      : content.origin.x + share * content.size.width;
}

// The divisor is above zero because rangeForData returns a maximum greater than its minimum. With
// a range of 0 to 10 and a content rect from y 6 to 206, the value 5 gives a share of 0.5 and
// lands at y 106.
CGFloat BarLineChartViewBase::Plot::valuePixel(double v) const {
    double share = (chartFinite(v) - valueRange.minimum) / (valueRange.maximum - valueRange.minimum);
    return horizontal ? content.origin.x + share * content.size.width
                      : CGRectGetMaxY(content) - share * content.size.height;
}

BarLineChartViewBase::BarLineChartViewBase(const CGRect& frame)
    : ChartViewBase(frame), gridBackgroundColor_(UIColor::colorWithRGB(240, 240, 240)) {}

// A null colour leaves the current one in place, so the background item keeps a fill.
void BarLineChartViewBase::setGridBackgroundColor(std::shared_ptr<UIColor> color) {
    if (color) gridBackgroundColor_ = std::move(color);
}

// Stores the pair as given; whether such an entry exists is for the code that reads highlight() to
// find out.
void BarLineChartViewBase::highlightValue(int xIndex, int dataSetIndex) {
    highlight_ = {xIndex, dataSetIndex};
}

// Three labels and an entry at index 7 give 8 slots. Negative indices and those from kMaxSlots up
// are left out of the count, and the final min holds a long label list to the same bound.
int BarLineChartViewBase::slotCount() const {
    if (!data()) return 0;
    long slots = static_cast<long>(data()->xVals().size());
    for (const auto& set : data()->dataSets()) {
        for (const ChartDataEntry& e : set->entries()) {
            if (e.xIndex >= 0 && e.xIndex < kMaxSlots)
                slots = std::max(slots, static_cast<long>(e.xIndex) + 1);
        }
    }
    return static_cast<int>(std::min<long>(slots, kMaxSlots));
}

// With includeZero the extent starts at 0 on both ends, so values from 3 to 8 give 0 to 8 and bars
// keep their base line in the range.
std::pair<double, double> BarLineChartViewBase::dataRange(bool includeZero) const {
    double lo = includeZero ? 0 : INFINITY, hi = includeZero ? 0 : -INFINITY;
    if (data()) {
        for (const auto& set : data()->dataSets()) {
            for (const ChartDataEntry& e : set->entries()) {
                double v = chartFinite(e.value);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    // Still inverted means no entry was seen, so the infinities must not reach the axes.
    if (lo > hi) return {0, 0};
    return {lo, hi};
}

// Data that is missing or has no entries counts as whole, which gives an empty chart whole axis
// steps.
bool BarLineChartViewBase::valuesAreWhole() const {
    if (!data()) return true;
    for (const auto& set : data()->dataSets()) {
        for (const ChartDataEntry& e : set->entries()) {
            double v = chartFinite(e.value);
            if (v != std::floor(v)) return false;
        }
    }
    return true;
}

// The comparison is strict: with the default limit of 100, 99 entries still get labels and 100 do
// not.
bool BarLineChartViewBase::valueLabelsAllowed() const {
    return data() && static_cast<long>(data()->entryCount()) < maxVisibleValueCount_;
}

BarLineChartViewBase::Plot BarLineChartViewBase::layoutAxes(ChartDrawing& drawing, CGSize size,
                                                            bool horizontal, double xMin, double xMax,
                                                            const std::function<double(int)>& categoryCentre,
                                                            int firstSlot, int lastSlot,
                                                            bool includeZero) const {
    // The order matters from here on: margins depend on the measured labels, and pixel positions
    // depend on the margins.
    Plot plot;
    plot.horizontal = horizontal;
    plot.xMin = xMin;
    // An empty or reversed span is widened to one unit, since categoryPixel divides by it.
    plot.xMax = xMax > xMin ? xMax : xMin + 1;
    // The legend comes first because its height is taken off the bottom margin below.
    CGFloat legend = addLegend(drawing, size);
    const std::pair<double, double> extent = dataRange(includeZero);
    const double lo = extent.first, hi = extent.second;
    const bool whole = valuesAreWhole();
    // Data is drawn against the left axis unless that is disabled while the right one is enabled;
    // with both disabled the left range still serves.
    bool useLeft = leftAxis_.isEnabled() || !rightAxis_.isEnabled();
    plot.valueRange = (useLeft ? leftAxis_ : rightAxis_).rangeForData(lo, hi, whole);

    auto labelsOf = [&](const ChartYAxis& axis, ChartYAxis::Range& range) {
        std::vector<AxisLabel> labels;
        // The range is filled in before the early return because grid lines are drawn from its
        // labels even when the label texts are off.
        range = axis.rangeForData(lo, hi, whole);
        if (!axis.isEnabled() || !axis.drawLabelsEnabled()) return labels;
        for (double v : range.labels) {
            std::string text = axis.labelText(range, v);
            labels.push_back({v, text, textSize(text, axis.labelFont())});
        }
        return labels;
    };
    ChartYAxis::Range leftRange, rightRange;
    std::vector<AxisLabel> leftLabels = labelsOf(leftAxis_, leftRange);
    std::vector<AxisLabel> rightLabels = labelsOf(rightAxis_, rightRange);
    auto widest = [](const std::vector<AxisLabel>& labels) {
        CGSize most = CGSizeZero;
        for (const auto& l : labels)
            most = CGSizeMake(std::max(most.width, l.size.width), std::max(most.height, l.size.height));
        return most;
    };
    CGSize leftSize = widest(leftLabels), rightSize = widest(rightLabels);

    // The conditional yields a temporary vector, which the reference keeps alive for the rest of
    // the layout.
    const auto& xVals = data() ? data()->xVals() : std::vector<std::string>{};
    auto xText = [&](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < xVals.size() ? xVals[static_cast<std::size_t>(i)]
                                                                    : std::string();
    };
    bool xLabels = xAxis_.isEnabled() && xAxis_.drawLabelsEnabled();
    CGSize xSize = CGSizeZero;
    if (xLabels) {
        // Measures every slot, including those thinned out later, because the thinning itself
        // depends on the widest and tallest text.
        for (int i = firstSlot; i <= lastSlot; ++i) {
            CGSize s = textSize(xText(i), xAxis_.labelFont());
            xSize = CGSizeMake(std::max(xSize.width, s.width), std::max(xSize.height, s.height));
        }
        // With no slots, or texts without height, the band still reserves one line.
        if (xSize.height == 0) xSize.height = textSize("0", xAxis_.labelFont()).height;
    }

    CGFloat left, right, top, bottom;
    if (!horizontal) {
        bool outsideLeft = leftAxis_.labelPosition() == ChartYAxisLabelPosition::OutsideChart;
        bool outsideRight = rightAxis_.labelPosition() == ChartYAxisLabelPosition::OutsideChart;
        // Labels inside the chart take no margin. An outside label 20 wide gives 20 + 2 * 4 = 28,
        // a gap on either side of it.
        left = leftLabels.empty() || !outsideLeft ? 4 : leftSize.width + 2 * kLabelGap;
        right = rightLabels.empty() || !outsideRight ? 4 : rightSize.width + 2 * kLabelGap;
        CGFloat xBand = xLabels ? xSize.height + kLabelGap : 0;
        // Value labels are centred on their lines, so one at the very top or bottom of the plot
        // sticks out by half its height.
        CGFloat halfLabel = std::max(leftSize.height, rightSize.height) / 2;
        bool xOnTop = xAxis_.labelPosition() == ChartXAxisLabelPosition::Top;
        top = std::max<CGFloat>(6, halfLabel) + (xOnTop ? xBand : 0);
        bottom = std::max<CGFloat>(4, halfLabel) + (xOnTop ? 0 : xBand) + legend;
    } else {
        // Here the category texts take the left margin, and the value labels, centred on vertical
        // lines, can stick out sideways by half their width at both ends.
        left = xLabels ? xSize.width + 2 * kLabelGap : 4;
        CGFloat halfValue = std::max(leftSize.width, rightSize.width) / 2 + 2;
        right = std::max<CGFloat>(4, halfValue);
        left = std::max(left, halfValue);
        top = leftLabels.empty() ? 4 : leftSize.height + kLabelGap;
        bottom = (rightLabels.empty() ? 4 : rightSize.height + kLabelGap) + legend;
    }
    plot.content = CGRectMake(left, top, std::max<CGFloat>(0, size.width - left - right),
                              std::max<CGFloat>(0, size.height - top - bottom));
    const CGRect& c = plot.content;
    CGRect bounds = CGRectMake(0, 0, size.width, size.height);
    // Too small to plot: the legend is already in the drawing, but the overlay stays empty.
    if (c.size.width < 1 || c.size.height < 1) return plot;

    if (drawGridBackground_) {
        ChartItem background;
        background.kind = ChartItemKind::GridBackground;
        background.frame = c;
        background.fill = gridBackgroundColor_;
        drawing.items.push_back(std::move(background));
    }

    // Value axes: grid lines and labels at the label values, each against its own range.
    auto valueAxis = [&](const ChartYAxis& axis, const ChartYAxis::Range& range,
                         const std::vector<AxisLabel>& labels, bool first) {
        if (!axis.isEnabled()) return;
        // Each axis is placed by its own range, which can differ from plot.valueRange when both
        // axes are enabled; the copy leaves the data's range untouched.
        Plot own = plot;
        own.valueRange = range;
        for (double v : range.labels) {
            CGFloat p = own.valuePixel(v);
            if (axis.drawGridLinesEnabled()) {
                drawing.items.push_back(
                    horizontal ? segment(ChartItemKind::GridLine, {p, c.origin.y}, {p, CGRectGetMaxY(c)},
                                         axis.gridColor(), axis.gridLineWidth())
                               : segment(ChartItemKind::GridLine, {c.origin.x, p}, {CGRectGetMaxX(c), p},
                                         axis.gridColor(), axis.gridLineWidth()));
            }
        }
        // addText writes to a ChartDrawing, so the labels pass through a scratch one and move to
        // the overlay instead of ending up beneath the data.
        ChartDrawing texts;
        bool inside = axis.labelPosition() == ChartYAxisLabelPosition::InsideChart;
        for (const AxisLabel& label : labels) {
            CGFloat p = own.valuePixel(label.value);
            CGPoint origin;
            if (horizontal) {
                origin = {p - label.size.width / 2,
                          first ? c.origin.y - kLabelGap - label.size.height : CGRectGetMaxY(c) + kLabelGap};
            } else if (first) {
                origin = {inside ? c.origin.x + kLabelGap : c.origin.x - kLabelGap - label.size.width,
                          p - label.size.height / 2};
            } else {
                origin = {
                    inside ? CGRectGetMaxX(c) - kLabelGap - label.size.width : CGRectGetMaxX(c) + kLabelGap,
                    p - label.size.height / 2};
            }
            addText(texts, ChartItemKind::AxisLabel, label.text, axis.labelFont(), axis.labelTextColor(),
                    origin, bounds);
        }
        for (auto& item : texts.items) plot.overlay.push_back(std::move(item));
        if (axis.drawAxisLineEnabled()) {
            CGPoint a, b;
            if (horizontal) {
                CGFloat y = first ? c.origin.y : CGRectGetMaxY(c);
                a = {c.origin.x, y}, b = {CGRectGetMaxX(c), y};
            } else {
                CGFloat x = first ? c.origin.x : CGRectGetMaxX(c);
                a = {x, c.origin.y}, b = {x, CGRectGetMaxY(c)};
            }
            plot.overlay.push_back(
                segment(ChartItemKind::AxisLine, a, b, axis.axisLineColor(), axis.axisLineWidth()));
        }
    };
    valueAxis(leftAxis_, leftRange, leftLabels, true);
    valueAxis(rightAxis_, rightRange, rightLabels, false);

    // The value axes are already in the overlay at this point, so disabling the category axis does
    // not lose them.
    if (!xAxis_.isEnabled()) return plot;
    // Category labels, thinned so that neighbours keep the spacing.
    int skip = 0;
    if (xAxis_.labelsToSkip()) {
        skip = *xAxis_.labelsToSkip();
    } else if (lastSlot > firstSlot) {
        // Takes the distance between slots 0 and 1 as the spacing of all slots, so categoryCentre
        // has to space them evenly.
        double slotPixels =
            std::fabs(plot.categoryPixel(categoryCentre(1)) - plot.categoryPixel(categoryCentre(0)));
        CGFloat space = textSize(std::string(static_cast<std::size_t>(xAxis_.spaceBetweenLabels()), '0'),
                                 xAxis_.labelFont())
                            .width;
        CGFloat needed = horizontal ? xSize.height : xSize.width + space;
        // A label needing 50 on slots 20 apart gives ceil(2.5) - 1 = 2 skipped, so slots 0, 3 and
        // 6 are labelled. The small subtraction keeps an exact fit from being rounded up to
        // another skipped slot.
        if (slotPixels > 0) skip = std::max(0, static_cast<int>(std::ceil(needed / slotPixels - 1e-9)) - 1);
        if (!std::isfinite(slotPixels) || slotPixels <= 0) skip = 0;
    }
    ChartDrawing texts;
    bool onTop = xAxis_.labelPosition() == ChartXAxisLabelPosition::Top;
    for (int i = std::max(0, firstSlot); i <= lastSlot; ++i) {
        // Counted from slot 0 and not from firstSlot, so the same categories keep their labels
        // when the shown span starts elsewhere.
        if (i % (skip + 1) != 0) continue;
        CGFloat p = plot.categoryPixel(categoryCentre(i));
        // Half a unit of tolerance keeps slots on the very edge from being dropped by rounding.
        bool within = horizontal ? p >= c.origin.y - 0.5 && p <= CGRectGetMaxY(c) + 0.5
                                 : p >= c.origin.x - 0.5 && p <= CGRectGetMaxX(c) + 0.5;
        if (!within) continue;
        // Grid lines follow the thinning of the labels, and are drawn even when the label texts
        // are off.
        if (xAxis_.drawGridLinesEnabled()) {
            drawing.items.push_back(
                horizontal ? segment(ChartItemKind::GridLine, {c.origin.x, p}, {CGRectGetMaxX(c), p},
                                     xAxis_.gridColor(), xAxis_.gridLineWidth())
                           : segment(ChartItemKind::GridLine, {p, c.origin.y}, {p, CGRectGetMaxY(c)},
                                     xAxis_.gridColor(), xAxis_.gridLineWidth()));
        }
        if (!xLabels) continue;
        std::string text = xText(i);
        CGSize s = textSize(text, xAxis_.labelFont());
        CGPoint origin;
        if (horizontal) {
            origin = {c.origin.x - kLabelGap - s.width, p - s.height / 2};
        } else {
            // Kept inside the view at both ends.
            CGFloat x = std::clamp<CGFloat>(p - s.width / 2, 0, std::max<CGFloat>(0, size.width - s.width));
            origin = {x, onTop ? c.origin.y - kLabelGap - s.height : CGRectGetMaxY(c) + kLabelGap};
        }
        addText(texts, ChartItemKind::AxisLabel, text, xAxis_.labelFont(), xAxis_.labelTextColor(), origin,
                bounds);
    }
    for (auto& item : texts.items) plot.overlay.push_back(std::move(item));
    if (xAxis_.drawAxisLineEnabled()) {
        CGPoint a, b;
        if (horizontal) {
            a = {c.origin.x, c.origin.y}, b = {c.origin.x, CGRectGetMaxY(c)};
        } else {
            CGFloat y = onTop ? c.origin.y : CGRectGetMaxY(c);
            a = {c.origin.x, y}, b = {CGRectGetMaxX(c), y};
        }
        plot.overlay.push_back(
            segment(ChartItemKind::AxisLine, a, b, xAxis_.axisLineColor(), xAxis_.axisLineWidth()));
    }
    return plot;
}

// The image's bottom edge centre sits on topCentre until the clamping shifts it. drawMarkers()
// also checks that the image is set, so it must come before markerImage_ is used.
void BarLineChartViewBase::addMarker(ChartDrawing& drawing, CGPoint topCentre, CGSize size) const {
    if (!drawMarkers()) return;
    CGSize image = markerImage_->size();
    CGRect frame =
        CGRectMake(topCentre.x - image.width / 2, topCentre.y - image.height, image.width, image.height);
    // Kept inside the view.
    frame.origin.x = std::clamp<CGFloat>(frame.origin.x, 0, std::max<CGFloat>(0, size.width - image.width));
    // The upper bound is held at 0 or more because std::clamp needs ordered bounds; an image
    // taller than the view starts at its top.
    frame.origin.y = std::clamp<CGFloat>(frame.origin.y, 0, std::max<CGFloat>(0, size.height - image.height));
    ChartItem item;
    item.kind = ChartItemKind::Marker;
    item.frame = frame;
    item.image = markerImage_;
    drawing.items.push_back(std::move(item));
}
