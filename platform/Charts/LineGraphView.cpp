/*
 * Draws a line through values pulled from a data source and keeps one dot view per value, one of
 * which can be chosen. reloadGraph rebuilds values and dots and starts the entrance; when that is
 * over, finishEntrance chooses a dot, turns taps on and tells the delegate. The drawn line and the
 * dots both get their places from pointAtIndex with the same phase, so they move together. Taps
 * and the two move methods go through choose, which recolours the old and new dots.
 */
#include "LineGraphView.h"

#include <algorithm>
#include <cmath>

#include "Dispatch.h"
#include "LineGraphDotView.h"
#include "UIBezierPath.h"
#include "UIGraphics.h"
#include "UITapGestureRecognizer.h"

namespace {
// Room above the highest dot for a value label over it, and below the lowest for the dot itself.
constexpr CGFloat kTopMargin = 40;
// A newly chosen dot grows to 1.25 times its size and then shrinks back, each way taking
// kGrowTime.
constexpr CGFloat kGrowScale = 1.25;
constexpr double kGrowTime = 0.2;

double finiteOrZero(double v) {
    return std::isfinite(v) ? v : 0;
}

std::shared_ptr<UIBezierPath> linePath(const std::vector<CGPoint>& points, bool smooth) {
    auto path = UIBezierPath::bezierPath();
    if (points.empty()) return path;
    path->moveToPoint(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!smooth) {
            path->addLineToPoint(points[i]);
            continue;
        }
        // Catmull-Rom tangents, ends held flat, so the curve passes through every dot.
        CGPoint before = points[i > 1 ? i - 2 : i - 1];
        // With x at 0, 60 and 120, the first piece has no earlier point, so its control points are
        // at 0 + 60 / 6 = 10 and 60 - 120 / 6 = 40.
        CGPoint from = points[i - 1];
        CGPoint to = points[i];
        CGPoint after = points[i + 1 < points.size() ? i + 1 : i];
        CGPoint c1{from.x + (to.x - before.x) / 6, from.y + (to.y - before.y) / 6};
        CGPoint c2{to.x - (after.x - from.x) / 6, to.y - (after.y - from.y) / 6};
        path->addCurveToPoint(to, c1, c2);
    }
    return path;
}

std::shared_ptr<UIColor> mix(const UIColor& a, const UIColor& b, double t) {
    double ca[4], cb[4];
    a.getRed(&ca[0], &ca[1], &ca[2], &ca[3]);
    b.getRed(&cb[0], &cb[1], &cb[2], &cb[3]);
    return UIColor::colorWithRed(ca[0] + (cb[0] - ca[0]) * t, ca[1] + (cb[1] - ca[1]) * t,
                                 ca[2] + (cb[2] - ca[2]) * t, ca[3] + (cb[3] - ca[3]) * t);
}

// The gradient's colour at `location` (0 bottom, 1 top).
std::shared_ptr<UIColor> gradientColor(const std::vector<LineGraphGradientStop>& stops, double location) {
    // The stops must not be empty, which drawRect checks, and must run in ascending order, since
    // the search ends at the first stop not below the location. Below the first stop its colour
    // holds.
    if (location <= stops.front().location) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (location <= stops[i].location) {
            double span = stops[i].location - stops[i - 1].location;
            double t = span > 0 ? (location - stops[i - 1].location) / span : 1;
            return mix(*stops[i - 1].color, *stops[i].color, t);
        }
    }
    return stops.back().color;
}
}  // namespace

LineGraphView::LineGraphView(const CGRect& frame)
    : UIView(frame),
      colorLine_(UIColor::colorWithRGB(238, 107, 82)),
      colorDot_(UIColor::whiteColor()),
      colorChosenDot_(UIColor::colorWithRGB(251, 214, 39)),
      colorValueText_(UIColor::colorWithRGB(138, 123, 118)),
      colorChosenValueText_(UIColor::colorWithRGB(238, 107, 82)) {
    setBackgroundColor(UIColor::clearColor());
    setContentMode(UIViewContentMode::Redraw);
}

LineGraphView::~LineGraphView() = default;

