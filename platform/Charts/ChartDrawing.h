#pragma once
// What a chart draws, as a list of items in painting order: every bar, line, path, circle, wedge, text and
// marker with its frame and colours, in the chart view's own coordinates. A chart's layout step makes it
// from the data, the settings, the size and the scroll position alone; drawRect paints the list and nothing
// else, so tests read geometry and texts here instead of pixels. Items never lie outside the chart's bounds
// (paths that could reach past the plot carry a clip rect).
//
// Threading: a value; make it and read it on any thread, paint it on the thread of the context.
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "CGPath.h"

class UIColor;
class UIFont;
class UIImage;
class CGContext;

enum class ChartItemKind {
    GridBackground,  // frame filled
    GridLine,        // from-to stroked
    AxisLine,        // from-to stroked
    AxisLabel,       // text in frame
    Bar,             // frame filled
    Line,            // path stroked
    Area,            // path filled
    Circle,          // the ellipse in frame filled
    Wedge,           // path filled (a slice of a pie ring)
    WebLine,         // from-to stroked (radar spokes and rings)
    Polygon,         // path filled and/or stroked (a radar series)
    ValueLabel,      // text in frame
    Marker,          // image in frame
    NoDataText,      // text in frame
    Description,     // text in frame
    LegendEntry,     // frame filled (the swatch) or text in frame
};

struct ChartItem {
    ChartItemKind kind = ChartItemKind::Bar;
    CGRect frame{};
    CGPoint from{}, to{};
    CGPathRef path;
    std::shared_ptr<UIColor> fill;
    std::shared_ptr<UIColor> stroke;
    CGFloat lineWidth = 0;
    std::string text;
    std::shared_ptr<UIFont> font;
    std::shared_ptr<UIImage> image;
    bool clipped = false;
    CGRect clip{};
    // Which data it shows (-1 for none), for tests and the tree dump.
    int dataSet = -1;
    int xIndex = -1;
    double value = 0;
};

struct ChartDrawing {
    std::vector<ChartItem> items;

    // Pointers into `items`: only for a drawing that outlives them, never for a temporary.
    std::vector<const ChartItem*> itemsOfKind(ChartItemKind kind) const&;
    std::vector<const ChartItem*> itemsOfKind(ChartItemKind kind) const&& = delete;
    std::vector<std::string> textsOfKind(ChartItemKind kind) const;
    std::size_t count(ChartItemKind kind) const;
    // "bars=12 values=12 labels=20 …": the tree dump's short form.
    std::string summary() const;
    void paint(CGContext& context) const;
};
