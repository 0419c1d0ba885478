/*
 * A fixed-size control made of a coloured track and a white knob. setOn stores the value,
 * recolours the track and asks for a layout, and layoutSubviews moves the knob to match.
 */
#include "UISwitch.h"

namespace {
constexpr CGSize kSwitchSize{51, 31};
constexpr CGFloat kKnobInset = 2;
}  // namespace

UISwitch::UISwitch(const CGRect& frame) : UIControl({frame.origin, kSwitchSize}) {
    layer()->setCornerRadius(kSwitchSize.height / 2);
    knob_ = UIView::create();
    knob_->setUserInteractionEnabled(false);
    knob_->setBackgroundColor(UIColor::whiteColor());
    knob_->layer()->setCornerRadius(kSwitchSize.height / 2 - kKnobInset);
    addSubview(knob_);
    setOn(false);
}

void UISwitch::setFrame(const CGRect& frame) {
    UIControl::setFrame({frame.origin, kSwitchSize});
}
CGSize UISwitch::sizeThatFits(const CGSize&) {
    return kSwitchSize;
}
CGSize UISwitch::intrinsicContentSize() {
    return kSwitchSize;
}

void UISwitch::setOn(bool on, bool) {
    on_ = on;
    // The platform's green when on, a light grey track when off.
    setBackgroundColor(on_ ? UIColor::colorWithRGB(76, 217, 100) : UIColor::colorWithRGB(229, 229, 234));
    setNeedsLayout();
}

void UISwitch::layoutSubviews() {
    UIControl::layoutSubviews();
    // The knob is 31 - 4 = 27 points wide, so it sits at x = 51 - 2 - 27 = 22 when on and at 2
    // when off.
    const CGFloat knob = kSwitchSize.height - 2 * kKnobInset;
    const CGFloat x = on_ ? kSwitchSize.width - kKnobInset - knob : kKnobInset;
    knob_->setFrame({{x, kKnobInset}, {knob, knob}});
}

void UISwitch::endTracking(const CGPoint&, bool inside) {
    if (!inside || !isEnabled()) return;
    setOn(!on_, true);
    // Sent after setOn, so a listener that reads isOn gets the new value.
    sendActionsForControlEvents(UIControlEventValueChanged);
}