void LineGraphView::reloadGraph() {
    // One recogniser serves every reload; adding another each time would handle a single tap more
    // than once.
    if (!tap_) {
        // Added here rather than in the constructor: the recogniser keeps a weak link to its view.
        tap_ = UITapGestureRecognizer::create(
            [this](UIGestureRecognizer& r) { handleTap(r.locationInView(shared())); });
        addGestureRecognizer(tap_);
    }
    ++reloadGeneration_;
    for (auto& dot : dots_) dot->removeFromSuperview();
    dots_.clear();
    values_.clear();
    // The old index must go together with the old dots, or choose would use it to look into the
    // new list.
    chosenIndex_ = -1;
    takingTaps_ = false;

    // The source is held weakly; when it is gone the graph simply ends up without points.
    if (auto source = dataSource_.lock()) {
        int count = std::max(0, source->numberOfPointsInLineGraph(*this));
        values_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values_.push_back(finiteOrZero(source->valueForPointAtIndex(*this, i)));
    }
    // The range is fixed before any dot is placed, because pointAtIndex scales by it. An empty
    // list has no smallest element to dereference, hence the test.
    minimum_ = values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end());
    maximum_ = values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
    for (double value : values_) {
        // A missing maker, or one that returns null, gives a base dot, so dots_ always matches
        // values_ one to one.
        std::shared_ptr<LineGraphDotView> dot = dotMaker_ ? dotMaker_() : nullptr;
        if (!dot) dot = std::make_shared<LineGraphDotView>();
        dot->setAbsoluteValue(value);
        dot->setPointColor(colorDot_);
        dot->setValueTextColor(colorValueText_);
        // Touches have to reach the graph, which works out the nearest dot itself.
        dot->setUserInteractionEnabled(false);
        dots_.push_back(dot);
        addSubview(dot);
    }

    std::weak_ptr<UIView> weak = weakSelf();
    entrance_.start(entranceTime_, ChartEasing::EaseOutQuad, [weak] {
        if (auto self = std::static_pointer_cast<LineGraphView>(weak.lock())) {
            self->placeDots();
            self->setNeedsDisplay();
        }
    });
    // Puts the new dots at the entrance's current phase at once, without waiting for the first
    // animation step.
    placeDots();
    setNeedsDisplay();
    // Remembers which reload this delayed call belongs to. If a second reload comes before the
    // call fires, the counter has moved on and the first call does nothing, so only the latest
    // reload finishes its entrance.
    std::uint64_t generation = reloadGeneration_;
    DispatchQueue::main()->after(2 * entranceTime_, [weak, generation] {
        auto self = std::static_pointer_cast<LineGraphView>(weak.lock());
        if (self && self->reloadGeneration_ == generation) self->finishEntrance();
    });
}

// Gives the resting place, whatever the entrance phase; handleTap compares against it.
CGPoint LineGraphView::pointAtIndex(int index) const {
    return pointAtIndex(index, 1);
}

// The highest value lies at top and the lowest at bottom. In a view 200 high with 10 pt dots these
// are 40 and 190, so a value halfway between stands at 115, and at phase 0.5 it is at 200 - 85 *
// 0.5 = 157.5.
CGPoint LineGraphView::pointAtIndex(int index, double phase) const {
    CGSize size = bounds().size;
    int count = numberOfPoints();
    if (index < 0 || index >= count) return CGPointZero;
    // A single point is centred, which also avoids dividing by a count of zero.
    CGFloat x = count == 1 ? size.width / 2 : size.width * index / (count - 1);
    // In a view lower than 80 the margin shrinks to half the height, and bottom is never above
    // top, so the scale cannot turn over.
    CGFloat top = std::min(kTopMargin, size.height / 2);
    CGFloat bottom = std::max(top, size.height - sizePoint_);
    CGFloat y = (top + bottom) / 2;
    // When all values are equal there is no range to divide by, and the points stay halfway
    // between top and bottom.
    if (maximum_ > minimum_)
        y = top +
            (maximum_ - values_[static_cast<std::size_t>(index)]) / (maximum_ - minimum_) * (bottom - top);
    // The entrance raises everything from the bottom edge.
    return CGPointMake(x, size.height + (y - size.height) * phase);
}

void LineGraphView::placeDots() {
    double phase = entrance_.phase();
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        CGPoint p = pointAtIndex(static_cast<int>(i), phase);
        auto& dot = dots_[i];
        // The frame of an untransformed dot; a growing dot keeps its centre.
        dot->setBounds(CGRectMake(0, 0, sizePoint_, sizePoint_));
        // A moved dot lays out again: what it hangs outside its bounds may depend on where it stands.
        if (!(dot->center() == p)) {
            dot->setCenter(p);
            dot->setNeedsLayout();
        }
    }
}

void LineGraphView::layoutSubviews() {
    UIView::layoutSubviews();
    // Dot positions come from the bounds, so they must be worked out again whenever the graph is
    // laid out.
    placeDots();
}

