/*
 * Lays out a bar chart as a list of drawing items for a given size, with bars upright or lying
 * along the value axis. The axes are laid out first, because the resulting plot supplies the pixel
 * mapping and value range that place each bar. Items are appended back to front: bars, the plot's
 * overlay, value labels, markers, then the description. A size that is not positive gives an empty
 * drawing, and missing data gives only the no-data text.
 */
#include "BarChartView.h"

#include <algorithm>
#include <cmath>

#include "ChartData.h"
#include "UIColor.h"

BarChartView::BarChartView(const CGRect& frame) : BarLineChartViewBase(frame) {}

ChartDrawing BarChartView::layoutDrawing(CGSize size) const {
    ChartDrawing drawing;
    if (!(size.width > 0 && size.height > 0)) return drawing;
    if (!hasDrawableData()) {
        addNoDataText(drawing, size);
        return drawing;
    }
    const bool horizontal = isHorizontal();
    const auto& sets = data()->dataSets();
    const int setCount = static_cast<int>(sets.size());
    const int slots = std::max(1, slotCount());
    const double groupSpace = std::max(0.0, chartFinite(data()->groupSpace()));
    // One slot per bar; groups of several sets also take the group space.
    const double step = setCount > 1 ? setCount + groupSpace : 1;
    const double lead = setCount > 1 ? groupSpace / 2 : 0;
    // Centre of group i in slot units. With 2 sets and a group space of 0.8, step is 2.8 and lead
    // 0.4, so group 1 has bars at 3.2 to 4.2 and 4.2 to 5.2, centred on 4.2.
    auto centre = [&](int i) { return i * step + lead + setCount / 2.0; };
    Plot plot = layoutAxes(drawing, size, horizontal, 0, slots * step, centre, 0, slots - 1, true);
    const CGRect& c = plot.content;
    if (c.size.width < 1 || c.size.height < 1) return drawing;

    // Bars grow from zero, or from the nearest end of the range when zero lies outside it. For a
    // range of 20 to 100, base is 20, and a value of 60 at phase 0.5 reaches 40.
    const double base = std::clamp(0.0, plot.valueRange.minimum, plot.valueRange.maximum);
    const double phase = this->phase();
    const bool values = valueLabelsAllowed();
    const CGRect bounds = CGRectMake(0, 0, size.width, size.height);
    // Kept apart until all sets are done, so that a later set's bars cannot cover them.
    ChartDrawing labels;
    for (int k = 0; k < setCount; ++k) {
        const ChartDataSet& set = *sets[static_cast<std::size_t>(k)];
        const double space = std::clamp(chartFinite(set.barSpace()), 0.0, 1.0);
        const auto& entries = set.entries();
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const ChartDataEntry& e = entries[j];
            if (e.xIndex < 0 || e.xIndex >= slots) continue;
            double value = chartFinite(e.value);
            double unit = e.xIndex * step + lead + k;
            double top =
                std::clamp(base + (value - base) * phase, plot.valueRange.minimum, plot.valueRange.maximum);
            // Half the bar space comes off each side: 0.2 leaves 0.1 to 0.9 of the slot.
            CGFloat a = plot.categoryPixel(unit + space / 2), b = plot.categoryPixel(unit + 1 - space / 2);
            CGFloat v0 = plot.valuePixel(base), v1 = plot.valuePixel(top);
            ChartItem bar;
            bar.kind = ChartItemKind::Bar;
            bar.frame =
                horizontal
                    ? CGRectMake(std::min(v0, v1), std::min(a, b), std::fabs(v1 - v0), std::fabs(b - a))
                    : CGRectMake(std::min(a, b), std::min(v0, v1), std::fabs(b - a), std::fabs(v1 - v0));
            // The colour follows the entry's position in the set, not its xIndex.
            bar.fill = set.colorAt(j);
            bar.dataSet = k;
            bar.xIndex = e.xIndex;
            bar.value = value;
            drawing.items.push_back(bar);

            if (highlight() && highlight()->first == e.xIndex && highlight()->second == k) {
                addMarker(labels, horizontal ? CGPointMake(v1, (a + b) / 2) : CGPointMake((a + b) / 2, v1),
                          size);
            }
            if (!values || !set.drawValuesEnabled()) continue;
            std::string text = valueText(set, value);
            CGSize s = textSize(text, set.valueFont());
            CGPoint origin =
                horizontal
                    ? CGPointMake(value >= base ? v1 + 5 : v1 - 5 - s.width, (a + b) / 2 - s.height / 2)
                    : CGPointMake((a + b) / 2 - s.width / 2, value >= base ? v1 - 2 - s.height : v1 + 2);
            // Only a true result is tagged, since back() could otherwise be an earlier item.
            if (addText(labels, ChartItemKind::ValueLabel, text, set.valueFont(), set.valueTextColor(),
                        origin, bounds)) {
                labels.items.back().dataSet = k;
                labels.items.back().xIndex = e.xIndex;
                labels.items.back().value = value;
            }
        }
    }
    for (auto& item : plot.overlay) drawing.items.push_back(std::move(item));
    // Markers go over everything, value labels under them.
    std::stable_partition(labels.items.begin(), labels.items.end(),
                          [](const ChartItem& i) { return i.kind != ChartItemKind::Marker; });
    for (auto& item : labels.items) drawing.items.push_back(std::move(item));
    addDescription(drawing, size);
    return drawing;
}
