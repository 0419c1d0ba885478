#pragma once
// A finger dragging: Began once it has moved a few points, Changed on every move, Ended when it lifts.
// The translation is measured in window points from where the finger went down (or from the last
// setTranslation, which screens use to take the movement bit by bit).
//
// Threading: main thread only.
#include "UIGestureRecognizer.h"

class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    static std::shared_ptr<UIPanGestureRecognizer> create(Action action) {
        return std::make_shared<UIPanGestureRecognizer>(std::move(action));
    }

    // The view is accepted for the platform's signature; translations do not depend on it (no rotation).
    CGPoint translationInView(const std::shared_ptr<UIView>& view) const;
    void setTranslation(const CGPoint& translation, const std::shared_ptr<UIView>& view);
    // Points per second of the last move.
    CGPoint velocityInView(const std::shared_ptr<UIView>& view) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    CGPoint centroid() const { return locationInView(nullptr); }
    CGPoint start_;
    CGPoint base_;  // translation at start_
    CGPoint velocity_;
    CGPoint lastPoint_;
    double lastTime_ = 0;
};
