/*
 * Implements the parts of the chart data model that need more than a plain accessor: the defaults
 * of a series, its repeating colour lookup, and setters that pass one value on to every series.
 * Null data sets are dropped when a ChartData is built, which is why its loops use each pointer
 * without a check.
 */
#include "ChartData.h"

#include "NSNumberFormatter.h"
#include "UIColor.h"
#include "UIFont.h"

ChartDataSet::ChartDataSet(std::vector<ChartDataEntry> entries, std::string label)
    : entries_(std::move(entries)),
      label_(std::move(label)),
      colors_{UIColor::colorWithRGB(140, 234, 255)},
      valueFont_(UIFont::systemFontOfSize(7)),
      valueTextColor_(UIColor::blackColor()),
      circleColor_(UIColor::colorWithRGB(140, 234, 255)),
      circleHoleColor_(UIColor::whiteColor()),
      fillColor_(UIColor::colorWithRGB(140, 234, 255)) {}

// The index wraps: with 3 colours, entry 4 gets colour 1. The empty test has to come first,
// because a modulo by zero is undefined. A null colour in the list reads as clear.
std::shared_ptr<UIColor> ChartDataSet::colorAt(std::size_t i) const {
    if (colors_.empty()) return UIColor::colorWithRGB(140, 234, 255);
    const auto& color = colors_[i % colors_.size()];
    return color ? color : UIColor::clearColor();
}

// Null is ignored, so the font set before, or the constructor's default, stays.
void ChartDataSet::setValueFont(std::shared_ptr<UIFont> font) {
    if (font) valueFont_ = std::move(font);
}

void ChartDataSet::setValueTextColor(std::shared_ptr<UIColor> color) {
    if (color) valueTextColor_ = std::move(color);
}

// Dropping a null moves later sets down: {a, null, b} leaves b at index 1 of dataSets().
ChartData::ChartData(std::vector<std::string> xVals, std::vector<std::shared_ptr<ChartDataSet>> dataSets)
    : xVals_(std::move(xVals)) {
    for (auto& set : dataSets) {
        if (set) dataSets_.push_back(std::move(set));
    }
}

std::size_t ChartData::entryCount() const {
    std::size_t n = 0;
    for (const auto& set : dataSets_) n += set->entries().size();
    return n;
}

void ChartData::setValueFont(const std::shared_ptr<UIFont>& font) {
    for (auto& set : dataSets_) set->setValueFont(font);
}
void ChartData::setValueTextColor(const std::shared_ptr<UIColor>& color) {
    for (auto& set : dataSets_) set->setValueTextColor(color);
}
// Unlike font and colour, null is not filtered out: it clears the formatter of each set.
void ChartData::setValueFormatter(const std::shared_ptr<NSNumberFormatter>& formatter) {
    for (auto& set : dataSets_) set->setValueFormatter(formatter);
}
void ChartData::setDrawValues(bool draw) {
    for (auto& set : dataSets_) set->setDrawValuesEnabled(draw);
}
