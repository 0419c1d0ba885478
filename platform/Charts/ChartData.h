#pragma once
// The data a chart shows: category labels (x values) and series (data sets) of entries, each entry a value
// at a category index. A data set carries its colours (a list that repeats when the entries outnumber it),
// its value labels' font, colour and formatter, and the settings of the chart kinds that read it: bar space
// for bars; the cubic line, circles and fill for lines; line width and fill alpha for radar series.
//
// Entries are kept as given: a value that is not finite counts as 0 when drawn, an entry whose category
// index is negative is not drawn.
//
// Threading: main thread only (the chart reads it while drawing).
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIColor;
class UIFont;
class NSNumberFormatter;

struct ChartDataEntry {
    double value = 0;
    int xIndex = 0;
};

class ChartDataSet {
public:
    ChartDataSet(std::vector<ChartDataEntry> entries, std::string label);

    const std::vector<ChartDataEntry>& entries() const { return entries_; }
    const std::string& label() const { return label_; }

    // ---- Colours ----
    const std::vector<std::shared_ptr<UIColor>>& colors() const { return colors_; }
    void setColors(std::vector<std::shared_ptr<UIColor>> colors) { colors_ = std::move(colors); }
    void setColor(std::shared_ptr<UIColor> color) { colors_ = {std::move(color)}; }
    // The colour of entry i: the list repeats; an empty list gives a default blue.
    std::shared_ptr<UIColor> colorAt(std::size_t i) const;

    // ---- Value labels ----
    bool drawValuesEnabled() const { return drawValues_; }
    void setDrawValuesEnabled(bool draw) { drawValues_ = draw; }
    const std::shared_ptr<UIFont>& valueFont() const { return valueFont_; }
    void setValueFont(std::shared_ptr<UIFont> font);
    const std::shared_ptr<UIColor>& valueTextColor() const { return valueTextColor_; }
    void setValueTextColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<NSNumberFormatter>& valueFormatter() const { return valueFormatter_; }
    void setValueFormatter(std::shared_ptr<NSNumberFormatter> formatter) {
        valueFormatter_ = std::move(formatter);
    }
    bool highlightEnabled() const { return highlightEnabled_; }
    void setHighlightEnabled(bool enabled) { highlightEnabled_ = enabled; }

    // ---- Bars ----
    // The share of a bar's slot left empty (0.2: the bar fills 80 % of its slot).
    double barSpace() const { return barSpace_; }
    void setBarSpace(double space) { barSpace_ = space; }

    // ---- Lines and radar series ----
    bool drawCubicEnabled() const { return drawCubic_; }
    void setDrawCubicEnabled(bool cubic) { drawCubic_ = cubic; }
    double cubicIntensity() const { return cubicIntensity_; }
    void setCubicIntensity(double intensity) { cubicIntensity_ = intensity; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    bool drawCirclesEnabled() const { return drawCircles_; }
    void setDrawCirclesEnabled(bool draw) { drawCircles_ = draw; }
    double circleRadius() const { return circleRadius_; }
    void setCircleRadius(double radius) { circleRadius_ = radius; }
    const std::shared_ptr<UIColor>& circleColor() const { return circleColor_; }
    void setCircleColor(std::shared_ptr<UIColor> color) { circleColor_ = std::move(color); }
    bool drawCircleHoleEnabled() const { return drawCircleHole_; }
    void setDrawCircleHoleEnabled(bool draw) { drawCircleHole_ = draw; }
    const std::shared_ptr<UIColor>& circleHoleColor() const { return circleHoleColor_; }
    void setCircleHoleColor(std::shared_ptr<UIColor> color) { circleHoleColor_ = std::move(color); }
    bool drawFilledEnabled() const { return drawFilled_; }
    void setDrawFilledEnabled(bool filled) { drawFilled_ = filled; }
    const std::shared_ptr<UIColor>& fillColor() const { return fillColor_; }
    void setFillColor(std::shared_ptr<UIColor> color) { fillColor_ = std::move(color); }
    double fillAlpha() const { return fillAlpha_; }
    void setFillAlpha(double alpha) { fillAlpha_ = alpha; }
    // The value down to which a line's area is filled (the chart's minimum when unset).
    using FillFormatter = std::function<double()>;
    const FillFormatter& fillFormatter() const { return fillFormatter_; }
    void setFillFormatter(FillFormatter formatter) { fillFormatter_ = std::move(formatter); }
    // Kept for the screens that switch it off; charts take no touches, so no highlight line is drawn.
    bool drawHorizontalHighlightIndicatorEnabled() const { return drawHorizontalHighlight_; }
    void setDrawHorizontalHighlightIndicator(bool draw) { drawHorizontalHighlight_ = draw; }

    // ---- Pie ----
    double selectionShift() const { return selectionShift_; }
    void setSelectionShift(double shift) { selectionShift_ = shift; }

private:
    std::vector<ChartDataEntry> entries_;
    std::string label_;
    std::vector<std::shared_ptr<UIColor>> colors_;
    bool drawValues_ = true;
    std::shared_ptr<UIFont> valueFont_;
    std::shared_ptr<UIColor> valueTextColor_;
    std::shared_ptr<NSNumberFormatter> valueFormatter_;
    bool highlightEnabled_ = true;
    double barSpace_ = 0.15;
    bool drawCubic_ = false;
    double cubicIntensity_ = 0.2;
    double lineWidth_ = 1;
    bool drawCircles_ = true;
    double circleRadius_ = 4;
    std::shared_ptr<UIColor> circleColor_;
    bool drawCircleHole_ = true;
    std::shared_ptr<UIColor> circleHoleColor_;
    bool drawFilled_ = false;
    std::shared_ptr<UIColor> fillColor_;
    double fillAlpha_ = 0.33;
    FillFormatter fillFormatter_;
    bool drawHorizontalHighlight_ = true;
    double selectionShift_ = 18;
};

class ChartData {
public:
    ChartData(std::vector<std::string> xVals, std::vector<std::shared_ptr<ChartDataSet>> dataSets);

    const std::vector<std::string>& xVals() const { return xVals_; }
    const std::vector<std::shared_ptr<ChartDataSet>>& dataSets() const { return dataSets_; }
    std::size_t entryCount() const;
    // The space between groups of bars, in bar slots (grouped bars only).
    double groupSpace() const { return groupSpace_; }
    void setGroupSpace(double space) { groupSpace_ = space; }

    // Set on every data set at once.
    void setValueFont(const std::shared_ptr<UIFont>& font);
    void setValueTextColor(const std::shared_ptr<UIColor>& color);
    void setValueFormatter(const std::shared_ptr<NSNumberFormatter>& formatter);
    void setDrawValues(bool draw);

private:
    std::vector<std::string> xVals_;
    std::vector<std::shared_ptr<ChartDataSet>> dataSets_;
    double groupSpace_ = 0.8;
};
