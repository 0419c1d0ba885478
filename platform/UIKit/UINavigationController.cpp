/*
 * Keeps a stack of screens, shows the last one under a navigation bar, and moves between them.
 * Push, pop and stack replacement first update the stack and the parent links, then hand the old
 * and new top screens to transition, which swaps views, refreshes the bars and sends the
 * appearance and delegate calls. The closing half of that work runs in a completion block, so it
 * checks the stack again in case it changed meanwhile. The back button and the swipe from the left
 * both end in popViewControllerAnimated.
 */
#include "UINavigationController.h"

#include <algorithm>
#include <cmath>

#include "UIPanGestureRecognizer.h"
#include "UIScrollView.h"
#include "UITabBarController.h"
#include "UITouch.h"

namespace {

// Whether a finger moving right over `scroll` would scroll it (towards its left edge) rather than
// reach the views behind it.
bool scrollsRightwardDrag(const UIScrollView& scroll) {
    if (!scroll.isScrollEnabled()) return false;
    const bool scrollsSideways =
        scroll.contentSize().width > scroll.bounds().size.width || scroll.alwaysBounceHorizontal();
    // Half a point of tolerance counts a scroll view resting at its left edge as being there. With
    // a minimum of 0, an offset of 0.3 leaves the drag to the swipe back, while 20 keeps it for
    // scrolling.
    return scrollsSideways && scroll.contentOffset().x > scroll.minimumContentOffset().x + 0.5;
}

// Decides for the swipe-back pan: it takes a touch only while a swipe back could pop, and begins only
// for a drag that goes right more than up or down and does not start over a scroll view that can take
// that drag itself.
class SwipeBackGestureDelegate : public UIGestureRecognizerDelegate {
public:
    explicit SwipeBackGestureDelegate(std::weak_ptr<UINavigationController> navigation)
        : navigation_(std::move(navigation)) {}

    bool shouldReceiveTouch(UIGestureRecognizer&, UITouch& touch) override {
        auto navigation = navigation_.lock();
        if (!navigation || !navigation->canSwipeBack()) return false;
        // Remembered for gestureRecognizerShouldBegin, which needs the view where the drag
        // started. It is held weakly because that view may go away in between.
        touchedView_ = touch.view();
        return true;
    }

    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override {
        auto navigation = navigation_.lock();
        auto* pan = dynamic_cast<UIPanGestureRecognizer*>(&recognizer);
        // Asked again because the stack or the top screen's settings may have changed since the
        // touch came down.
        if (!navigation || !pan || !navigation->canSwipeBack()) return false;
        const CGPoint moved = pan->translationInView(nullptr);
        // A move of 10 right and 4 down passes; 10 and 10 does not, nor does any move to the left.
        if (moved.x <= 0 || std::fabs(moved.y) >= moved.x) return false;
        const UIView* container = navigation->view().get();
        // Climbs from the touched view to the container, so a scroll view at any depth between
        // them can claim the drag.
        for (auto v = touchedView_.lock(); v && v.get() != container; v = v->superview())
            if (auto* scroll = dynamic_cast<UIScrollView*>(v.get()); scroll && scrollsRightwardDrag(*scroll))
                return false;
        return true;
    }

private:
    std::weak_ptr<UINavigationController> navigation_;
    std::weak_ptr<UIView> touchedView_;
};

}  // namespace

void UINavigationController::initWithRootViewController(const std::shared_ptr<UIViewController>& root) {
    setViewControllers({root}, false);
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    auto top = topViewController();
    // A presented screen covers the stack, so it wins over the top controller.
    if (auto presented = presentedViewController()) return presented;
    return top;
}

