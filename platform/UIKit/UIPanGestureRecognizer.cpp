/*
 * Turns the tracked touches' location into a translation and a velocity, and drives the
 * recogniser's state from them. touchesBegan fixes the starting point, touchesMoved measures
 * against it and moves the state on, and touchesEnded closes the gesture. The translation is kept
 * as base_ plus the distance from start_, which lets setTranslation rebase it in mid-drag.
 */
#include "UIPanGestureRecognizer.h"

#include <cmath>

#include "UITouch.h"

namespace {
// How far a finger moves before a pan begins (so taps stay taps).
constexpr CGFloat kPanHysteresis = 10;
}  // namespace

CGPoint UIPanGestureRecognizer::translationInView(const std::shared_ptr<UIView>&) const {
    if (trackedTouches_.empty()) return base_;
    CGPoint c = centroid();
    return {base_.x + c.x - start_.x, base_.y + c.y - start_.y};
}

void UIPanGestureRecognizer::setTranslation(const CGPoint& translation, const std::shared_ptr<UIView>&) {
    base_ = translation;
    // Measuring restarts here. After a drag from x 100 to 130, a translation set to zero puts
    // start_ at 130, so a move to 135 reads 5, not 35.
    if (!trackedTouches_.empty()) start_ = centroid();
}

CGPoint UIPanGestureRecognizer::velocityInView(const std::shared_ptr<UIView>&) const {
    return velocity_;
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    // A touch landing after the pan has begun must not reset the start or the translation.
    if (state() != UIGestureRecognizerState::Possible || touches.empty()) return;
    start_ = lastPoint_ = centroid();
    base_ = CGPointZero;
    velocity_ = CGPointZero;
    lastTime_ = touches.front()->timestamp();
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (touches.empty()) return;
    CGPoint c = centroid();
    double t = touches.front()->timestamp();
    // Moves with an equal timestamp keep the former velocity, which also avoids dividing by zero.
    if (t > lastTime_)
        velocity_ = {(c.x - lastPoint_.x) / (t - lastTime_), (c.y - lastPoint_.y) / (t - lastTime_)};
    lastPoint_ = c;
    lastTime_ = t;
    if (state() == UIGestureRecognizerState::Possible) {
        // Straight-line distance counts: a move of 6 across and 8 down is exactly 10 and begins
        // the pan.
        if (std::hypot(c.x - start_.x, c.y - start_.y) >= kPanHysteresis)
            setState(UIGestureRecognizerState::Began);
    } else if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed) {
        setState(UIGestureRecognizerState::Changed);
    }
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {
    // The pan goes on while another finger is still down.
    if (isTrackingActiveTouch()) return;
    if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Ended);
    else if (state() == UIGestureRecognizerState::Possible && !isAwaitingFailure())
        setState(UIGestureRecognizerState::Failed);
}

void UIPanGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    // start_, lastPoint_ and lastTime_ may stay stale, since touchesBegan sets them again before
    // the next pan.
    base_ = velocity_ = CGPointZero;
}
