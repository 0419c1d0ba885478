/*
 * Supplies the pieces concrete charts build on: measured texts, a legend row, a description and a
 * no-data message, each added to a ChartDrawing as items. A subclass puts them together in
 * layoutDrawing, which drawRect calls afresh for each draw and then paints. Data and animation
 * phase are read during that layout, so setData and animateY only store state and ask for a
 * redraw. The inspection text comes from the same layout, so it describes what would be painted at
 * that moment.
 */
#include "ChartViewBase.h"

#include <algorithm>
#include <cmath>

#include "ChartData.h"
#include "NSAttributedString.h"
#include "NSNumberFormatter.h"
#include "TextEngine.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"

double chartFinite(double value) {
    return std::isfinite(value) ? value : 0;
}

ChartViewBase::ChartViewBase(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(false);
    // The layout depends on the view's size, so a change of bounds must draw again instead of
    // stretching the old picture.
    setContentMode(UIViewContentMode::Redraw);
}

ChartViewBase::~ChartViewBase() = default;

void ChartViewBase::setData(std::shared_ptr<ChartData> data) {
    data_ = std::move(data);
    setNeedsDisplay();
}

void ChartViewBase::setLegendCustomEntries(std::vector<std::shared_ptr<UIColor>> colors,
                                           std::vector<std::string> labels) {
    legendColors_ = std::move(colors);
    legendLabels_ = std::move(labels);
    customLegend_ = true;
}

void ChartViewBase::animateY(double duration, ChartEasing easing) {
    // The animator belongs to the view, so its callback holds the view weakly; a strong pointer
    // would make the view keep itself alive.
    std::weak_ptr<UIView> weak = weakSelf();
    animator_.start(duration, easing, [weak] {
        if (auto self = weak.lock()) self->setNeedsDisplay();
    });
}

// Layouts check this before they touch data(), so the null test here is what lets them dereference
// it afterwards.
bool ChartViewBase::hasDrawableData() const {
    return data_ && data_->entryCount() > 0;
}

void ChartViewBase::drawRect(const CGRect&) {
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    layoutDrawing().paint(*context);
}

std::vector<std::pair<std::string, std::string>> ChartViewBase::inspectionAttributes() const {
    return {{"chart", layoutDrawing().summary()}};
}

// Measures the text on one line. A null font counts as the 10 pt system font, the same fallback
// addText draws with, so the measured and the drawn size agree.
CGSize ChartViewBase::textSize(const std::string& text, const std::shared_ptr<UIFont>& font) {
    if (text.empty()) return CGSizeZero;
    NSAttributedString attributed(text, {{NSFontAttributeName, font ? font : UIFont::systemFontOfSize(10)}});
    TextEngine::Layout layout;
    layout.text = &attributed;
    layout.maximumLines = 1;
    return TextEngine::measure(layout);
}

bool ChartViewBase::addText(ChartDrawing& drawing, ChartItemKind kind, const std::string& text,
                            const std::shared_ptr<UIFont>& font, const std::shared_ptr<UIColor>& color,
                            CGPoint origin, CGRect bounds) {
    if (text.empty() || !color || color->isClear()) return false;
    CGSize size = textSize(text, font);
    CGRect frame = CGRectMake(origin.x, origin.y, size.width, size.height);
    // Half a point of overhang is allowed for rounding: in bounds 100 wide, a text ending at 100.4
    // stays and one ending at 101 is dropped whole, not cut.
    if (!CGRectContainsRect(CGRectInset(bounds, -0.5, -0.5), frame)) return false;
    ChartItem item;
    item.kind = kind;
    item.frame = frame;
    item.text = text;
    item.font = font ? font : UIFont::systemFontOfSize(10);
    item.fill = color;
    drawing.items.push_back(std::move(item));
    return true;
}

