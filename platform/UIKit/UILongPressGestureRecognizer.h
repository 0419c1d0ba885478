#pragma once
// A press held still for minimumPressDuration (on the run-loop clock): Began then, Changed as the
// finger moves, Ended when it lifts. Moving further than allowableMovement before that, or lifting
// early, fails it.
//
// Threading: main thread only.
#include "UIGestureRecognizer.h"

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    static std::shared_ptr<UILongPressGestureRecognizer> create(Action action) {
        return std::make_shared<UILongPressGestureRecognizer>(std::move(action));
    }

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds < 0 ? 0 : seconds; }
    CGFloat allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(CGFloat distance) { allowableMovement_ = distance; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    CGFloat allowableMovement_ = 10;
    CGPoint start_;
    std::uint64_t generation_ = 0;
};
