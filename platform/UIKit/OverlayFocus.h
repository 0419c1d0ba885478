#pragma once
// Gives the focus back when an overlay goes. When the first responder moves from a field outside an
// overlay (an alert, a sheet, a menu, a picker: a view or controller that stands over the screen, see
// UIResponder::accessibilityViewIsModal) into that overlay (its own field, by code, Tab or a click), the
// field it left is remembered, weakly, together with the overlay. Once the overlay is gone (out of the
// visible windows, hidden or faded out, or no longer standing over the screen), that field becomes first
// responder again, as a phone gives the focus back when a presented alert goes: provided it is still
// shown in a visible window and enabled, and the focus is not held by a responder shown elsewhere.
// A field that gives up the focus as an overlay comes up (a screen ends editing before it opens a sheet,
// or as a picker is presented over it: the resign and the overlay in the same turn, before the next key
// or frame) is remembered with that overlay the same way, so it gets the focus back as after an alert.
// When the overlay a field waits for goes while another stands over the field (a sheet that opens a
// picker), the field waits for that one in turn.
// A move of the focus to a responder outside every overlay was deliberate: it forgets what was
// remembered. A plain resign, with no overlay coming up, remembers nothing.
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
    // `previous` has just given up the focus; nothing has it now unless another responder takes it next.
    void firstResponderResigned(const std::shared_ptr<UIResponder>& previous);
    // Pairs a field that gave up the focus with the overlay that came up since, then gives the focus
    // back for the overlays that have gone since; run when a key arrives and when the windows settle
    // before a frame is drawn (WindowInputCommands::returnFocusFromClosedOverlays).
    void returnFocusIfOverlaysGone();
    // What stands over the screen as `view`: the view itself when it says so, or the controller whose view
    // it is when that controller says so; null otherwise.
    static std::shared_ptr<UIResponder> overlayOfView(UIView& view);
    // The view an overlay covers the screen with: the view itself, or a controller's view.
    static std::shared_ptr<UIView> viewOfOverlay(const std::shared_ptr<UIResponder>& overlay);
    // Forgets everything (tests: a fresh application).
    void reset() {
        left_.clear();
        resigned_.reset();
        overlayAtLastCheck_.reset();
    }

private:
    // The field the focus left for an overlay. Nested overlays stack: the innermost is last.
    struct Left {
        std::weak_ptr<UIView> field;
        std::weak_ptr<UIResponder> overlay;
    };
    // Remembers the field that gave up the focus since the last check for `onTop`, the overlay now on
    // top, when that overlay came up since the last check too.
    void pairResignWithOverlay(const std::shared_ptr<UIResponder>& onTop);
    std::vector<Left> left_;
    // The field that last gave up the focus to nothing since the last check.
    std::weak_ptr<UIView> resigned_;
    // The overlay on top at the last check.
    std::weak_ptr<UIResponder> overlayAtLastCheck_;
    bool returning_ = false;
};
