/*
 * Keeps the list of live windows and the one key window, and turns screen touches into events for
 * gesture recognisers and views. A window joins the list when it is first shown or made key; list
 * and key window are weak references, so neither keeps a window alive. A touch begins with a hit
 * test that fixes its view and recognisers; later moves and the end update that same touch and
 * pass through sendEvent, recognisers first, then the view. Showing, hiding and replacing the root
 * controller also send appearance calls, begin and end in pairs.
 */
#include "UIWindow.h"

#include <algorithm>

#include "UIApplication.h"
#include "UIControl.h"
#include "UIGestureRecognizer.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UIViewController.h"

namespace {
// Entries may expire: registerWindow drops the dead ones and windows() skips them, so the
// destructor has nothing to unregister.
std::vector<std::weak_ptr<UIWindow>> registry;
std::weak_ptr<UIWindow> keyWindowRef;
// Starts at 1, so an order_ of 0 marks a window that has not been registered yet.
std::uint64_t nextOrder = 1;
}  // namespace

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {
    // Goes through the base class's setter, so construction runs none of this class's handling of
    // the key window and the root controller.
    UIView::setHidden(true);
}
UIWindow::UIWindow() : UIWindow(UIScreen::mainScreen().bounds()) {}
UIWindow::~UIWindow() = default;

std::shared_ptr<UIWindow> UIWindow::create(const CGRect& frame) {
    return std::make_shared<UIWindow>(frame);
}

std::shared_ptr<UIWindow> UIWindow::window() const {
    // Locking weak_from_this gives null when no shared_ptr owns the window, for example during its
    // destruction, where shared_from_this would throw.
    return std::static_pointer_cast<UIWindow>(const_cast<UIWindow*>(this)->weak_from_this().lock());
}

void UIWindow::registerWindow() {
    // Throws std::bad_weak_ptr unless a shared_ptr already owns the window, so a window must come
    // from create or make_shared before it is shown or made key.
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [](const auto& w) { return w.expired(); }),
        registry.end());
    // A window already listed keeps its first order: hiding and showing it again does not lift it
    // above others of its level.
    for (const auto& w : registry)
        if (w.lock() == self) return;
    order_ = nextOrder++;
    registry.push_back(self);
}

void UIWindow::setWindowLevel(UIWindowLevel level) {
    windowLevel_ = level;
    // The list needs no re-sorting here, because windows() sorts by the current levels on each
    // call.
    CALayer::markDisplayChanged();
}

bool UIWindow::isKeyWindow() const {
    return keyWindowRef.lock().get() == this;
}

void UIWindow::makeKeyWindow() {
    registerWindow();
    // The old window resigns while it still counts as key, and the new one already counts as key
    // when becomeKeyWindow runs. An old key window that has been freed locks to null and is not
    // told.
    auto old = keyWindowRef.lock();
    if (old.get() == this) return;
    if (old) old->resignKeyWindow();
    keyWindowRef = std::static_pointer_cast<UIWindow>(shared_from_this());
    becomeKeyWindow();
}

void UIWindow::makeKeyAndVisible() {
    // Shown first, so the root controller's appearance calls come before becomeKeyWindow.
    setHidden(false);
    makeKeyWindow();
}

void UIWindow::setHidden(bool hidden) {
    // Read before the base setter changes it: the root controller hears only of real changes,
    // while showing a visible window again just asks for layout.
    const bool was = isHidden();
    UIView::setHidden(hidden);
    if (!hidden) {
        registerWindow();
        setNeedsLayout();
    } else if (isKeyWindow()) {
        // The hidden flag is already set, so visibleWindows leaves this window out of the choice.
        // Hiding a window that is not key leaves the key window alone.
        chooseKeyWindowAfterHiding(this);
    }
    // The root controller appears with the window and disappears with it.
    if (auto root = rootViewController_; root && was != hidden) {
        // The local copy in root keeps the controller alive through both calls, even if one of
        // them replaces the window's root.
        root->beginAppearanceTransition(!hidden, false);
        root->endAppearanceTransition();
    }
}

