/*
 * Judges a stroke by its travel from the point where the finger came down. touchesBegan stores
 * that point, touchesMoved compares against it and settles the gesture once the distance is
 * reached, and touchesEnded fails a stroke that was lifted too soon. The moves and the lift act
 * only while the state is still Possible, so a settled gesture keeps its result.
 */
#include "UISwipeGestureRecognizer.h"

#include <cmath>

#include "UITouch.h"

void UISwipeGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    if (state() == UIGestureRecognizerState::Possible && !touches.empty())
        start_ = touches.front()->locationInView(nullptr);
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (state() != UIGestureRecognizerState::Possible || touches.empty()) return;
    CGPoint p = touches.front()->locationInView(nullptr);
    // With dx 60 and dy 20 the stroke is right and straight (20 is within 30); with dy 40 it
    // fails.
    CGFloat dx = p.x - start_.x, dy = p.y - start_.y;
    CGFloat along = std::max(std::fabs(dx), std::fabs(dy));
    if (along < kUISwipeMinimumDistance) return;
    CGFloat across = std::min(std::fabs(dx), std::fabs(dy));
    UISwipeGestureRecognizerDirection way =
        std::fabs(dx) >= std::fabs(dy)
            ? (dx > 0 ? UISwipeGestureRecognizerDirectionRight : UISwipeGestureRecognizerDirectionLeft)
            : (dy > 0 ? UISwipeGestureRecognizerDirectionDown : UISwipeGestureRecognizerDirectionUp);
    // A diagonal stroke is not a swipe either way.
    bool straight = across <= along / 2;
    setState(straight && (way & direction_) ? UIGestureRecognizerState::Ended
                                            : UIGestureRecognizerState::Failed);
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {
    if (state() == UIGestureRecognizerState::Possible && !isAwaitingFailure() && !isTrackingActiveTouch())
        setState(UIGestureRecognizerState::Failed);
}
