#pragma once
// One dot of a LineGraphView. The graph makes one per point through its dot maker (the app passes a maker
// of its own subclass), sets the point's value, centres it on the point and never clips it, so a subclass
// may hang a label outside its bounds; a dot the graph moves is laid out again (layoutSubviews), so such a
// label may follow where the dot stands. The graph marks the chosen dot through setPointColor and
// setValueTextColor; a subclass that shows a value text answers the latter.
//
// The base dot fills the ellipse inside its bounds with the point colour.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

class LineGraphDotView : public UIView {
public:
    explicit LineGraphDotView(const CGRect& frame = CGRectZero);

    double absoluteValue() const { return absoluteValue_; }
    virtual void setAbsoluteValue(double value) { absoluteValue_ = value; }
    const std::shared_ptr<UIColor>& pointColor() const { return pointColor_; }
    virtual void setPointColor(std::shared_ptr<UIColor> color);
    // The colour of the dot's value text, for subclasses that show one.
    virtual void setValueTextColor(const std::shared_ptr<UIColor>& color) { (void)color; }
    bool shouldDisplayConstantly() const { return shouldDisplayConstantly_; }
    void setShouldDisplayConstantly(bool constantly) { shouldDisplayConstantly_ = constantly; }

    void drawRect(const CGRect& rect) override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

private:
    double absoluteValue_ = 0;
    std::shared_ptr<UIColor> pointColor_;
    bool shouldDisplayConstantly_ = false;
};