void UIWindow::chooseKeyWindowAfterHiding(UIWindow* hidden) {
    auto visible = visibleWindows();
    // Backwards means highest level first, and within a level the last registered. The chosen
    // window's makeKeyWindow also makes the hidden one resign.
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        if (it->get() == hidden) continue;
        (*it)->makeKeyWindow();
        return;
    }
    // With no other visible window the key window is cleared, and keyWindow() returns null until
    // another becomes key.
    hidden->resignKeyWindow();
    keyWindowRef.reset();
}

std::vector<std::shared_ptr<UIWindow>> UIWindow::windows() {
    std::vector<std::shared_ptr<UIWindow>> result;
    for (const auto& w : registry)
        if (auto window = w.lock()) result.push_back(window);
    // Windows registered as 1, 2, 3 with levels 0, 2000, 0 come out as 1, 3, 2. The last one is
    // the topmost, which is why callers looking for the top walk backwards.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        if (a->windowLevel_ != b->windowLevel_) return a->windowLevel_ < b->windowLevel_;
        return a->order_ < b->order_;
    });
    return result;
}

std::vector<std::shared_ptr<UIWindow>> UIWindow::visibleWindows() {
    auto all = windows();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w->isHidden(); }), all.end());
    return all;
}

std::shared_ptr<UIWindow> UIWindow::keyWindow() {
    return keyWindowRef.lock();
}

std::shared_ptr<UIWindow> UIWindow::windowForTouchAtPoint(const CGPoint& point) {
    auto visible = visibleWindows();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        // Each window gets the point in its own coordinates and finishes pending layout, so the
        // hit test sees current frames. A window whose hit test finds nothing lets the next one
        // below try.
        CGPoint local = (*it)->convertPointFromScreen(point);
        (*it)->layoutIfNeeded();
        if ((*it)->hitTest(local, nullptr)) return *it;
    }
    return nullptr;
}

void UIWindow::setRootView(std::shared_ptr<UIView> view) {
    if (rootView_ == view) return;
    if (rootView_) rootView_->removeFromSuperview();
    rootView_ = std::move(view);
    if (rootView_) {
        rootView_->setFrame(bounds());
        rootView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        // Index 0 puts the root view behind subviews added straight to the window, which stay on
        // top when the root changes.
        insertSubview(rootView_, 0);
    }
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    if (rootViewController_ == controller) return;
    // Controller callbacks below may drop the last outside reference to this window; this one
    // keeps it alive until the method returns.
    auto keep = shared_from_this();
    // The new controller is stored before the old one is told, so rootViewController() already
    // returns the new one during the old one's disappearance.
    auto old = std::move(rootViewController_);
    rootViewController_ = controller;
    if (old) {
        old->beginAppearanceTransition(false, false);
        // Only a view still directly in this window is removed; one that has since moved to
        // another parent stays there.
        if (old->isViewLoaded() && old->view()->superviewPointer() == this)
            old->view()->removeFromSuperview();
        // Cleared here so that setRootView neither pulls the old view out of a new parent nor
        // returns early when the new controller uses the same view.
        if (rootView_ && old->isViewLoaded() && rootView_ == old->view()) rootView_.reset();
        old->endAppearanceTransition();
    }
    if (!controller) {
        // Also removes a plain view that was set with setRootView.
        setRootView(nullptr);
        return;
    }
    auto& view = controller->view();
    view->setFrame(bounds());
    setRootView(view);
    // In a hidden window the appearance waits for setHidden(false), which sends it then.
    if (!isHidden()) {
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
    }
}

