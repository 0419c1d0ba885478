#pragma once
// A window: the root of a view tree shown on the screen, at a level (normal, status bar, alert; higher
// levels sit on top). Windows start hidden; makeKeyAndVisible shows one and makes it the key window,
// which receives typed text. When the key window is hidden, the topmost visible window becomes key.
// The window delivers touches: it hit-tests where a touch begins, gives the touch to the gesture
// recognisers of the hit view and its ancestors, then to the view (or, once the view has left the
// window, to its nearest former ancestor still in it, the touch's end as a cancel).
// A window can own a root view controller: its view fills the window, and it appears when the window
// is shown (makeKeyAndVisible, setHidden(false)) and disappears when the window is hidden.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UITouch.h"
#include "UIView.h"

using UIWindowLevel = CGFloat;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

class UIViewController;
class UIGestureRecognizer;

class UIWindow : public UIView {
public:
    explicit UIWindow(const CGRect& frame);
    UIWindow();
    ~UIWindow() override;
    static std::shared_ptr<UIWindow> create(const CGRect& frame);

    UIWindowLevel windowLevel() const { return windowLevel_; }
    void setWindowLevel(UIWindowLevel level);
    bool isKeyWindow() const;
    void makeKeyWindow();
    void makeKeyAndVisible();
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}
    void setHidden(bool hidden) override;
    std::shared_ptr<UIWindow> window() const override;

    // The root view fills the window: the root controller's view, or a plain view set here.
    std::shared_ptr<UIView> rootView() const { return rootView_; }
    void setRootView(std::shared_ptr<UIView> view);
    // The previous root disappears (when it was on screen) and the new one appears if the window is
    // visible, else when it is shown.
    std::shared_ptr<UIViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);
    // What a person sees on top: the root, through what it presents, the selected tab and the top of
    // navigation stacks.
    std::shared_ptr<UIViewController> topViewController() const;

    // Every window made visible at least once and still alive, lowest level first (then oldest first).
    static std::vector<std::shared_ptr<UIWindow>> windows();
    // The visible ones, in the same order.
    static std::vector<std::shared_ptr<UIWindow>> visibleWindows();
    static std::shared_ptr<UIWindow> keyWindow();
    // The topmost visible window with a view to touch at `point` (screen coordinates).
    static std::shared_ptr<UIWindow> windowForTouchAtPoint(const CGPoint& point);

    // Touches: one finger at a time, at points in screen coordinates. `began` hit-tests; it starts
    // nothing while the application ignores interaction (a screen's transition under way).
    void touchBegan(const CGPoint& point, double timestamp, int tapCount = 1);
    void touchMoved(const CGPoint& point, double timestamp);
    void touchEnded(const CGPoint& point, double timestamp);
    void touchCancelled(double timestamp);
    bool isTracking() const { return activeTouch_ != nullptr; }
    // Two fingers around `center` (screen coordinates) whose distance goes from `fromSpan` to `toSpan`
    // in `steps` moves, then lift. False when nothing is there to touch.
    bool pinch(const CGPoint& center, CGFloat fromSpan, CGFloat toSpan, int steps, double timestamp);
    // Delivers an event's touches to their recognisers and views.
    virtual void sendEvent(UIEvent& event);

    void layoutSubviews() override;

private:
    void registerWindow();
    std::shared_ptr<UITouch> makeTouch(const std::shared_ptr<UIView>& hit, const CGPoint& local,
                                       double timestamp, int tapCount);
    static void chooseKeyWindowAfterHiding(UIWindow* hidden);
    // Whether `view` is this window or lies in it.
    bool isInWindow(const UIView& view) const;

    UIWindowLevel windowLevel_ = UIWindowLevelNormal;
    std::shared_ptr<UIView> rootView_;
    std::shared_ptr<UIViewController> rootViewController_;
    std::shared_ptr<UITouch> activeTouch_;
    bool viewGotCancelled_ = false;
    std::uint64_t order_ = 0;
};
