#include "UIWindow.h"

#include <algorithm>

#include "UIGestureRecognizer.h"
#include "UIScreen.h"

namespace {
std::vector<std::weak_ptr<UIWindow>> registry;
std::weak_ptr<UIWindow> keyWindowRef;
std::uint64_t nextOrder = 1;
}  // namespace

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) { UIView::setHidden(true); }
UIWindow::UIWindow() : UIWindow(UIScreen::mainScreen().bounds()) {}
UIWindow::~UIWindow() = default;

std::shared_ptr<UIWindow> UIWindow::create(const CGRect& frame) { return std::make_shared<UIWindow>(frame); }

std::shared_ptr<UIWindow> UIWindow::window() const {
    return std::static_pointer_cast<UIWindow>(const_cast<UIWindow*>(this)->weak_from_this().lock());
}

void UIWindow::registerWindow() {
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    registry.erase(std::remove_if(registry.begin(), registry.end(), [](const auto& w) { return w.expired(); }),
                   registry.end());
    for (const auto& w : registry)
        if (w.lock() == self) return;
    order_ = nextOrder++;
    registry.push_back(self);
}

void UIWindow::setWindowLevel(UIWindowLevel level) {
    windowLevel_ = level;
    CALayer::markDisplayChanged();
}

bool UIWindow::isKeyWindow() const { return keyWindowRef.lock().get() == this; }

void UIWindow::makeKeyWindow() {
    registerWindow();
    auto old = keyWindowRef.lock();
    if (old.get() == this) return;
    if (old) old->resignKeyWindow();
    keyWindowRef = std::static_pointer_cast<UIWindow>(shared_from_this());
    becomeKeyWindow();
}

void UIWindow::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void UIWindow::setHidden(bool hidden) {
    UIView::setHidden(hidden);
    if (!hidden) {
        registerWindow();
        setNeedsLayout();
    } else if (isKeyWindow()) {
        chooseKeyWindowAfterHiding(this);
    }
}

void UIWindow::chooseKeyWindowAfterHiding(UIWindow* hidden) {
    auto visible = visibleWindows();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        if (it->get() == hidden) continue;
        (*it)->makeKeyWindow();
        return;
    }
    hidden->resignKeyWindow();
    keyWindowRef.reset();
}

std::vector<std::shared_ptr<UIWindow>> UIWindow::windows() {
    std::vector<std::shared_ptr<UIWindow>> result;
    for (const auto& w : registry)
        if (auto window = w.lock()) result.push_back(window);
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

std::shared_ptr<UIWindow> UIWindow::keyWindow() { return keyWindowRef.lock(); }

std::shared_ptr<UIWindow> UIWindow::windowForTouchAtPoint(const CGPoint& point) {
    auto visible = visibleWindows();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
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
        insertSubview(rootView_, 0);
    }
}

void UIWindow::layoutSubviews() {
    if (rootView_ && rootView_->superviewPointer() == this && rootView_->installedConstraints().empty())
        rootView_->setFrame(bounds());
}

// ---- Touches -------------------------------------------------------------------------------------

void UIWindow::touchBegan(const CGPoint& point, double timestamp, int tapCount) {
    if (activeTouch_) touchCancelled(timestamp);
    layoutIfNeeded();
    CGPoint local = convertPointFromScreen(point);
    auto hit = hitTest(local, nullptr);
    if (!hit) return;
    auto touch = std::make_shared<UITouch>();
    touch->phase_ = UITouchPhase::Began;
    touch->view_ = hit;
    touch->window_ = std::static_pointer_cast<UIWindow>(shared_from_this());
    touch->location_ = touch->previousLocation_ = local;
    touch->timestamp_ = timestamp;
    touch->tapCount_ = tapCount;
    // Recognisers of the hit view first, then its ancestors', as the platform orders them.
    for (UIView* v = hit.get(); v; v = v->superviewPointer())
        for (const auto& r : v->gestureRecognizers())
            if (r->isEnabled()) touch->recognizers_.push_back(r);
    activeTouch_ = touch;
    viewGotCancelled_ = false;
    UIEvent event({touch}, timestamp);
    sendEvent(event);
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
    auto touch = activeTouch_;
    activeTouch_.reset();
    UIEvent event({touch}, timestamp);
    sendEvent(event);
}

void UIWindow::touchCancelled(double timestamp) {
    if (!activeTouch_) return;
    activeTouch_->phase_ = UITouchPhase::Cancelled;
    activeTouch_->timestamp_ = timestamp;
    auto touch = activeTouch_;
    activeTouch_.reset();
    UIEvent event({touch}, timestamp);
    sendEvent(event);
}

void UIWindow::sendEvent(UIEvent& event) {
    for (const auto& touch : event.allTouches()) {
        UITouchSet touches{touch};
        bool cancelView = false;
        for (const auto& r : touch->gestureRecognizers()) {
            if (!r->isEnabled() || !r->view()) continue;
            switch (touch->phase()) {
                case UITouchPhase::Began: r->touchesBegan(touches, &event); break;
                case UITouchPhase::Moved:
                case UITouchPhase::Stationary: r->touchesMoved(touches, &event); break;
                case UITouchPhase::Ended: r->touchesEnded(touches, &event); break;
                case UITouchPhase::Cancelled: r->touchesCancelled(touches, &event); break;
            }
            auto state = r->state();
            if ((state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Ended ||
                 state == UIGestureRecognizerState::Changed) &&
                r->cancelsTouchesInView())
                cancelView = true;
        }
        auto view = touch->view();
        if (view && !viewGotCancelled_) {
            if (cancelView) {
                viewGotCancelled_ = true;
                view->touchesCancelled(touches, &event);
            } else {
                switch (touch->phase()) {
                    case UITouchPhase::Began: view->touchesBegan(touches, &event); break;
                    case UITouchPhase::Moved:
                    case UITouchPhase::Stationary: view->touchesMoved(touches, &event); break;
                    case UITouchPhase::Ended: view->touchesEnded(touches, &event); break;
                    case UITouchPhase::Cancelled: view->touchesCancelled(touches, &event); break;
                }
            }
        }
        if (touch->phase() == UITouchPhase::Ended || touch->phase() == UITouchPhase::Cancelled) {
            for (const auto& r : touch->gestureRecognizers()) {
                auto state = r->state();
                if (state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled ||
                    state == UIGestureRecognizerState::Failed)
                    r->reset();
            }
        }
    }
}
