/*
 * Replays a list of chart items into a graphics context and answers queries about the same list.
 * Painting follows the order of the list, so later items cover earlier ones, and each item gets
 * its own saved graphics state. How an item is painted depends on which fields are set, tried in
 * the order image, text, path, stroke, fill; its kind matters there only to tell a filled ellipse
 * from a filled rectangle. The queries filter or count by kind and leave the list unchanged.
 */
#include "ChartDrawing.h"

#include <map>

#include "CGContext.h"
#include "NSAttributedString.h"
#include "TextEngine.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"

namespace {

const char* shortName(ChartItemKind kind) {
    switch (kind) {
        case ChartItemKind::GridBackground:
            return "background";
        case ChartItemKind::GridLine:
            return "grid";
        case ChartItemKind::AxisLine:
            return "axes";
        case ChartItemKind::AxisLabel:
            return "labels";
        case ChartItemKind::Bar:
            return "bars";
        case ChartItemKind::Line:
            return "lines";
        case ChartItemKind::Area:
            return "areas";
        case ChartItemKind::Circle:
            return "circles";
        case ChartItemKind::Wedge:
            return "wedges";
        case ChartItemKind::WebLine:
            return "web";
        case ChartItemKind::Polygon:
            return "polygons";
        case ChartItemKind::ValueLabel:
            return "values";
        case ChartItemKind::Marker:
            return "markers";
        case ChartItemKind::NoDataText:
            return "nodata";
        case ChartItemKind::Description:
            return "description";
        case ChartItemKind::LegendEntry:
            return "legend";
    }
    // The switch has no default, so a compiler can warn when a new kind lacks a name; this return
    // covers a value outside the enum.
    return "other";
}

void strokeSegment(CGContext& c, const ChartItem& item) {
    CGContextSetStrokeColorWithColor(&c, item.stroke);
    CGContextSetLineWidth(&c, item.lineWidth);
    CGContextBeginPath(&c);
    CGContextMoveToPoint(&c, item.from.x, item.from.y);
    CGContextAddLineToPoint(&c, item.to.x, item.to.y);
    CGContextStrokePath(&c);
}

// The layout holds a pointer to the local string, so the draw has to finish before this function
// returns. Only the frame's origin is passed on, not its width; the text is held to one line by
// maximumLines.
void drawText(CGContext& c, const ChartItem& item) {
    NSAttributedString text(item.text,
                            {{NSFontAttributeName, item.font}, {NSForegroundColorAttributeName, item.fill}});
    TextEngine::Layout layout;
    layout.text = &text;
    layout.maximumLines = 1;
    TextEngine::draw(c, layout, item.frame.origin);
}

// The first field that is set wins: an item with an image ignores its text, path and colours. Text
// without a fill or a font paints nothing and does not fall through to the shapes below.
void paintItem(CGContext& c, const ChartItem& item) {
    if (item.image) {
        item.image->drawInRect(item.frame);
    } else if (!item.text.empty()) {
        if (item.fill && item.font) drawText(c, item);
    } else if (item.path) {
        CGContextBeginPath(&c);
        CGContextAddPath(&c, item.path);
        // Both go in one call because painting consumes the context's current path: a fill
        // followed by a separate stroke would find no path left.
        if (item.fill && item.stroke && item.lineWidth > 0) {
            CGContextSetFillColorWithColor(&c, item.fill);
            CGContextSetStrokeColorWithColor(&c, item.stroke);
            CGContextSetLineWidth(&c, item.lineWidth);
            CGContextDrawPath(&c, kCGPathFillStroke);
        } else if (item.fill) {
            CGContextSetFillColorWithColor(&c, item.fill);
            CGContextFillPath(&c);
        } else if (item.stroke && item.lineWidth > 0) {
            CGContextSetStrokeColorWithColor(&c, item.stroke);
            CGContextSetLineWidth(&c, item.lineWidth);
            // Round joins keep the sharp turns of a data line from growing long miter spikes.
            CGContextSetLineJoin(&c, kCGLineJoinRound);
            CGContextStrokePath(&c);
        }
    } else if (item.stroke) {
        strokeSegment(c, item);
    } else if (item.fill) {
        if (item.kind == ChartItemKind::Circle) {
            CGContextSetFillColorWithColor(&c, item.fill);
            CGContextFillEllipseInRect(&c, item.frame);
        } else {
            CGContextSetFillColorWithColor(&c, item.fill);
            CGContextFillRect(&c, item.frame);
        }
    }
}

}  // namespace

// The result keeps painting order. Adding to or clearing the item list afterwards can leave these
// pointers dangling.
std::vector<const ChartItem*> ChartDrawing::itemsOfKind(ChartItemKind kind) const& {
    std::vector<const ChartItem*> result;
    for (const ChartItem& item : items) {
        if (item.kind == kind) result.push_back(&item);
    }
    return result;
}

std::vector<std::string> ChartDrawing::textsOfKind(ChartItemKind kind) const {
    std::vector<std::string> result;
    for (const ChartItem& item : items) {
        if (item.kind == kind && !item.text.empty()) result.push_back(item.text);
    }
    return result;
}

std::size_t ChartDrawing::count(ChartItemKind kind) const {
    std::size_t n = 0;
    for (const ChartItem& item : items) n += item.kind == kind;
    return n;
}

// The map sorts by name, so a separate vector remembers the order of first appearance: a label, a
// bar and another label give "labels=2 bars=1".
std::string ChartDrawing::summary() const {
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    for (const ChartItem& item : items) {
        std::string name = shortName(item.kind);
        // Looking up a new name inserts 0, so the old value is 0 just once per name and the name
        // is listed once.
        if (counts[name]++ == 0) order.push_back(name);
    }
    std::string out;
    for (const std::string& name : order) {
        if (!out.empty()) out += ' ';
        out += name + "=" + std::to_string(counts[name]);
    }
    return out.empty() ? "empty" : out;
}

void ChartDrawing::paint(CGContext& context) const {
    for (const ChartItem& item : items) {
        // A clear fill with no stroke or image would leave no mark, so the item is passed over; it
        // still counts in the queries above.
        if (item.fill && item.fill->isClear() && !item.stroke && !item.image) continue;
        // A clip can only be narrowed within one state, so restoring is what lifts it again; it
        // also drops this item's colours, width and join before the next one.
        CGContextSaveGState(&context);
        if (item.clipped) CGContextClipToRect(&context, item.clip);
        paintItem(context, item);
        CGContextRestoreGState(&context);
    }
}