std::shared_ptr<UIViewController> UIWindow::topViewController() const {
    auto top = rootViewController_;
    // A presented controller wins over a container's own child. With a tab controller whose
    // selected stack holds A and B, where only B presents C, the walk goes tab, stack, B, C. An
    // empty stack, or a tab controller with no selection, is itself the result.
    while (top) {
        if (auto presented = top->presentedViewController()) {
            top = presented;
        } else if (auto nav = std::dynamic_pointer_cast<UINavigationController>(top);
                   nav && nav->topViewController()) {
            top = nav->topViewController();
        } else if (auto tab = std::dynamic_pointer_cast<UITabBarController>(top);
                   tab && tab->selectedViewController()) {
            top = tab->selectedViewController();
        } else {
            break;
        }
    }
    return top;
}

void UIWindow::layoutSubviews() {
    // A root view with installed constraints is not given the bounds here, so this frame does not
    // compete with them.
    if (rootView_ && rootView_->superviewPointer() == this && rootView_->installedConstraints().empty())
        rootView_->setFrame(bounds());
}

// ---- Touches -------------------------------------------------------------------------------------

std::shared_ptr<UITouch> UIWindow::makeTouch(const std::shared_ptr<UIView>& hit, const CGPoint& local,
                                             double timestamp, int tapCount) {
    auto touch = std::make_shared<UITouch>();
    touch->phase_ = UITouchPhase::Began;
    touch->view_ = hit;
    touch->window_ = std::static_pointer_cast<UIWindow>(shared_from_this());
    // Both locations start equal, so the first event reports no movement.
    touch->location_ = touch->previousLocation_ = local;
    touch->timestamp_ = timestamp;
    touch->tapCount_ = tapCount;
    // Recorded now, nearest first, because a view removed later no longer leads to its old
    // ancestors; sendEvent uses the list to reroute the touch. The window itself is left out, so
    // it is never a rerouting target.
    for (UIView* v = hit->superviewPointer(); v && v != this; v = v->superviewPointer())
        touch->ancestors_.push_back(v->shared());
    // Recognisers of the hit view first, then its ancestors', as the platform orders them. A control
    // keeps its taps from its ancestors' tap recognisers; a delegate may keep the touch from its own.
    const bool onControl = dynamic_cast<UIControl*>(hit.get()) != nullptr;
    // Unlike the walk above, this one does not stop at the window, so the window's own recognisers
    // take part too.
    for (UIView* v = hit.get(); v; v = v->superviewPointer())
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled() || r->isAwaitingFailure()) continue;
            if (r->state() != UIGestureRecognizerState::Possible && !r->isTrackingActiveTouch())
                r->reset();  // stale
            if (onControl && v != hit.get() && !r->receivesTouchesOnControls()) continue;
            // Asked last, of recognisers that passed the other checks, and with the touch's view,
            // location and ancestors already filled in.
            if (!r->shouldReceiveTouch(*touch)) continue;
            touch->recognizers_.push_back(r);
        }
    return touch;
}

void UIWindow::touchBegan(const CGPoint& point, double timestamp, int tapCount) {
    // One touch at a time: an unfinished one is cancelled first, so its view and recognisers get
    // an end. This happens even when the new touch is then ignored.
    if (activeTouch_) touchCancelled(timestamp);
    // A screen sliding in or out takes no new touch; a touch under way goes on to its end.
    if (UIApplication::sharedApplication().isIgnoringInteractionEvents()) return;
    layoutIfNeeded();
    CGPoint local = convertPointFromScreen(point);
    auto hit = hitTest(local, nullptr);
    if (!hit) return;
    auto touch = makeTouch(hit, local, timestamp, tapCount);
    // Stored before delivery, so isTracking() is true inside the handlers and they can cancel the
    // touch.
    activeTouch_ = touch;
    viewGotCancelled_ = false;
    UIEvent event({touch}, timestamp);
    sendEvent(event);
}

