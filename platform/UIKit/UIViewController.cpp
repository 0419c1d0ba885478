/*
 * Loads a controller's view on first use, keeps the links between parents, children and
 * presenters, and moves controllers on and off screen. Presenting and dismissing call
 * beginAppearanceTransition on the controllers involved, then afterTransition runs the matching
 * endAppearanceTransition calls, at once or after the transition time. Both halves share
 * appearance_, which filters out repeated calls, and forward to the children whose views are
 * inside this one. Links down (children_, presented_) are strong and links up (parent_,
 * presenting_) are weak, so a tree of controllers doesn't keep itself alive.
 */
#include "UIViewController.h"

#include <map>

#include "Dispatch.h"
#include "Log.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"

namespace {
// The view loadView makes: it tells its controller about layout passes.
class ControllerRootView : public UIView {
public:
    ControllerRootView(const CGRect& frame, UIViewController* owner) : UIView(frame), owner_(owner) {}
    // The base call sits between the two hooks, so viewDidLayoutSubviews runs after the view's own
    // layout step.
    void layoutSubviews() override {
        if (owner_) owner_->viewWillLayoutSubviews();
        UIView::layoutSubviews();
        if (owner_) owner_->viewDidLayoutSubviews();
    }
    void detach() { owner_ = nullptr; }

private:
    UIViewController* owner_;  // cleared by the controller's destructor
};

}  // namespace

UIViewController::UIViewController() = default;

// The view is shared and can outlive its controller. Clearing the raw back pointer keeps a later
// layout pass from calling into a destroyed object.
UIViewController::~UIViewController() {
    if (auto root = std::dynamic_pointer_cast<ControllerRootView>(view_)) root->detach();
}

// Loading happens while view_ is null. It is set before viewDidLoad runs, so a view() call inside
// viewDidLoad returns the view rather than loading again. An override of loadView that sets
// nothing gets a plain root view the size of the screen.
const std::shared_ptr<UIView>& UIViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<ControllerRootView>(UIScreen::mainScreen().bounds(), this));
        viewDidLoad();
        installChildViews();
    }
    return view_;
}

// The old view is unlinked first so that it no longer names this controller in its responder
// chain. The link is weak, so the view doesn't keep the controller alive.
void UIViewController::setView(std::shared_ptr<UIView> view) {
    if (view_) view_->setOwningResponder({});
    view_ = std::move(view);
    if (view_) view_->setOwningResponder(weak_from_this());
}

void UIViewController::loadView() {
    auto root = std::make_shared<ControllerRootView>(UIScreen::mainScreen().bounds(), this);
    root->setBackgroundColor(nullptr);
    setView(root);
}

void UIViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem_.setTitle(std::move(title));
    if (auto nav = navigationController()) nav->updateNavigationBar();
}

const std::shared_ptr<UITabBarItem>& UIViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<UITabBarItem>();
        // The title is copied once, when the item is first asked for.
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item) {
    tabBarItem_ = std::move(item);
}

void UIViewController::setNeedsStatusBarAppearanceUpdate() {
    UIApplication::sharedApplication().setStatusBarStyle(preferredStatusBarStyle());
}

// The search starts at the parent, so a navigation controller doesn't report itself, and the
// nearest enclosing one wins.
std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto tab = std::dynamic_pointer_cast<UITabBarController>(p)) return tab;
    }
    return nullptr;
}

// A null child, this controller itself or a child already here is ignored. A child of another
// parent leaves it first, so it is never listed under two. The didMove hook is not called here.
void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this) return;
    if (child->parentViewController().get() == this) return;
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = sharedController();
}

void UIViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    // The parent's list may hold the last strong reference. This one keeps the object alive
    // through the erase and the hook below.
    auto keepAlive = sharedController();
    std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    if (auto p = presenting_.lock()) return p;
    // A child of a presented controller reports its container's presenter.
    if (auto parent = parentViewController()) return parent->presentingViewController();
    return nullptr;
}

// While the view has a superview the chain goes on there; otherwise it goes to the parent
// controller.
std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
    if (view_) {
        if (auto super = view_->superview()) return super;
    }
    if (auto parent = parentViewController()) return parent;
    return nullptr;
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::childrenForAppearance() {
    std::vector<std::shared_ptr<UIViewController>> shown;
    for (const auto& child : children_) {
        // isViewLoaded is tested first because view() would load the view of a child that was
        // never shown.
        if (child->isViewLoaded() && view_ && child->view()->isDescendantOfView(view_.get()))
            shown.push_back(child);
    }
    return shown;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        // Repeats are dropped, but a change of direction midway is accepted: Appearing may go
        // straight to Disappearing.
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        appearance_ = Appearance::Appearing;
        view();
        viewWillAppear(animated);
        // Must come before the children are collected below, so that a child whose view is put in
        // place here also gets its appearance call.
        installChildViews();
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // Kept so that the did-call in endAppearanceTransition gets the same flag as the will-call.
    appearingAnimated_ = animated;
    for (auto& child : childrenForAppearance()) child->beginAppearanceTransition(isAppearing, animated);
}

