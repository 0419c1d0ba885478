#pragma once
// A line graph: one dot per point of its data source, evenly spaced across the whole width (the first
// and last dot on the left and right edges), the Y axis scaled to the values, a smooth or straight line
// through the dots, the area below the line filled with a colour under a white gradient, and the area above
// filled with another. The dots are views made by the app's dot maker (LineGraphDotView).
//
// reloadGraph() asks the data source again, makes new dots and plays the entrance: the line and the dots
// rise from the bottom over the entrance time. Twice the entrance time after the reload (on the run-loop
// clock, whether animations are on or not) the graph chooses the last point but one (count - 2) without
// reporting it, starts taking taps and reports that the entrance has finished.
//
// Choosing: a tap chooses the dot nearest to it, except the first and the last dot (ignored), and reports
// the dot, then its index. moveChosenDotLeft/Right step the choice within 1 ... count - 2 and report the
// index, then the dot, also when the choice could not move. The chosen dot takes the chosen colours and grows
// to 1.25 times its size over 0.2 s and back; the dot chosen before takes the plain colours again.
//
// Values that are not finite count as 0. Nothing is clipped: dots and their labels may reach past the
// graph's bounds.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "ChartAnimator.h"
#include "UIView.h"

class LineGraphView;
class LineGraphDotView;
class UITapGestureRecognizer;

class LineGraphDataSource {
public:
    virtual ~LineGraphDataSource() = default;
    virtual int numberOfPointsInLineGraph(LineGraphView& graph) = 0;
    virtual double valueForPointAtIndex(LineGraphView& graph, int index) = 0;
};

class LineGraphDelegate {
public:
    virtual ~LineGraphDelegate() = default;
    virtual void lineGraphDidChoosePointAtIndex(LineGraphView& graph, int index) {
        (void)graph;
        (void)index;
    }
    virtual void lineGraphDidChooseDot(LineGraphView& graph, const std::shared_ptr<LineGraphDotView>& dot) {
        (void)graph;
        (void)dot;
    }
    virtual void lineGraphDidFinishEntrance(LineGraphView& graph) { (void)graph; }
};

// A colour stop of the gradient over the lower fill: location 0 is the bottom edge, 1 the line's top.
struct LineGraphGradientStop {
    double location;
    std::shared_ptr<UIColor> color;
};

class LineGraphView : public UIView {
public:
    explicit LineGraphView(const CGRect& frame = CGRectZero);
    ~LineGraphView() override;

    void setDataSource(std::weak_ptr<LineGraphDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<LineGraphDelegate> delegate) { delegate_ = std::move(delegate); }
    using DotMaker = std::function<std::shared_ptr<LineGraphDotView>()>;
    // Makes the dots; the base LineGraphDotView when unset.
    void setDotMaker(DotMaker maker) { dotMaker_ = std::move(maker); }

    // ---- Settings ----
    bool enableTouchReport() const { return enableTouchReport_; }
    void setEnableTouchReport(bool enable) { enableTouchReport_ = enable; }
    CGFloat sizePoint() const { return sizePoint_; }
    void setSizePoint(CGFloat size) { sizePoint_ = size; }
    void setEnableBezierCurve(bool enable) { enableBezierCurve_ = enable; }
    void setColorLine(std::shared_ptr<UIColor> color) { colorLine_ = std::move(color); }
    void setWidthLine(CGFloat width) { widthLine_ = width; }
    void setColorTop(std::shared_ptr<UIColor> color) { colorTop_ = std::move(color); }
    void setColorBottom(std::shared_ptr<UIColor> color) { colorBottom_ = std::move(color); }
    void setGradientBottom(std::vector<LineGraphGradientStop> stops) { gradientBottom_ = std::move(stops); }
    double animationGraphEntranceTime() const { return entranceTime_; }
    void setAnimationGraphEntranceTime(double seconds) { entranceTime_ = seconds < 0 ? 0 : seconds; }
    // Dot and value-text colours, plain and chosen.
    void setColorDot(std::shared_ptr<UIColor> color) { colorDot_ = std::move(color); }
    void setColorChosenDot(std::shared_ptr<UIColor> color) { colorChosenDot_ = std::move(color); }
    void setColorValueText(std::shared_ptr<UIColor> color) { colorValueText_ = std::move(color); }
    void setColorChosenValueText(std::shared_ptr<UIColor> color) { colorChosenValueText_ = std::move(color); }

    // ---- Calls ----
    void reloadGraph();
    void moveChosenDotLeft();
    void moveChosenDotRight();

    // ---- State ----
    int numberOfPoints() const { return static_cast<int>(values_.size()); }
    const std::vector<std::shared_ptr<LineGraphDotView>>& dots() const { return dots_; }
    // -1 until the entrance has finished.
    int chosenIndex() const { return chosenIndex_; }
    bool isTakingTaps() const { return takingTaps_; }
    // Where point i stands at the end of the entrance, in the graph's own coordinates.
    CGPoint pointAtIndex(int index) const;

    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

private:
    CGPoint pointAtIndex(int index, double phase) const;
    void placeDots();
    void finishEntrance();
    void handleTap(CGPoint location);
    void choose(int index);
    void reportIndexThenDot();
    std::shared_ptr<LineGraphDelegate> delegate() const { return delegate_.lock(); }

    std::weak_ptr<LineGraphDataSource> dataSource_;
    std::weak_ptr<LineGraphDelegate> delegate_;
    DotMaker dotMaker_;
    std::shared_ptr<UITapGestureRecognizer> tap_;

    bool enableTouchReport_ = false;
    CGFloat sizePoint_ = 10;
    bool enableBezierCurve_ = false;
    std::shared_ptr<UIColor> colorLine_;
    CGFloat widthLine_ = 1;
    std::shared_ptr<UIColor> colorTop_;
    std::shared_ptr<UIColor> colorBottom_;
    std::vector<LineGraphGradientStop> gradientBottom_;
    double entranceTime_ = 1.5;
    std::shared_ptr<UIColor> colorDot_;
    std::shared_ptr<UIColor> colorChosenDot_;
    std::shared_ptr<UIColor> colorValueText_;
    std::shared_ptr<UIColor> colorChosenValueText_;

    std::vector<double> values_;
    double minimum_ = 0;
    double maximum_ = 0;
    std::vector<std::shared_ptr<LineGraphDotView>> dots_;
    int chosenIndex_ = -1;
    bool takingTaps_ = false;
    std::uint64_t reloadGeneration_ = 0;
    ChartAnimator entrance_;
};
