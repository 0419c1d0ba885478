#pragma once
// A stack of controllers: the top one's view fills the content area under the bar (or the whole view
// when the bar is hidden). Push, pop, pop to a controller or to the root, and replacing the stack run
// the appearance calls of the two controllers involved and tell the delegate (will show, did show).
// A controller pushed onto a non-empty stack with hidesBottomBarWhenPushed hides the tab bar. The
// swipe back pops unless turned off: a pan recogniser on the controller's view begins for a rightward
// drag that starts anywhere on the screen (the edge and the full-screen swipe alike), except over a
// scroll view that can itself scroll that way. A stack given before the controller's view loads shows
// its top screen's view when that view loads (or appears).
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UINavigationBar.h"
#include "UIViewController.h"

class UINavigationController;
class UIGestureRecognizerDelegate;
class UIPanGestureRecognizer;

class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void willShowViewController(UINavigationController&, const std::shared_ptr<UIViewController>&,
                                        bool) {}
    virtual void didShowViewController(UINavigationController&, const std::shared_ptr<UIViewController>&,
                                       bool) {}
};

class UINavigationController : public UIViewController {
public:
    UINavigationController() = default;
    template <class T = UINavigationController>
    static std::shared_ptr<T> createWithRoot(const std::shared_ptr<UIViewController>& root) {
        auto nav = std::make_shared<T>();
        nav->initWithRootViewController(root);
        return nav;
    }
    void initWithRootViewController(const std::shared_ptr<UIViewController>& root);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<UIViewController> topViewController() const {
        return stack_.empty() ? nullptr : stack_.back();
    }
    std::shared_ptr<UIViewController> visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    virtual std::vector<std::shared_ptr<UIViewController>> popToViewController(
        const std::shared_ptr<UIViewController>& controller, bool animated);
    virtual std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
    virtual void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                    bool animated);

    const std::shared_ptr<UINavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<UINavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UINavigationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The edge swipe-back, and the full-screen one that works anywhere on the screen.
    bool interactivePopGestureEnabled() const { return interactivePopEnabled_; }
    void setInteractivePopGestureEnabled(bool enabled) { interactivePopEnabled_ = enabled; }
    // Whether a swipe back would pop now: there is a screen below, the gesture is on and the top
    // screen has not turned it off.
    bool canSwipeBack() const;
    // A finger swipes back: pops (animated) when canSwipeBack. True when it popped.
    bool swipeBack();

    void viewDidLayoutSubviews() override;
    void updateNavigationBar();

protected:
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearance() override;
    void installChildViews() override;

private:
    void transition(std::shared_ptr<UIViewController> from, std::shared_ptr<UIViewController> to,
                    bool animated, std::vector<std::shared_ptr<UIViewController>> removed);
    void layoutTop();
    void updateTabBar();
    void installSwipeBackGesture();

    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::shared_ptr<UINavigationBar> bar_;
    std::weak_ptr<UINavigationControllerDelegate> delegate_;
    bool barHidden_ = false;
    bool interactivePopEnabled_ = true;
    std::shared_ptr<UIPanGestureRecognizer> swipeBackGesture_;
    std::shared_ptr<UIGestureRecognizerDelegate> swipeBackDelegate_;
};

using UINavigationControllerPtr = std::shared_ptr<UINavigationController>;
