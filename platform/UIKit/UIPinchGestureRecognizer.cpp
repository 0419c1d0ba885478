/*
 * Measures the distance between the first two tracked touches and reports it as a scale relative
 * to the distance at the start. touchesBegan records the starting span, touchesMoved waits for the
 * hysteresis before it begins the pinch, and touchesEnded closes it. baseScale_ and startSpan_
 * always change together, so the scale can be rebased in mid-pinch.
 */
#include "UIPinchGestureRecognizer.h"

#include <cmath>

#include "UITouch.h"

namespace {
// How much the fingers' distance changes before a pinch begins.
constexpr CGFloat kPinchHysteresis = 5;
}  // namespace

CGFloat UIPinchGestureRecognizer::span() const {
    // Zero stands for no pair of fingers; scale() and touchesMoved check for a start span of zero
    // before dividing by it.
    if (trackedTouches_.size() < 2) return 0;
    CGPoint a = trackedTouches_[0]->locationInView(nullptr), b = trackedTouches_[1]->locationInView(nullptr);
    return std::hypot(a.x - b.x, a.y - b.y);
}

CGFloat UIPinchGestureRecognizer::scale() const {
    if (startSpan_ <= 0 || state() == UIGestureRecognizerState::Possible) return baseScale_;
    // With a start span of 100, a span of 150 gives 1.5. After setScale(1) the start span is 150,
    // so a span of 165 gives 1.1.
    return baseScale_ * span() / startSpan_;
}

void UIPinchGestureRecognizer::setScale(CGFloat scale) {
    baseScale_ = scale;
    startSpan_ = span();
    // Without this the next velocity would count the jump to the new scale as finger movement.
    lastScale_ = scale;
}

void UIPinchGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    if (state() != UIGestureRecognizerState::Possible) return;
    // The first finger alone gives 0; the second one's arrival, still in Possible, sets the real
    // span.
    startSpan_ = span();
    baseScale_ = lastScale_ = 1;
    if (!touches.empty()) lastTime_ = touches.front()->timestamp();
}

void UIPinchGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (trackedTouches_.size() < 2 || startSpan_ <= 0 || touches.empty()) return;
    const bool possible = state() == UIGestureRecognizerState::Possible;
    if (possible && std::fabs(span() - startSpan_) < kPinchHysteresis) return;
    if (!possible && state() != UIGestureRecognizerState::Began &&
        state() != UIGestureRecognizerState::Changed)
        return;
    // The velocity is ready before the actions run.
    double t = touches.front()->timestamp();
    if (!possible && t == lastTime_) return;  // the other finger of the same moment
    CGFloat s = baseScale_ * span() / startSpan_;
    if (t > lastTime_) velocity_ = (s - lastScale_) / (t - lastTime_);
    lastScale_ = s;
    lastTime_ = t;
    setState(possible ? UIGestureRecognizerState::Began : UIGestureRecognizerState::Changed);
}

void UIPinchGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {
    // One lifted finger ends the pinch, with no check for a remaining one.
    if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Ended);
    else if (state() == UIGestureRecognizerState::Possible && !isAwaitingFailure())
        setState(UIGestureRecognizerState::Failed);
}

void UIPinchGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    startSpan_ = 0;
    baseScale_ = lastScale_ = 1;
    velocity_ = 0;
}
