#pragma once
// The base of gesture recognisers. The window hands a touch to the recognisers of the view it began in
// and of that view's ancestors before the view itself; a recogniser that recognises (Began or Ended)
// with `cancelsTouchesInView` makes the window cancel the touch in the view. Subclasses (tap, long
// press, pan) implement the touch methods and move `state` along.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "CGGeometry.h"
#include "UIResponder.h"

class UIView;

enum class UIGestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
inline constexpr UIGestureRecognizerState UIGestureRecognizerStateRecognized = UIGestureRecognizerState::Ended;

class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    virtual ~UIGestureRecognizer() = default;

    std::shared_ptr<UIView> view() const { return view_.lock(); }
    UIGestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // In `view`'s coordinates, of the touches being tracked (their centroid).
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
    // Back to Possible after a gesture ends, fails or is cancelled.
    virtual void reset();
    // Called when the recogniser is added to or removed from a view.
    virtual void didMoveToView(UIView* view) { (void)view; }

protected:
    void setState(UIGestureRecognizerState state) { state_ = state; }
    UITouchSet trackedTouches_;

private:
    friend class UIView;
    std::weak_ptr<UIView> view_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};
