#pragma once
// What every chart view shares: its data, the texts for no data and the description, the legend switch,
// the build-up animation, and the split between layout and painting. layoutDrawing(size) is the chart's
// pure layout step (data, settings, size and scroll position in, a ChartDrawing out); drawRect paints what
// it returns for the view's bounds and nothing else. Charts take no touches.
//
// Texts: a value label in the clear colour is left out, as is any text that would not fit the view. Values
// that are not finite are shown as 0, so no "nan" or "inf" is ever drawn.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "ChartAnimator.h"
#include "ChartDrawing.h"
#include "UIView.h"

class ChartData;
class ChartDataSet;
class NSNumberFormatter;
class UIColor;
class UIFont;

class ChartViewBase : public UIView {
public:
    explicit ChartViewBase(const CGRect& frame = CGRectZero);
    ~ChartViewBase() override;

    const std::shared_ptr<ChartData>& data() const { return data_; }
    // Shows the data (null: the no-data text); the chart redraws.
    virtual void setData(std::shared_ptr<ChartData> data);

    const std::string& noDataText() const { return noDataText_; }
    void setNoDataText(std::string text) { noDataText_ = std::move(text); }
    const std::string& descriptionText() const { return descriptionText_; }
    void setDescriptionText(std::string text) { descriptionText_ = std::move(text); }
    bool legendEnabled() const { return legendEnabled_; }
    void setLegendEnabled(bool enabled) { legendEnabled_ = enabled; }
    // Replaces the legend's entries (one per data set by default).
    void setLegendCustomEntries(std::vector<std::shared_ptr<UIColor>> colors,
                                std::vector<std::string> labels);

    // Builds the chart up from its base over `duration` seconds (values along the value axis).
    void animateY(double duration, ChartEasing easing = ChartEasing::EaseInOutQuad);
    double phaseY() const { return animator_.phase(); }

    // The pure layout step, for the view's bounds when size is the bounds' size.
    virtual ChartDrawing layoutDrawing(CGSize size) const = 0;
    ChartDrawing layoutDrawing() const { return layoutDrawing(bounds().size); }

    void drawRect(const CGRect& rect) override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

protected:
    // True when there is nothing to draw: the chart then shows only its no-data text.
    virtual bool hasDrawableData() const;
    void addNoDataText(ChartDrawing& drawing, CGSize size) const;
    void addDescription(ChartDrawing& drawing, CGSize size) const;
    // Adds the legend along the bottom edge; returns the height it takes (0 when off or without entries;
    // with entries it keeps its row even when none draws).
    CGFloat addLegend(ChartDrawing& drawing, CGSize size) const;
    // A text item whose top-left corner is at `origin`; false (nothing added) when it is empty, clear or
    // would leave `bounds`.
    static bool addText(ChartDrawing& drawing, ChartItemKind kind, const std::string& text,
                        const std::shared_ptr<UIFont>& font, const std::shared_ptr<UIColor>& color,
                        CGPoint origin, CGRect bounds);
    static CGSize textSize(const std::string& text, const std::shared_ptr<UIFont>& font);
    // The value's label through the set's formatter (a plain number with up to three decimals by default).
    static std::string valueText(const ChartDataSet& set, double value);
    // The chart's own animation phase, 1 when still.
    double phase() const { return animator_.phase(); }

private:
    std::shared_ptr<ChartData> data_;
    std::string noDataText_ = "No chart data available.";
    std::string descriptionText_ = "Description";
    bool legendEnabled_ = true;
    std::vector<std::shared_ptr<UIColor>> legendColors_;
    std::vector<std::string> legendLabels_;
    bool customLegend_ = false;
    ChartAnimator animator_;
};

// Not finite: 0.
double chartFinite(double value);
