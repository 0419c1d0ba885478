#include "ZBScoreGraphPointView.h"

#include "CGContext.h"
#include "NSNumberFormatter.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"

namespace {
// The label stands this far from the dot's edge and is this high.
constexpr CGFloat kLabelGap = 5;
constexpr CGFloat kLabelHeight = 27;
// The graph grows the chosen dot, its label with it, to this many times its size.
constexpr CGFloat kChosenScale = 1.25;
}  // namespace

ZBScoreGraphPointView::ZBScoreGraphPointView(const CGRect& frame) : LineGraphDotView(frame) {}

std::string ZBScoreGraphPointView::percentString(float percent) {
    NSNumberFormatter formatter(NSNumberFormatterStyle::Decimal);
    formatter.setMaximumFractionDigits(1);
    formatter.setMinimumFractionDigits(0);
    return formatter.stringFromNumber(percent) + "%";
}

std::string ZBScoreGraphPointView::valueText(double share) {
    return percentString(static_cast<float>(share * 100));
}

void ZBScoreGraphPointView::setAbsoluteValue(double value) {
    LineGraphDotView::setAbsoluteValue(value);
    // The label hangs above the dot, so it is placed as soon as the value is known.
    valueLabel()->setText(valueText(value));
    placeValueLabel();
}

void ZBScoreGraphPointView::setValueTextColor(const std::shared_ptr<UIColor>& color) {
    if (color) valueLabel()->setTextColor(color);
}

const std::shared_ptr<UILabel>& ZBScoreGraphPointView::valueLabel() {
    if (!valueLabel_) {
        valueLabel_ = UILabel::create();
        valueLabel_->setTextAlignment(NSTextAlignment::Center);
        valueLabel_->setNumberOfLines(2);
        valueLabel_->setFont(UIFont::systemFontOfSize(11));
        valueLabel_->setTextColor(ZBPalette::textSoft());
        valueLabel_->setBackgroundColor(UIColor::clearColor());
        addSubview(valueLabel_);
    }
    return valueLabel_;
}

bool ZBScoreGraphPointView::hangsValueLabelBelow() const {
    const UIView* graph = superviewPointer();
    if (!graph) return false;
    // Measured from the dot's centre, so that the grown dot's label, scaled about that centre, counts.
    const CGFloat halfHeight = bounds().size.height / 2;
    const CGFloat reachAbove = kChosenScale * (halfHeight + kLabelGap + kLabelHeight);
    return center().y - reachAbove < graph->bounds().origin.y;
}

void ZBScoreGraphPointView::placeValueLabel() {
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    const double width = valueLabel()->sizeThatFits(CGSizeMake(screenWidth, 1e6)).width;
    const CGFloat y = hangsValueLabelBelow() ? bounds().size.height + kLabelGap : -(kLabelGap + kLabelHeight);
    valueLabel()->setFrame(CGRectMake((bounds().size.width - width) / 2, y, width, kLabelHeight));
}

void ZBScoreGraphPointView::layoutSubviews() {
    LineGraphDotView::layoutSubviews();
    placeValueLabel();
}

void ZBScoreGraphPointView::drawRect(const CGRect&) {
    const CGRect box = bounds();
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), pointColor());
    UIBezierPath::bezierPathWithOvalInRect(box)->fill();
    auto ring = UIBezierPath::bezierPathWithOvalInRect(
        CGRectMake(box.origin.x + 1.25, box.origin.y + 1.5, box.size.width - 2.5, box.size.height - 3));
    ring->setLineWidth(2.5);
    CGContextSetStrokeColorWithColor(UIGraphicsGetCurrentContext(), ZBPalette::brandRed());
    ring->stroke();
}
