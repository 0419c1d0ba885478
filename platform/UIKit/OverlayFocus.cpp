#include "OverlayFocus.h"

#include "UIResponder.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "WindowInputCommands.h"

namespace {

// The overlay `view` lies in: the nearest of its ancestors (itself included) that stands over the screen,
// or the controller owning such a view.
std::shared_ptr<UIResponder> overlayHolding(UIView& view) {
    for (UIView* v = &view; v; v = v->superviewPointer())
        if (auto overlay = OverlayFocus::overlayOfView(*v)) return overlay;
    return nullptr;
}

// In a visible window, with nothing on the way up hidden or faded out.
bool isShown(const UIView& view) {
    const UIView* v = &view;
    for (;; v = v->superviewPointer()) {
        if (v->isHidden() || v->alpha() <= 0.01) return false;
        if (!v->superviewPointer()) break;
    }
    return dynamic_cast<const UIWindow*>(v) != nullptr;
}

bool isGone(const std::weak_ptr<UIResponder>& weak) {
    auto overlay = weak.lock();
    if (!overlay || !overlay->accessibilityViewIsModal()) return true;
    auto view = OverlayFocus::viewOfOverlay(overlay);
    return !view || !isShown(*view);
}

}  // namespace

std::shared_ptr<UIResponder> OverlayFocus::overlayOfView(UIView& view) {
    if (view.accessibilityViewIsModal()) return view.shared();
    if (auto owner = std::dynamic_pointer_cast<UIViewController>(view.nextResponder());
        owner && owner->isViewLoaded() && owner->view().get() == &view && owner->accessibilityViewIsModal())
        return owner;
    return nullptr;
}

std::shared_ptr<UIView> OverlayFocus::viewOfOverlay(const std::shared_ptr<UIResponder>& overlay) {
    if (auto view = std::dynamic_pointer_cast<UIView>(overlay)) return view;
    if (auto controller = std::dynamic_pointer_cast<UIViewController>(overlay);
        controller && controller->isViewLoaded())
        return controller->view();
    return nullptr;
}

void OverlayFocus::firstResponderResigned(const std::shared_ptr<UIResponder>& previous) {
    if (returning_) return;
    if (auto field = std::dynamic_pointer_cast<UIView>(previous)) resigned_ = field;
}

void OverlayFocus::pairResignWithOverlay(const std::shared_ptr<UIResponder>& onTop) {
    auto field = resigned_.lock();
    resigned_.reset();
    if (!field || !onTop || onTop == overlayAtLastCheck_.lock() || UIResponder::currentFirstResponder())
        return;
    auto cover = OverlayFocus::viewOfOverlay(onTop);
    if (!cover || field->isDescendantOfView(cover.get())) return;
    left_.push_back({field, onTop});
}

void OverlayFocus::firstResponderChanged(const std::shared_ptr<UIResponder>& previous,
                                         const std::shared_ptr<UIResponder>& next) {
    if (returning_) return;
    resigned_.reset();  // the focus moved on: no resign to pair
    auto nextView = std::dynamic_pointer_cast<UIView>(next);
    auto overlay = nextView ? overlayHolding(*nextView) : nullptr;
    if (!overlay) {
        left_.clear();
        return;
    }
    auto field = std::dynamic_pointer_cast<UIView>(previous);
    if (!field) return;
    auto cover = OverlayFocus::viewOfOverlay(overlay);
    if (cover && field->isDescendantOfView(cover.get())) return;  // a move within the overlay
    left_.push_back({field, overlay});
}

void OverlayFocus::returnFocusIfOverlaysGone() {
    const auto onTop = WindowInputCommands::topmostOverlay();
    pairResignWithOverlay(onTop);
    overlayAtLastCheck_ = onTop;
    std::vector<Left> gone;
    while (!left_.empty() && isGone(left_.back().overlay)) {
        gone.push_back(std::move(left_.back()));
        left_.pop_back();
    }
    if (gone.empty()) return;
    // Another overlay stands over the screen now (the sheet opened a picker as it went): the outermost
    // field waits for that one.
    if (onTop && !UIResponder::currentFirstResponder()) {
        auto cover = OverlayFocus::viewOfOverlay(onTop);
        auto field = gone.back().field.lock();
        if (cover && field && !field->isDescendantOfView(cover.get()) && !isGone(onTop)) {
            left_.push_back({field, onTop});
            return;
        }
    }
    // A responder shown outside the overlays that went holds the focus on purpose: it stays there.
    if (auto current = UIResponder::currentFirstResponder()) {
        auto view = std::dynamic_pointer_cast<UIView>(current);
        if (!view) return;
        bool inGone = false;
        for (const auto& entry : gone)
            if (auto cover = OverlayFocus::viewOfOverlay(entry.overlay.lock());
                cover && view->isDescendantOfView(cover.get()))
                inGone = true;
        if (isShown(*view) && !inGone) return;
    }
    // The outermost overlay that went is the one whose field was left first.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        auto field = it->field.lock();
        if (!field || !isShown(*field) || !field->canBecomeFirstResponder()) continue;
        returning_ = true;
        const bool back = field->becomeFirstResponder();
        returning_ = false;
        if (!back) continue;
        if (!overlayHolding(*field)) left_.clear();
        return;
    }
}