void LineGraphView::drawRect(const CGRect&) {
    int count = numberOfPoints();
    if (count == 0) return;
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGSize size = bounds().size;
    double phase = entrance_.phase();
    std::vector<CGPoint> points;
    for (int i = 0; i < count; ++i) points.push_back(pointAtIndex(i, phase));
    // A single value is drawn as a level line across the full width, since one point alone gives
    // no segment. Its dot stays in the middle.
    if (count == 1) points.push_back(CGPointMake(size.width, points[0].y)), points[0].x = 0;

    // Closes the line against a horizontal edge: 0 for the area above it, the view's height for
    // the area below.
    auto area = [&](CGFloat edgeY) {
        auto path = linePath(points, enableBezierCurve_);
        path->addLineToPoint(CGPointMake(points.back().x, edgeY));
        path->addLineToPoint(CGPointMake(points.front().x, edgeY));
        path->closePath();
        return path;
    };
    if (colorTop_) {
        CGContextSetFillColorWithColor(context, colorTop_);
        area(0)->fill();
    }
    if (colorBottom_) {
        auto below = area(size.height);
        CGContextSetFillColorWithColor(context, colorBottom_);
        below->fill();
        // The gradient is painted over the plain fill and only when colorBottom_ is set. Locations
        // count upwards while y counts downwards: at height 100 the first band has location 0.995
        // and the last 0.005.
        if (!gradientBottom_.empty()) {
            CGContextSaveGState(context);
            below->addClip();
            // Bands of one point each stand in for a smooth gradient.
            for (CGFloat y = 0; y < size.height; y += 1) {
                CGContextSetFillColorWithColor(context,
                                               gradientColor(gradientBottom_, 1 - (y + 0.5) / size.height));
                CGContextFillRect(context, CGRectMake(0, y, size.width, 1));
            }
            // Lifts the clip to the lower area; otherwise the line drawn next would lose its upper
            // half.
            CGContextRestoreGState(context);
        }
    }
    auto line = linePath(points, enableBezierCurve_);
    line->setLineWidth(widthLine_);
    line->setLineJoinStyle(kCGLineJoinRound);
    line->setLineCapStyle(kCGLineCapRound);
    CGContextSetStrokeColorWithColor(context, colorLine_);
    line->stroke();
}

// The last dot but one is chosen, index 3 of 5; with fewer than two points nothing is chosen. The
// choice and the tap switch are settled before the delegate hears of it, so it finds the graph
// ready.
void LineGraphView::finishEntrance() {
    entrance_.finish();
    placeDots();
    setNeedsDisplay();
    if (numberOfPoints() >= 2) choose(numberOfPoints() - 2);
    takingTaps_ = true;
    if (auto d = delegate()) d->lineGraphDidFinishEntrance(*this);
}

void LineGraphView::handleTap(CGPoint location) {
    if (!takingTaps_ || !enableTouchReport_ || dots_.empty()) return;
    // Only the horizontal distance counts, so a tap well above or below a dot still finds it. With
    // points 100 apart, a tap at 150 is a tie and stays with the left one, index 1.
    int nearest = 0;
    for (int i = 1; i < numberOfPoints(); ++i) {
        if (std::fabs(pointAtIndex(i).x - location.x) < std::fabs(pointAtIndex(nearest).x - location.x))
            nearest = i;
    }
    // Taps nearest the first or last point are ignored, so with fewer than three points no tap
    // chooses anything.
    if (nearest == 0 || nearest == numberOfPoints() - 1) return;
    choose(nearest);
    if (auto d = delegate()) {
        d->lineGraphDidChooseDot(*this, dots_[static_cast<std::size_t>(nearest)]);
        d->lineGraphDidChoosePointAtIndex(*this, nearest);
    }
}

void LineGraphView::moveChosenDotLeft() {
    if (chosenIndex_ < 0) return;
    // Stops at index 1, so the first point is not reached. The delegate is told even when the
    // choice stays where it was.
    if (chosenIndex_ > 1) choose(chosenIndex_ - 1);
    reportIndexThenDot();
}

void LineGraphView::moveChosenDotRight() {
    if (chosenIndex_ < 0) return;
    // The mirror of the left move: with 5 points it stops at index 3.
    if (chosenIndex_ < numberOfPoints() - 2) choose(chosenIndex_ + 1);
    reportIndexThenDot();
}

// Both callers return early when nothing is chosen, so chosenIndex_ is a valid index into dots_
// here. The index is reported before the dot, the reverse of handleTap.
void LineGraphView::reportIndexThenDot() {
    auto d = delegate();
    if (!d) return;
    d->lineGraphDidChoosePointAtIndex(*this, chosenIndex_);
    d->lineGraphDidChooseDot(*this, dots_[static_cast<std::size_t>(chosenIndex_)]);
}

// The index must be that of an existing dot. Choosing the same dot again skips the reset of the
// old one but still plays the growth.
void LineGraphView::choose(int index) {
    if (chosenIndex_ >= 0 && chosenIndex_ != index) {
        auto& old = dots_[static_cast<std::size_t>(chosenIndex_)];
        old->setPointColor(colorDot_);
        old->setValueTextColor(colorValueText_);
    }
    chosenIndex_ = index;
    std::shared_ptr<LineGraphDotView> dot = dots_[static_cast<std::size_t>(index)];
    dot->setPointColor(colorChosenDot_);
    dot->setValueTextColor(colorChosenValueText_);
    // Held weakly, so a dot removed by a reload in the middle of the animation is not kept alive
    // by it.
    std::weak_ptr<UIView> weakDot = dot;
    UIView::animateWithDuration(
        kGrowTime, [&] { dot->setTransform(CGAffineTransformMakeScale(kGrowScale, kGrowScale)); },
        [weakDot](bool) {
            UIView::animateWithDuration(kGrowTime, [weakDot] {
                if (auto d = weakDot.lock()) d->setTransform(CGAffineTransformIdentity);
            });
        });
}

std::vector<std::pair<std::string, std::string>> LineGraphView::inspectionAttributes() const {
    return {{"graph", "line"},
            {"points", std::to_string(numberOfPoints())},
            {"chosen", std::to_string(chosenIndex_)}};
}
