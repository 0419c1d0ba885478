#pragma once
// Gives the focus back when an overlay goes. When the first responder moves from a field outside an
// overlay (an alert, a sheet, a menu, a picker: a view or controller that stands over the screen, see
// UIResponder::accessibilityViewIsModal) into that overlay (its own field, by code, Tab or a click), the
// field it left is remembered, weakly, together with the overlay. Once the overlay is gone (out of the
// visible windows, hidden or faded out, or no longer standing over the screen), that field becomes first
// responder again, as a phone gives the focus back when a presented alert goes: provided it is still
// shown in a visible window and enabled, and the focus is not held by a responder shown elsewhere.
// A move of the focus to a responder outside every overlay was deliberate: it forgets what was
// remembered. A plain resign, with no overlay involved, remembers nothing.
//
// Owned by the application (UIApplication::overlayFocus). Threading: main thread only.
#include <memory>
#include <vector>

class UIResponder;
class UIView;

class OverlayFocus {
public:
    // `next` has just become first responder in place of `previous` (null when nothing was).
    void firstResponderChanged(const std::shared_ptr<UIResponder>& previous,
                               const std::shared_ptr<UIResponder>& next);
    // Gives the focus back for the overlays that have gone since; run when a key arrives and when the
    // windows settle before a frame is drawn (WindowInputCommands::returnFocusFromClosedOverlays).
    void returnFocusIfOverlaysGone();
    // What stands over the screen as `view`: the view itself when it says so, or the controller whose view
    // it is when that controller says so; null otherwise.
    static std::shared_ptr<UIResponder> overlayOfView(UIView& view);
    // The view an overlay covers the screen with: the view itself, or a controller's view.
    static std::shared_ptr<UIView> viewOfOverlay(const std::shared_ptr<UIResponder>& overlay);
    // Forgets everything (tests: a fresh application).
    void reset() { left_.clear(); }

private:
    // The field the focus left for an overlay. Nested overlays stack: the innermost is last.
    struct Left {
        std::weak_ptr<UIView> field;
        std::weak_ptr<UIResponder> overlay;
    };
    std::vector<Left> left_;
    bool returning_ = false;
};