void UIViewController::endAppearanceTransition() {
    const bool animated = appearingAnimated_;
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        // With no transition under way, nothing is called and nothing is forwarded to the
        // children.
        return;
    }
    for (auto& child : childrenForAppearance()) child->endAppearanceTransition();
}

void UIViewController::afterTransition(bool animated, std::function<void()> block) {
    if (!animated) {
        block();
        return;
    }
    // While a screen slides in or out it takes no touches, as the platform ignores interaction during a
    // transition: a second click on a row must not reach the screen the first one is opening. The hold
    // ends before the block runs, so what the block opens can start its own transition.
    auto hold =
        std::make_shared<std::shared_ptr<void>>(UIApplication::sharedApplication().holdInteractionEvents());
    DispatchQueue::main()->after(kUIViewControllerTransitionDuration, [hold, block = std::move(block)] {
        // Captures are const inside this lambda and std::function may copy it. The outer pointer
        // lets the hold be cleared from here, for every copy at once.
        hold->reset();
        block();
    });
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller,
                                             bool animated, std::function<void()> completion) {
    if (!controller) return;
    if (presented_) {
        QLOG_WARN("UIViewController: already presenting a controller; the new presentation is ignored");
        return;
    }
    // The loaded check keeps this from creating the presenter's view just to look for its window.
    std::shared_ptr<UIWindow> window = isViewLoaded() ? view_->window() : nullptr;
    if (!window) window = UIWindow::keyWindow();
    presented_ = controller;
    controller->presenting_ = sharedController();
    controller->beingPresented_ = true;
    // The presenter link and the flag are set before this call, which may load the view, so
    // viewDidLoad can already read them.
    auto& shown = controller->view();
    if (window) {
        shown->setFrame(window->bounds());
        window->addSubview(shown);
    }
    const bool wasVisible = appearance_ == Appearance::Appeared;
    // Remembered for the dismissal: only a presenter that disappeared here gets appearance calls
    // on the way back.
    presenterHidden_ = wasVisible;
    if (wasVisible) beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    auto self = sharedController();
    // The strong captures keep both controllers alive until the transition ends.
    afterTransition(animated, [self, controller, wasVisible, completion] {
        controller->beingPresented_ = false;
        controller->endAppearanceTransition();
        if (wasVisible) self->endAppearanceTransition();
        if (completion) completion();
    });
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // With nothing presented here, the request goes to the presenter, which does the work. With no
    // presenter either, only the completion runs.
    if (!presented_) {
        if (auto presenter = presentingViewController()) {
            presenter->dismissViewControllerAnimated(animated, std::move(completion));
        } else if (completion) {
            completion();
        }
        return;
    }
    auto controller = presented_;
    // Anything the presented controller presents goes too, at once.
    if (controller->presented_) controller->dismissViewControllerAnimated(false);
    controller->beingDismissed_ = true;
    const bool reappear = presenterHidden_;
    presenterHidden_ = false;
    controller->beginAppearanceTransition(false, animated);
    if (reappear) beginAppearanceTransition(true, animated);
    auto self = sharedController();
    afterTransition(animated, [self, controller, reappear, completion] {
        if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
        controller->endAppearanceTransition();
        controller->beingDismissed_ = false;
        controller->presenting_.reset();
        // presented_ stays set until the transition ends, so a presentation started meanwhile is
        // ignored. It is cleared before the completion, which can therefore present another
        // controller.
        if (self->presented_ == controller) self->presented_.reset();
        if (reappear) self->endAppearanceTransition();
        if (completion) completion();
    });
}

// ---- Windows ----

void setRootViewController(const std::shared_ptr<UIWindow>& window,
                           const std::shared_ptr<UIViewController>& controller) {
    if (window) window->setRootViewController(controller);
}

std::shared_ptr<UIViewController> rootViewController(const std::shared_ptr<UIWindow>& window) {
    return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<UIViewController> topViewController(const std::shared_ptr<UIWindow>& window) {
    return window ? window->topViewController() : nullptr;
}
