#pragma once
// The base of gesture recognisers. The window hands a touch to the recognisers of the view it began in
// and of that view's ancestors before the view itself; a recogniser that recognises (Began or Ended)
// with `cancelsTouchesInView` makes the window cancel the touch in the view. Subclasses (tap, long
// press, pan, swipe, pinch) implement the touch methods and move the state along with setState; the
// base decides whether a recognition may happen (enabled, the delegate, recognisers it must wait to
// fail, another recogniser of the same touch that already won) and runs the actions on every change
// to Began, Changed, Ended (= Recognized) or Cancelled.
//
// A single-finger tap on a control (a button, a switch…) belongs to the control: recognisers of the
// control's ancestors do not see that touch, so a tap-to-dismiss recogniser does not swallow buttons.
//
// Threading: main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CGGeometry.h"
#include "UIResponder.h"

class UIView;
class UIWindow;
class UIGestureRecognizer;

enum class UIGestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
inline constexpr UIGestureRecognizerState UIGestureRecognizerStateRecognized =
    UIGestureRecognizerState::Ended;

class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    // False turns a recognition into a failure.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
    // False keeps the touch from this recogniser (it neither sees nor blocks it).
    virtual bool shouldReceiveTouch(UIGestureRecognizer&, UITouch&) { return true; }
    // True lets both recognise the same touch; either side's delegate may allow it.
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                    UIGestureRecognizer& other) {
        (void)other;
        return false;
    }
};

class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    explicit UIGestureRecognizer(Action action = nullptr);
    virtual ~UIGestureRecognizer();

    // `owner` groups actions for removeTarget (pass the object that added them, or nullptr).
    void addTarget(Action action, const void* owner = nullptr);
    // Removes the owner's actions (nullptr: all of them).
    void removeTarget(const void* owner);

    std::shared_ptr<UIView> view() const { return view_.lock(); }
    UIGestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Turning a recogniser off in the middle of a gesture cancels (or fails) it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    // This recogniser recognises only once `other` has failed (a single tap waiting for a double tap).
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);
    // True while a recognition waits for a recogniser named by requireGestureRecognizerToFail.
    bool isAwaitingFailure() const { return pending_ != UIGestureRecognizerState::Possible; }

    // One object attached by the caller and read back in the action (copied in, any type).
    const std::any& parameters() const { return parameters_; }
    void setParameters(std::any parameters) { parameters_ = std::move(parameters); }

    // In `view`'s coordinates, of the touches being tracked (their centroid); the last known place once
    // the touches have ended.
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    std::size_t numberOfTouches() const { return trackedTouches_.size(); }

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
    // Back to Possible after a gesture ends, fails or is cancelled.
    virtual void reset();
    // Called when the recogniser is added to or removed from a view.
    virtual void didMoveToView(UIView* view) { (void)view; }
    // Whether a touch on a control inside the view still goes to this recogniser (taps yield to controls).
    virtual bool receivesTouchesOnControls() const { return true; }

    // For the window: whether the delegate lets this recogniser have `touch`.
    bool shouldReceiveTouch(UITouch& touch);

protected:
    // Moves the state. A move from Possible to Began or Ended is a recognition: it becomes Failed when
    // the delegate refuses it or another recogniser of the touch already won, and is held back while a
    // required recogniser is still undecided. Actions run for Began, Changed, Ended and Cancelled.
    void setState(UIGestureRecognizerState state);
    bool isTrackingActiveTouch() const;
    UITouchSet trackedTouches_;

private:
    friend class UIView;
    friend class UIWindow;
    void fireActions();
    bool canRecognizeAlongside(UIGestureRecognizer& other);
    std::vector<std::shared_ptr<UIGestureRecognizer>> peers() const;
    void requiredRecognizerFailed();
    void requiredRecognizerRecognized();
    void resetIfIdle();

    struct Target {
        Action action;
        const void* owner;
    };
    std::vector<Target> targets_;
    std::weak_ptr<UIView> view_;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> mustFail_;    // this waits for these
    std::vector<std::weak_ptr<UIGestureRecognizer>> dependents_;  // these wait for this
    std::any parameters_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
    UIGestureRecognizerState pending_ = UIGestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    // The window sets this while it hands an event to recognisers; it resets finished ones itself then.
    static int deliveryDepth_;
};

using UIGestureRecognizerPtr = std::shared_ptr<UIGestureRecognizer>;
