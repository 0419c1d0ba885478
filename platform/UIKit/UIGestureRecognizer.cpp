#include "UIGestureRecognizer.h"

#include <algorithm>

#include "UITouch.h"
#include "UIView.h"

CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
    if (trackedTouches_.empty()) return CGPointZero;
    CGPoint sum{0, 0};
    for (const auto& t : trackedTouches_) {
        CGPoint p = t->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    return {sum.x / trackedTouches_.size(), sum.y / trackedTouches_.size()};
}

void UIGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*) {
    for (const auto& t : touches)
        if (std::find(trackedTouches_.begin(), trackedTouches_.end(), t) == trackedTouches_.end())
            trackedTouches_.push_back(t);
}
void UIGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*) {}
void UIGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {}
void UIGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*) {
    if (state_ == UIGestureRecognizerState::Began || state_ == UIGestureRecognizerState::Changed)
        state_ = UIGestureRecognizerState::Cancelled;
    else
        state_ = UIGestureRecognizerState::Failed;
}
void UIGestureRecognizer::reset() {
    state_ = UIGestureRecognizerState::Possible;
    trackedTouches_.clear();
}