bool UIWindow::pinch(const CGPoint& center, CGFloat fromSpan, CGFloat toSpan, int steps, double timestamp) {
    if (activeTouch_) touchCancelled(timestamp);
    if (UIApplication::sharedApplication().isIgnoringInteractionEvents()) return false;
    layoutIfNeeded();
    CGPoint c = convertPointFromScreen(center);
    auto hit = hitTest(c, nullptr);
    if (!hit) return false;
    // The view under the centre gets both fingers, even if a finger starts outside it. A centre at
    // x 100 with a span of 40 puts them at 80 and 120. Neither becomes activeTouch_, so
    // isTracking() stays false during a pinch.
    auto a = makeTouch(hit, {c.x - fromSpan / 2, c.y}, timestamp, 1);
    auto b = makeTouch(hit, {c.x + fromSpan / 2, c.y}, timestamp, 1);
    // Both fingers must report to the same recognisers, or a two-finger gesture could see only one
    // of them.
    b->recognizers_ = a->recognizers_;
    viewGotCancelled_ = false;
    UIEvent began({a, b}, timestamp);
    sendEvent(began);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // From 100 to 200 in 4 steps the spans are 125, 150, 175 and 200, so the last move lands
        // on toSpan. The moves are 0.016 apart in time.
        CGFloat span = fromSpan + (toSpan - fromSpan) * i / steps;
        double t = timestamp + 0.016 * i;
        for (auto& [touch, sign] : {std::pair{a, -1.0}, std::pair{b, 1.0}}) {
            touch->previousLocation_ = touch->location_;
            touch->location_ = {c.x + sign * span / 2, c.y};
            touch->phase_ = UITouchPhase::Moved;
            touch->timestamp_ = t;
        }
        UIEvent moved({a, b}, t);
        sendEvent(moved);
    }
    double t = timestamp + 0.016 * (steps + 1);
    for (auto& touch : {a, b}) {
        touch->phase_ = UITouchPhase::Ended;
        touch->timestamp_ = t;
    }
    UIEvent ended({a, b}, t);
    sendEvent(ended);
    return true;
}

void UIWindow::touchMoved(const CGPoint& point, double timestamp) {
    if (!activeTouch_) return;
    activeTouch_->previousLocation_ = activeTouch_->location_;
    activeTouch_->location_ = convertPointFromScreen(point);
    activeTouch_->phase_ = UITouchPhase::Moved;
    activeTouch_->timestamp_ = timestamp;
    UIEvent event({activeTouch_}, timestamp);
    sendEvent(event);
}

void UIWindow::touchEnded(const CGPoint& point, double timestamp) {
    if (!activeTouch_) return;
    activeTouch_->previousLocation_ = activeTouch_->location_;
    activeTouch_->location_ = convertPointFromScreen(point);
    activeTouch_->phase_ = UITouchPhase::Ended;
    activeTouch_->timestamp_ = timestamp;
    // Cleared before delivery, so a handler sees isTracking() false and can begin a new touch
    // without cancelling this one; the local copy keeps the touch alive.
    auto touch = activeTouch_;
    activeTouch_.reset();
    UIEvent event({touch}, timestamp);
    sendEvent(event);
}

void UIWindow::touchCancelled(double timestamp) {
    if (!activeTouch_) return;
    // The location stays where the last event left it, as a cancel brings no point.
    activeTouch_->phase_ = UITouchPhase::Cancelled;
    activeTouch_->timestamp_ = timestamp;
    auto touch = activeTouch_;
    activeTouch_.reset();
    UIEvent event({touch}, timestamp);
    sendEvent(event);
}

bool UIWindow::isInWindow(const UIView& view) const {
    for (const UIView* v = &view; v; v = v->superviewPointer())
        if (v == this) return true;
    return false;
}

