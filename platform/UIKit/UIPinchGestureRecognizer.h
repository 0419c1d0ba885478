#pragma once
// Two fingers moving apart or together: Began once their distance has changed a few points, Changed
// on every move, Ended when one lifts. `scale` is the current distance over the starting one (1 until
// the pinch begins); screens may set it back to 1 to take the change bit by bit.
//
// Threading: main thread only.
#include "UIGestureRecognizer.h"

class UIPinchGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    static std::shared_ptr<UIPinchGestureRecognizer> create(Action action) {
        return std::make_shared<UIPinchGestureRecognizer>(std::move(action));
    }

    CGFloat scale() const;
    void setScale(CGFloat scale);
    // Scale per second of the last move.
    CGFloat velocity() const { return velocity_; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    CGFloat span() const;
    CGFloat startSpan_ = 0;
    CGFloat baseScale_ = 1;
    CGFloat velocity_ = 0;
    CGFloat lastScale_ = 1;
    double lastTime_ = 0;
};
