#pragma once
// The axes of bar and line charts. ChartAxis holds what both kinds share (enabled, label font and colour,
// grid lines and the axis line); ChartXAxis adds the label position and the spacing between category
// labels; ChartYAxis the value range (fixed minimum and maximum or the data's, with free space above and
// below), the number of labels and their formatter.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIColor;
class UIFont;
class NSNumberFormatter;

class ChartAxis {
public:
    ChartAxis();
    virtual ~ChartAxis() = default;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool drawLabelsEnabled() const { return drawLabels_; }
    void setDrawLabelsEnabled(bool draw) { drawLabels_ = draw; }
    const std::shared_ptr<UIFont>& labelFont() const { return labelFont_; }
    void setLabelFont(std::shared_ptr<UIFont> font);
    const std::shared_ptr<UIColor>& labelTextColor() const { return labelTextColor_; }
    void setLabelTextColor(std::shared_ptr<UIColor> color);
    bool drawGridLinesEnabled() const { return drawGridLines_; }
    void setDrawGridLinesEnabled(bool draw) { drawGridLines_ = draw; }
    const std::shared_ptr<UIColor>& gridColor() const { return gridColor_; }
    void setGridColor(std::shared_ptr<UIColor> color);
    double gridLineWidth() const { return gridLineWidth_; }
    void setGridLineWidth(double width) { gridLineWidth_ = width; }
    bool drawAxisLineEnabled() const { return drawAxisLine_; }
    void setDrawAxisLineEnabled(bool draw) { drawAxisLine_ = draw; }
    const std::shared_ptr<UIColor>& axisLineColor() const { return axisLineColor_; }
    void setAxisLineColor(std::shared_ptr<UIColor> color);
    double axisLineWidth() const { return axisLineWidth_; }
    void setAxisLineWidth(double width) { axisLineWidth_ = width; }

private:
    bool enabled_ = true;
    bool drawLabels_ = true;
    std::shared_ptr<UIFont> labelFont_;
    std::shared_ptr<UIColor> labelTextColor_;
    bool drawGridLines_ = true;
    std::shared_ptr<UIColor> gridColor_;
    double gridLineWidth_ = 1;
    bool drawAxisLine_ = true;
    std::shared_ptr<UIColor> axisLineColor_;
    double axisLineWidth_ = 1;
};

enum class ChartXAxisLabelPosition { Top, Bottom };

class ChartXAxis : public ChartAxis {
public:
    ChartXAxisLabelPosition labelPosition() const { return labelPosition_; }
    void setLabelPosition(ChartXAxisLabelPosition position) { labelPosition_ = position; }
    // Free space between neighbouring labels, in characters: labels that would come closer are skipped.
    int spaceBetweenLabels() const { return spaceBetweenLabels_; }
    void setSpaceBetweenLabels(int characters) { spaceBetweenLabels_ = characters < 0 ? 0 : characters; }
    // Fixes how many labels are skipped between two shown (0: every label); unset, the spacing decides.
    void setLabelsToSkip(int count) { labelsToSkip_ = count < 0 ? 0 : count; }
    void resetLabelsToSkip() { labelsToSkip_.reset(); }
    const std::optional<int>& labelsToSkip() const { return labelsToSkip_; }

private:
    ChartXAxisLabelPosition labelPosition_ = ChartXAxisLabelPosition::Top;
    int spaceBetweenLabels_ = 4;
    std::optional<int> labelsToSkip_;
};

enum class ChartYAxisLabelPosition { OutsideChart, InsideChart };

class ChartYAxis : public ChartAxis {
public:
    ChartYAxis();

    const std::optional<double>& axisMinValue() const { return min_; }
    void setAxisMinValue(double value) { min_ = value; }
    void resetAxisMinValue() { min_.reset(); }
    const std::optional<double>& axisMaxValue() const { return max_; }
    void setAxisMaxValue(double value) { max_ = value; }
    void resetAxisMaxValue() { max_.reset(); }
    // Free space above the highest and below the lowest value, as a share of the range.
    double spaceTop() const { return spaceTop_; }
    void setSpaceTop(double share) { spaceTop_ = share; }
    double spaceBottom() const { return spaceBottom_; }
    void setSpaceBottom(double share) { spaceBottom_ = share; }
    int labelCount() const { return labelCount_; }
    // `force`: exactly `count` labels spread from minimum to maximum; otherwise a hint for round steps.
    void setLabelCount(int count, bool force = false);
    bool isForceLabelsEnabled() const { return forceLabels_; }
    const std::shared_ptr<NSNumberFormatter>& valueFormatter() const { return valueFormatter_; }
    void setValueFormatter(std::shared_ptr<NSNumberFormatter> formatter) {
        valueFormatter_ = std::move(formatter);
    }
    ChartYAxisLabelPosition labelPosition() const { return labelPosition_; }
    void setLabelPosition(ChartYAxisLabelPosition position) { labelPosition_ = position; }

    // The range drawn for data from `dataMin` to `dataMax`, and the label values within it. Labels stand on
    // round steps that their texts can tell apart: no step finer than the formatter's last fraction digit,
    // and whole steps when every value is whole (`wholeValues`: counts), so no two labels read the same.
    // Unless the maximum is fixed, the range holds at least two labels (data that is all 0 gets 0 and 1).
    struct Range {
        double minimum = 0;
        double maximum = 1;
        std::vector<double> labels;
        int fractionDigits = 0;  // for the default formatter
    };
    Range rangeForData(double dataMin, double dataMax, bool wholeValues = false) const;
    // A label's text: through the formatter, or a plain number with the range's fraction digits.
    std::string labelText(const Range& range, double value) const;

private:
    // The finest step whose labels read apart (0: any).
    double smallestStep(bool wholeValues) const;

    std::optional<double> min_;
    std::optional<double> max_;
    double spaceTop_ = 0.1;
    double spaceBottom_ = 0.1;
    int labelCount_ = 6;
    bool forceLabels_ = false;
    std::shared_ptr<NSNumberFormatter> valueFormatter_;
    ChartYAxisLabelPosition labelPosition_ = ChartYAxisLabelPosition::OutsideChart;
};