void UIWindow::sendEvent(UIEvent& event) {
    // Recognisers that finish during delivery are reset here when the touch ends, not by themselves.
    ++UIGestureRecognizer::deliveryDepth_;
    // Lowers the depth on every way out, an exception from a handler included.
    struct Leave {
        ~Leave() { --UIGestureRecognizer::deliveryDepth_; }
    } leave;
    for (const auto& touch : event.allTouches()) {
        // Handlers get one touch per call: an event with two fingers calls a recogniser once for
        // each, and the event itself carries both.
        UITouchSet touches{touch};
        bool cancelView = false;
        for (const auto& r : touch->gestureRecognizers()) {
            if (!r->isEnabled() || !r->view() || r->isAwaitingFailure()) continue;
            auto before = r->state();
            // A recogniser that has finished or failed ignores the rest of the touch.
            if (before == UIGestureRecognizerState::Ended || before == UIGestureRecognizerState::Cancelled ||
                before == UIGestureRecognizerState::Failed) {
                continue;
            }
            switch (touch->phase()) {
                case UITouchPhase::Began:
                    r->touchesBegan(touches, &event);
                    break;
                case UITouchPhase::Moved:
                case UITouchPhase::Stationary:
                    r->touchesMoved(touches, &event);
                    break;
                case UITouchPhase::Ended:
                    r->touchesEnded(touches, &event);
                    break;
                case UITouchPhase::Cancelled:
                    r->touchesCancelled(touches, &event);
                    break;
            }
            auto state = r->state();
            // A recogniser that has recognised takes the touch from the view if it asks to. One
            // that reaches Ended as the finger lifts makes the view get touchesCancelled in place
            // of touchesEnded.
            if ((state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Ended ||
                 state == UIGestureRecognizerState::Changed) &&
                r->cancelsTouchesInView())
                cancelView = true;
        }
        auto view = touch->view();
        // A view that left the window while touched (a row a reload removed under a dragging finger),
        // or was freed with it (a row that is not reused), would leave the drag of the list around it
        // unfinished: the rest of the touch goes to its nearest former ancestor still in the window, its
        // end as a cancel, so that no tap comes of it.
        bool rerouted = false;
        if (touch->phase() != UITouchPhase::Began && (!view || !isInWindow(*view))) {
            view.reset();
            // Searched again for each event, since an ancestor may leave the window as well. If
            // none is left, the view part is skipped and only recognisers follow the touch.
            for (const auto& weak : touch->ancestors_)
                if (auto ancestor = weak.lock(); ancestor && isInWindow(*ancestor)) {
                    view = ancestor;
                    rerouted = true;
                    break;
                }
        }
        // After its cancel the view hears no more of this touch, while the recognisers go on
        // receiving it.
        if (view && !viewGotCancelled_) {
            if (cancelView || (rerouted && touch->phase() == UITouchPhase::Ended)) {
                // Set before the call, so a touchCancelled made from inside the handler does not
                // cancel the view twice.
                viewGotCancelled_ = true;
                view->touchesCancelled(touches, &event);
            } else {
                switch (touch->phase()) {
                    case UITouchPhase::Began:
                        view->touchesBegan(touches, &event);
                        break;
                    case UITouchPhase::Moved:
                    case UITouchPhase::Stationary:
                        view->touchesMoved(touches, &event);
                        break;
                    case UITouchPhase::Ended:
                        view->touchesEnded(touches, &event);
                        break;
                    case UITouchPhase::Cancelled:
                        view->touchesCancelled(touches, &event);
                        break;
                }
            }
        }
    }
    // A separate pass, after all touches are delivered: resetting in the loop above could let a
    // recogniser that finished on the first finger's lift take the second finger's lift as new
    // input. Recognisers in other states keep them.
    for (const auto& touch : event.allTouches()) {
        if (touch->phase() != UITouchPhase::Ended && touch->phase() != UITouchPhase::Cancelled) continue;
        for (const auto& r : touch->gestureRecognizers()) {
            auto state = r->state();
            if (state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled ||
                state == UIGestureRecognizerState::Failed)
                r->reset();
        }
    }
}
