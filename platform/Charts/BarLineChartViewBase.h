#pragma once
// What bar and line charts share: a category axis (x) and two value axes (left and right), a plot area
// (the content rect) inside the view with room for the axis labels, the grid background, grid and axis
// lines, the category labels (thinned so that neighbours keep their spacing), the value-label limit
// (value labels are drawn only while the data has fewer entries than it), and a value highlighted from
// code with a marker image centred over it.
//
// Vertical charts put categories along the bottom (or top) and values upwards; a horizontal chart puts
// the first category at the bottom of the left edge and its values along the top (left axis) and bottom
// (right axis).
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChartAxis.h"
#include "ChartViewBase.h"

class UIImage;

class BarLineChartViewBase : public ChartViewBase {
public:
    explicit BarLineChartViewBase(const CGRect& frame = CGRectZero);

    ChartXAxis& xAxis() { return xAxis_; }
    const ChartXAxis& xAxis() const { return xAxis_; }
    ChartYAxis& leftAxis() { return leftAxis_; }
    const ChartYAxis& leftAxis() const { return leftAxis_; }
    ChartYAxis& rightAxis() { return rightAxis_; }
    const ChartYAxis& rightAxis() const { return rightAxis_; }

    bool drawGridBackgroundEnabled() const { return drawGridBackground_; }
    void setDrawGridBackgroundEnabled(bool draw) { drawGridBackground_ = draw; }
    void setGridBackgroundColor(std::shared_ptr<UIColor> color);
    int maxVisibleValueCount() const { return maxVisibleValueCount_; }
    void setMaxVisibleValueCount(int count) { maxVisibleValueCount_ = count; }

    // Highlights the entry at `xIndex` of data set `dataSetIndex` (the marker stands over it); one that
    // does not exist marks nothing.
    void highlightValue(int xIndex, int dataSetIndex);
    void clearHighlight() { highlight_.reset(); }
    void setMarkerImage(std::shared_ptr<UIImage> image) { markerImage_ = std::move(image); }
    void setDrawMarkers(bool draw) { drawMarkers_ = draw; }

protected:
    // The plot geometry of one layout pass.
    struct Plot {
        CGRect content{};
        ChartYAxis::Range valueRange;  // the range the data is drawn against
        double xMin = 0, xMax = 1;     // category units shown across the content rect
        bool horizontal = false;
        // Axis lines and labels, painted over the data.
        std::vector<ChartItem> overlay;
        // Category units and values to view coordinates.
        CGFloat categoryPixel(double x) const;
        CGFloat valuePixel(double v) const;
    };
    // The category slots: the longer of the labels and the highest index + 1 (bounded).
    int slotCount() const;
    // The lowest and highest finite value of the data.
    std::pair<double, double> dataRange(bool includeZero) const;
    // True when every value is a whole number (counts): the value axes then label whole steps only.
    bool valuesAreWhole() const;
    // Lays out the plot, the grid, the axes and their labels. `categoryCentre(i)` gives the category unit
    // where slot i's label stands; `xMin`/`xMax` the category units across the plot.
    Plot layoutAxes(ChartDrawing& drawing, CGSize size, bool horizontal, double xMin, double xMax,
                    const std::function<double(int)>& categoryCentre, int firstSlot, int lastSlot,
                    bool includeZero) const;
    bool valueLabelsAllowed() const;
    const std::optional<std::pair<int, int>>& highlight() const { return highlight_; }
    void addMarker(ChartDrawing& drawing, CGPoint topCentre, CGSize size) const;
    bool drawMarkers() const { return drawMarkers_ && markerImage_ != nullptr; }

private:
    ChartXAxis xAxis_;
    ChartYAxis leftAxis_;
    ChartYAxis rightAxis_;
    bool drawGridBackground_ = true;
    std::shared_ptr<UIColor> gridBackgroundColor_;
    int maxVisibleValueCount_ = 100;
    std::optional<std::pair<int, int>> highlight_;
    std::shared_ptr<UIImage> markerImage_;
    bool drawMarkers_ = true;
};
