/*
 * Recognises a press by racing a timer against the finger. The first touch records its position
 * and schedules a block; moving too far or lifting early fails the gesture before the block runs,
 * otherwise the block sets Began. A generation number ties each block to its own press.
 */
#include "UILongPressGestureRecognizer.h"

#include <cmath>

#include "Dispatch.h"
#include "UITouch.h"

void UILongPressGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    if (state() != UIGestureRecognizerState::Possible || touches.empty()) return;
    start_ = touches.front()->locationInView(nullptr);
    // A block cannot be cancelled, only outdated. If a press ends at 0.2 s and another starts at
    // 0.3 s, the first block still runs at 0.5 s, but finds a newer number and does nothing.
    auto gen = ++generation_;
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    DispatchQueue::main()->after(minimumPressDuration_, [weak, gen] {
        auto self = std::static_pointer_cast<UILongPressGestureRecognizer>(weak.lock());
        if (self && self->generation_ == gen && self->state() == UIGestureRecognizerState::Possible &&
            self->isTrackingActiveTouch())
            self->setState(UIGestureRecognizerState::Began);
    });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (touches.empty()) return;
    if (state() == UIGestureRecognizerState::Possible) {
        CGPoint p = touches.front()->locationInView(nullptr);
        // Straight-line distance: 6 across and 8 down gives 10, which the default limit still
        // allows.
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_)
            setState(UIGestureRecognizerState::Failed);
    } else if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed) {
        setState(UIGestureRecognizerState::Changed);
    }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {
    if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Ended);
    else if (state() == UIGestureRecognizerState::Possible && !isAwaitingFailure())
        setState(UIGestureRecognizerState::Failed);
}

void UILongPressGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    ++generation_;
}
