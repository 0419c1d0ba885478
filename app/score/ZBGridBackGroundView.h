#pragma once
// ZBGridBackGroundView: the fine grid behind the score tab's panel: light lines every `gap` + `lineWidth`
// points across and down a white field, none on the left or top edge.
//
// Threading: main thread only.
#include "UIView.h"

class ZBGridBackGroundView : public UIView {
public:
    explicit ZBGridBackGroundView(const CGRect& frame = CGRectZero);

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    double gap() const { return gap_; }
    void setGap(double gap) { gap_ = gap; }

    struct LineCounts {
        int vertical;
        int horizontal;
    };
    // How many lines a grid of that size draws, one every `gap` + `lineWidth` points.
    static LineCounts lineCounts(const CGSize& size, double lineWidth, double gap);

    void drawRect(const CGRect& rect) override;

private:
    double lineWidth_ = 0.25;
    double gap_ = 10;
};
