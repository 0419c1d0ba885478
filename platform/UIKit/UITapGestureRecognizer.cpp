/*
 * Counts finger lifts as taps while the recognizer stays Possible, and ends once enough have come.
 * A touch that lands or wanders too far fails it. Between taps a delayed block waits to give up;
 * generation_ tells that block whether a later touch or a reset has overtaken it.
 */
#include "UITapGestureRecognizer.h"

#include <cmath>

#include "Dispatch.h"
#include "UITouch.h"

namespace {
// How far a finger may wander during a tap, and how far apart the taps of a multi-tap may land.
constexpr CGFloat kTapSlop = 10;
constexpr CGFloat kMultiTapSlop = 45;
CGFloat distance(const CGPoint& a, const CGPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    if (state() != UIGestureRecognizerState::Possible || touches.empty()) return;
    ++generation_;  // a further tap came in time
    CGPoint p = touches.front()->locationInView(nullptr);
    // Measured from the start of the previous tap, since start_ moves along with each one.
    if (taps_ > 0 && distance(p, start_) > kMultiTapSlop) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    start_ = p;
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (state() != UIGestureRecognizerState::Possible || touches.empty()) return;
    if (distance(touches.front()->locationInView(nullptr), start_) > kTapSlop)
        setState(UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {
    if (state() != UIGestureRecognizerState::Possible || isAwaitingFailure()) return;
    if (isTrackingActiveTouch()) return;  // other fingers still down
    if (long(trackedTouches_.size()) < touchesRequired_) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    if (++taps_ >= tapsRequired_) {
        setState(UIGestureRecognizerState::Ended);
        return;
    }
    // With two taps required, the first lift starts this wait. A second touch within the interval
    // changes generation_, so the block finds another number and does nothing. The weak pointer
    // lets the recognizer go away meanwhile.
    auto gen = ++generation_;
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    DispatchQueue::main()->after(kUITapGestureMultiTapInterval, [weak, gen] {
        auto self = std::static_pointer_cast<UITapGestureRecognizer>(weak.lock());
        if (self && self->generation_ == gen && self->state() == UIGestureRecognizerState::Possible &&
            !self->isTrackingActiveTouch())
            self->setState(UIGestureRecognizerState::Failed);
    });
}

void UITapGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    taps_ = 0;
    ++generation_;
}
