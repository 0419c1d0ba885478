#pragma once
// ZBScoreGraphPointView: one dot of the score tab's trend graph: a filled disc with an accent ring and, 32
// points above it, the point's grade defeat share as a percentage ("85.3%"). A dot so near the graph's top
// that the label (grown with the chosen dot) would reach past it hangs the label as far below instead. The
// graph colours the chosen dot (fill and label) through the base class's setters, and lays a dot out
// again when it moves it.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "LineGraphDotView.h"

class UILabel;

class ZBScoreGraphPointView : public LineGraphDotView {
public:
    explicit ZBScoreGraphPointView(const CGRect& frame = CGRectZero);

    void setAbsoluteValue(double value) override;
    void setValueTextColor(const std::shared_ptr<UIColor>& color) override;
    const std::shared_ptr<UILabel>& valueLabel();

    // The label text of a share from 0 to 1: × 100 in double precision, then single precision, at most one
    // fraction digit ("85.3%", "100%", "0%").
    static std::string valueText(double share);
    // A percentage in the tab's one format: at most one fraction digit, then "%" ("85.3%", "85%").
    static std::string percentString(float percent);

    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;

private:
    // True when the label above the dot would reach past the top of the graph.
    bool hangsValueLabelBelow() const;
    void placeValueLabel();
    std::shared_ptr<UILabel> valueLabel_;
};