const std::shared_ptr<UINavigationBar>& UINavigationController::navigationBar() {
    if (!bar_) {
        // Assigned before updateNavigationBar is called, since that returns at once while there is
        // no bar. The bar is made on first use and then takes on the remembered hidden state.
        bar_ = std::make_shared<UINavigationBar>();
        view()->addSubview(bar_);
        bar_->setHidden(barHidden_);
        updateNavigationBar();
    }
    return bar_;
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
    // Remembered even without a bar, for when one is made. The change is immediate: the animation
    // flag is not used.
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
    layoutTop();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::childrenForAppearance() {
    if (auto top = topViewController()) return {top};
    return {};
}

// A stack given before this view existed: its top screen's view comes in now, once. Its appearance
// calls come from the forwarding to childrenForAppearance.
void UINavigationController::installChildViews() {
    // Comes before the check for an empty stack, so the gesture is in place for screens pushed
    // later.
    installSwipeBackGesture();
    auto top = topViewController();
    if (!top) return;
    auto& shown = top->view();
    if (shown->superviewPointer() != view().get()) view()->addSubview(shown);
    layoutTop();
}

void UINavigationController::layoutTop() {
    if (!isViewLoaded()) return;
    const CGRect b = view()->bounds();
    // Calling navigationBar() here also creates the bar if need be, which is why the lines below
    // can use bar_ directly.
    navigationBar()->setFrame(
        {{0, 0}, {b.size.width, UINavigationBar::kStatusBarHeight + UINavigationBar::kHeight}});
    view()->bringSubviewToFront(bar_);
    // With the bar shown, a 320 by 480 view gives the top screen a frame starting at 64 and 416
    // high; with it hidden, the screen gets the full 480.
    const CGFloat top = barHidden_ ? 0 : CGRectGetMaxY(bar_->frame());
    if (auto controller = topViewController()) {
        controller->view()->setFrame({{0, top}, {b.size.width, b.size.height - top}});
    }
}

void UINavigationController::viewDidLayoutSubviews() {
    layoutTop();
}

void UINavigationController::updateNavigationBar() {
    if (!bar_) return;
    auto top = topViewController();
    std::optional<std::string> backTitle;
    // The back title comes from the screen below: its back item's title if it has such an item,
    // even an empty one, else its own title, else "Back".
    if (stack_.size() >= 2) {
        auto& below = stack_[stack_.size() - 2];
        if (auto item = below->navigationItem().backBarButtonItem())
            backTitle = item->title();
        else
            backTitle = below->title().empty() ? "Back" : below->title();
    }
    // The bar belongs to this controller and keeps the closure, so a strong reference would form a
    // cycle.
    std::weak_ptr<UIViewController> weak = sharedController();
    bar_->showItem(top ? &top->navigationItem() : nullptr, backTitle, [weak] {
        if (auto nav = std::static_pointer_cast<UINavigationController>(weak.lock()))
            nav->popViewControllerAnimated(true);
    });
}

void UINavigationController::updateTabBar() {
    auto tab = tabBarController();
    // Only the selected tab may affect the tab bar; a stack changing in a hidden tab leaves it
    // alone.
    if (!tab || tab->selectedViewController().get() != this) return;
    tab->updateTabBarVisibility();
}

// Expects the stack and parent links to be updated already: `to` is the new top, `from` the old
// one, and `removed` holds the controllers that have left and still await their didMove call.
void UINavigationController::transition(std::shared_ptr<UIViewController> from,
                                        std::shared_ptr<UIViewController> to, bool animated,
                                        std::vector<std::shared_ptr<UIViewController>> removed) {
    // If the top is unchanged, as when only lower screens are replaced, no appearance calls are
    // sent and nothing is animated.
    const bool onScreen = isOnScreen() && from != to;
    if (!onScreen) animated = false;
    // The delegate hears first, so if it hides or shows the bar here, the layout below already
    // uses the new state.
    if (auto d = delegate(); d && to) d->willShowViewController(*this, to, animated);
    if (to && isViewLoaded()) {
        auto& v = to->view();
        if (v->superviewPointer() != view().get()) view()->addSubview(v);
    }
    layoutTop();
    updateNavigationBar();
    updateTabBar();
    if (onScreen) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }
    // The block holds a strong reference, which keeps the controller alive until the transition
    // has finished.
    auto self = std::static_pointer_cast<UINavigationController>(sharedController());
    afterTransition(animated, [self, from, to, animated, onScreen, removed] {
        // The old view goes only if its controller is not on top again, which can happen when it
        // is pushed back during the animation.
        if (from && from != self->topViewController() && from->isViewLoaded() &&
            from->view()->superviewPointer() == self->view().get()) {
            from->view()->removeFromSuperview();
        }
        if (onScreen) {
            if (from) from->endAppearanceTransition();
            if (to) to->endAppearanceTransition();
        }
        for (auto& gone : removed) {
            if (gone->parentViewController() == self) continue;  // pushed again meanwhile
            gone->didMoveToParentViewController(nullptr);
        }
        if (auto d = self->delegate(); d && to) d->didShowViewController(*self, to, animated);
    });
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                bool animated) {
    // A controller can be on the stack only once, so pushing one that is already there does
    // nothing.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    // Read before the stack grows, or it would return the new controller.
    auto from = topViewController();
    controller->removeFromParentViewController();
    stack_.push_back(controller);
    addChildViewController(controller);
    transition(from, controller, animated, {});
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    // The root screen is never popped.
    if (stack_.size() < 2) return nullptr;
    auto popped = popToViewController(stack_[stack_.size() - 2], animated);
    // The popped list runs from bottom to top, so its last entry is the screen that was showing.
    return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // A target that is not on the stack or is already on top pops nothing.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    auto from = topViewController();
    // Copied before the erase. Popping A, B, C, D to B yields C and D, with D as `from`.
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    for (auto& gone : popped) {
        gone->willMoveToParentViewController(nullptr);
        // Covered screens lose their views at once; the showing one keeps its view until the
        // transition ends.
        if (gone != from && gone->isViewLoaded()) gone->view()->removeFromSuperview();
        auto& children = children_;
        std::erase_if(children, [&](const auto& c) { return c == gone; });
        // transition relies on this: a removed controller whose parent is this one again by the
        // end must have been pushed back, and so gets no didMove call.
        gone->setParent(nullptr);
    }
    transition(from, controller, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

// Compares the old and new stacks, so that controllers in both keep their parent link and get no
// removal calls. With A, B, C replaced by A, D, the screens B and C are removed, D is added and
// the transition runs from C to D.
void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    std::erase(controllers, nullptr);
    auto from = topViewController();
    std::vector<std::shared_ptr<UIViewController>> removed;
    for (auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            removed.push_back(old);
    }
    for (auto& gone : removed) {
        gone->willMoveToParentViewController(nullptr);
        if (gone != from && gone->isViewLoaded()) gone->view()->removeFromSuperview();
        std::erase_if(children_, [&](const auto& c) { return c == gone; });
        gone->setParent(nullptr);
    }
    stack_ = std::move(controllers);
    for (auto& c : stack_) {
        if (c->parentViewController().get() != this) addChildViewController(c);
    }
    auto to = topViewController();
    // Controllers that stay but are now covered must not leave a view behind. The old top is
    // spared here because transition removes it at the end.
    for (auto& c : stack_) {
        if (c != to && c != from && c->isViewLoaded() && c->view()->superviewPointer() == view().get())
            c->view()->removeFromSuperview();
    }
    transition(from, to, animated, removed);
}

bool UINavigationController::canSwipeBack() const {
    auto top = topViewController();
    return stack_.size() >= 2 && interactivePopEnabled_ && top && !top->interactivePopDisabled();
}

bool UINavigationController::swipeBack() {
    if (!canSwipeBack()) return false;
    return popViewControllerAnimated(true) != nullptr;
}

// One pan recogniser on this controller's view: a touch anywhere on the screens it shows reaches it
// (after the recognisers of the views under the finger), so the swipe works from any point.
void UINavigationController::installSwipeBackGesture() {
    auto& container = view();
    // Nothing to do if the gesture is already on this view. If the controller has a new view, the
    // same recogniser is moved over to it.
    if (swipeBackGesture_ && swipeBackGesture_->view() == container) return;
    if (swipeBackGesture_) {
        if (auto old = swipeBackGesture_->view()) old->removeGestureRecognizer(swipeBackGesture_);
    } else {
        std::weak_ptr<UINavigationController> weak =
            std::static_pointer_cast<UINavigationController>(sharedController());
        swipeBackDelegate_ = std::make_shared<SwipeBackGestureDelegate>(weak);
        swipeBackGesture_ = UIPanGestureRecognizer::create([weak](UIGestureRecognizer& recognizer) {
            // The pop starts once the pan is recognised; later movement of the finger does not
            // steer it.
            if (recognizer.state() != UIGestureRecognizerState::Began) return;
            if (auto navigation = weak.lock()) navigation->swipeBack();
        });
        swipeBackGesture_->setDelegate(swipeBackDelegate_);
    }
    container->addGestureRecognizer(swipeBackGesture_);
}