std::string ChartViewBase::valueText(const ChartDataSet& set, double value) {
    // The value is made finite before either formatter sees it, so a set's own formatter never
    // gets a NaN or an infinity.
    value = chartFinite(value);
    if (set.valueFormatter()) return set.valueFormatter()->stringFromNumber(value);
    NSNumberFormatter plain(NSNumberFormatterStyle::Decimal);
    plain.setUsesGroupingSeparator(false);
    return plain.stringFromNumber(value);
}

void ChartViewBase::addNoDataText(ChartDrawing& drawing, CGSize size) const {
    if (noDataText_.empty()) return;
    auto font = UIFont::systemFontOfSize(12);
    CGSize text = textSize(noDataText_, font);
    // Centred; a text wider or higher than the view is cut at its edges.
    ChartItem item;
    item.kind = ChartItemKind::NoDataText;
    // For a text 150 wide in a view 100 wide, the centred x of -25 becomes 0 and the width 100, so
    // the text starts at the left edge.
    item.frame = CGRectMake(std::max<CGFloat>(0, (size.width - text.width) / 2),
                            std::max<CGFloat>(0, (size.height - text.height) / 2),
                            std::min(text.width, size.width), std::min(text.height, size.height));
    item.text = noDataText_;
    item.font = font;
    item.fill = UIColor::colorWithRGB(247, 189, 51);
    item.clipped = true;
    item.clip = CGRectMake(0, 0, size.width, size.height);
    drawing.items.push_back(std::move(item));
}

void ChartViewBase::addDescription(ChartDrawing& drawing, CGSize size) const {
    auto font = UIFont::systemFontOfSize(9);
    CGSize text = textSize(descriptionText_, font);
    // Going through addText means a description too wide for the view vanishes: 95 wide in a view
    // of 100 would start at -5, outside the bounds.
    addText(drawing, ChartItemKind::Description, descriptionText_, font, UIColor::blackColor(),
            CGPointMake(size.width - text.width - 10, size.height - text.height - 4),
            CGRectMake(0, 0, size.width, size.height));
}

CGFloat ChartViewBase::addLegend(ChartDrawing& drawing, CGSize size) const {
    if (!legendEnabled_) return 0;
    std::vector<std::shared_ptr<UIColor>> colors = legendColors_;
    std::vector<std::string> labels = legendLabels_;
    // Custom entries replace those of the data sets even when they are empty. The lists are local
    // copies, so the sets' entries do not pile up from one layout to the next.
    if (!customLegend_ && data_) {
        for (const auto& set : data_->dataSets()) {
            colors.push_back(set->colorAt(0));
            labels.push_back(set->label());
        }
    }
    auto font = UIFont::systemFontOfSize(9);
    const CGFloat swatch = 8, height = 14;
    CGRect bounds = CGRectMake(0, 0, size.width, size.height);
    CGFloat x = 4, y = size.height - height;
    // The legend keeps its row along the bottom whenever it has entries, even when none draws (a clear
    // swatch without a label, which screens use to show no legend of the chart's own): the plot stays
    // above it.
    const std::size_t entries = std::min(colors.size(), labels.size());
    const bool any = entries > 0;
    // The first swatch sits at x 4 and its label at 16; with a label 30 wide the next entry starts
    // at 56. An entry with a clear swatch but a label keeps the swatch's room, and a label that
    // does not fit still moves x on.
    for (std::size_t i = 0; i < entries; ++i) {
        bool visibleSwatch = colors[i] && !colors[i]->isClear();
        if (!visibleSwatch && labels[i].empty()) continue;
        if (visibleSwatch && x + swatch <= size.width && y >= 0) {
            ChartItem item;
            item.kind = ChartItemKind::LegendEntry;
            item.frame = CGRectMake(x, y + (height - swatch) / 2, swatch, swatch);
            item.fill = colors[i];
            drawing.items.push_back(std::move(item));
        }
        x += swatch + 4;
        addText(drawing, ChartItemKind::LegendEntry, labels[i], font, UIColor::blackColor(),
                CGPointMake(x, y), bounds);
        x += textSize(labels[i], font).width + 10;
    }
    return any ? height : 0;
}
