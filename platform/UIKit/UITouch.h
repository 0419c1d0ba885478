#pragma once
// One finger on the screen (the mouse in the window front end, or the screen driver): its phase, the
// view it began in, and where it is. The window updates it as the finger moves.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "CGGeometry.h"

class UIView;
class UIWindow;
class UIGestureRecognizer;

enum class UITouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class UITouch {
public:
    UITouchPhase phase() const { return phase_; }
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    std::shared_ptr<UIWindow> window() const { return window_.lock(); }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }
    // In `view`'s coordinates (window coordinates when view is null).
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    CGPoint previousLocationInView(const std::shared_ptr<UIView>& view) const;
    // The recognisers this touch is delivered to (the hit view's and its ancestors').
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }

private:
    friend class UIWindow;
    UITouchPhase phase_ = UITouchPhase::Began;
    std::weak_ptr<UIView> view_;
    std::weak_ptr<UIWindow> window_;
    CGPoint location_;          // window coordinates
    CGPoint previousLocation_;  // window coordinates
    double timestamp_ = 0;
    int tapCount_ = 1;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    // The view's ancestors when the touch began, nearest first: where the rest of the touch goes when
    // the view leaves the window meanwhile (a row rebuilt by a reload under a dragging finger).
    std::vector<std::weak_ptr<UIView>> ancestors_;
};

// The touches of one moment.
class UIEvent {
public:
    explicit UIEvent(std::vector<std::shared_ptr<UITouch>> touches, double timestamp)
        : touches_(std::move(touches)), timestamp_(timestamp) {}
    const std::vector<std::shared_ptr<UITouch>>& allTouches() const { return touches_; }
    double timestamp() const { return timestamp_; }

private:
    std::vector<std::shared_ptr<UITouch>> touches_;
    double timestamp_;
};
