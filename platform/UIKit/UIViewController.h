#pragma once
// A view controller: owns one view, made on first use (loadView, then viewDidLoad), and hears when that
// view is about to appear or disappear and when it has (viewWillAppear … viewDidDisappear), in the
// platform's order for push, pop, present, dismiss and tab switches. Containers (navigation and tab
// bar controllers) forward these calls to the child on screen. Animated transitions finish after a
// short time on the run-loop clock; the did-calls and completions come then.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIResponder.h"
#include "UIView.h"
#include "UIWindow.h"

class UINavigationController;
class UITabBarController;
class UITabBarItem;

// How long an animated transition (push, pop, present, dismiss) takes.
inline constexpr double kUIViewControllerTransitionDuration = 0.35;

class UIViewController : public UIResponder {
public:
    UIViewController();
    ~UIViewController() override;
    std::shared_ptr<UIViewController> sharedController() {
        return std::static_pointer_cast<UIViewController>(shared_from_this());
    }

    // ---- The view ----
    const std::shared_ptr<UIView>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<UIView> view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // True between viewDidAppear and viewWillDisappear.
    bool isVisible() const { return appearance_ == Appearance::Appeared; }

    // ---- Identity and bars ----
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    UINavigationItem& navigationItem() { return navigationItem_; }
    const std::shared_ptr<UITabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<UITabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    // Turns the full-screen swipe-back off for this screen.
    bool interactivePopDisabled() const { return interactivePopDisabled_; }
    void setInteractivePopDisabled(bool disabled) { interactivePopDisabled_ = disabled; }
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::Default; }
    // Applies preferredStatusBarStyle to the application.
    void setNeedsStatusBarAppearanceUpdate();

    // ---- Relations ----
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(UIViewController* parent) { (void)parent; }

    // ---- Presentation ----
    // Shows `controller` over this one's window (the key window when this one has none). A controller
    // that is already presenting logs and ignores the call, as the platform does.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // On the presenter: dismisses what it presents (and anything that presents). On the presented:
    // asks its presenter.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<UIViewController> presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    std::shared_ptr<UIResponder> nextResponder() const override;

    // ---- Appearance (containers and windows drive these) ----
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

protected:
    // The children on screen, to which appearance calls are forwarded.
    virtual std::vector<std::shared_ptr<UIViewController>> childrenForAppearance();
    // Runs after viewDidLoad and again as the controller begins to appear: a container puts the view of
    // the child it shows into its own view here, so children given before the view existed still show.
    virtual void installChildViews() {}
    void setParent(const std::shared_ptr<UIViewController>& parent) { parent_ = parent; }
    bool isOnScreen() const {
        return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
    }
    // Runs `block` when an animated transition ends (at once when not animated); until then the
    // application ignores touches (UIApplication::holdInteractionEvents).
    static void afterTransition(bool animated, std::function<void()> block);
    friend class UINavigationController;
    friend class UITabBarController;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    std::shared_ptr<UIView> view_;
    std::string title_;
    UINavigationItem navigationItem_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    bool interactivePopDisabled_ = false;
    std::weak_ptr<UIViewController> parent_;

protected:
    std::vector<std::shared_ptr<UIViewController>> children_;

private:
    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool presenterHidden_ = false;  // this controller disappeared for what it presents
    Appearance appearance_ = Appearance::Disappeared;
    bool appearingAnimated_ = false;
};

using UIViewControllerPtr = std::shared_ptr<UIViewController>;

// The same as the window's own rootViewController / setRootViewController / topViewController, for
// callers that hold only the window pointer (null windows answer nullptr).
void setRootViewController(const std::shared_ptr<UIWindow>& window,
                           const std::shared_ptr<UIViewController>& controller);
std::shared_ptr<UIViewController> rootViewController(const std::shared_ptr<UIWindow>& window);
// The controller a person sees on top: the window's root, through what it presents, the selected tab
// and the top of navigation stacks.
std::shared_ptr<UIViewController> topViewController(const std::shared_ptr<UIWindow>& window);
