/*
 * Turns wheel movement and key presses into calls on the view tree. Typed text, pastes and editing
 * keys pass through one gate, keyResponder, which first lets closed overlays hand the focus back
 * and then refuses a responder lying outside the overlay on top. Escape and Tab ask the same
 * topmostOverlay search, so what counts as covered is decided in one place. No state is kept here
 * between calls: windows, overlay and first responder are looked up afresh each time, which is why
 * the order of the lookups inside a command matters.
 */
#include "WindowInputCommands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "OverlayFocus.h"
#include "ScreenDriver.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UIResponder.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIViewController.h"
#include "UIWindow.h"

namespace {

// Whether `scroll` has room to move its content by `distance` along one axis.
bool hasRoom(CGFloat offset, CGFloat low, CGFloat high, CGFloat distance) {
    // The half point of slack makes an offset a hair short of its limit count as arrived. With
    // high at 600, an offset of 599.6 has no room left, so the wheel can pass to an outer scroll
    // view instead of being spent on an invisible move.
    if (distance > 0) return offset < high - 0.5;
    if (distance < 0) return offset > low + 0.5;
    return false;
}

// Visits a view before its subviews, in tree order, hidden ones included; the visitor has to
// filter them.
void collect(UIView& view, const std::function<void(UIView&)>& visit) {
    visit(view);
    const auto subviews = view.subviews();
    for (const auto& sub : subviews) collect(*sub, visit);
}

// The field itself is asked whether it accepts focus, so one that refuses is no stop for Tab.
bool isEditableField(UIView& view) {
    if (auto* field = dynamic_cast<UITextField*>(&view)) return field->canBecomeFirstResponder();
    if (auto* text = dynamic_cast<UITextView*>(&view)) return text->canBecomeFirstResponder();
    return false;
}

// The overlay in `view`'s tree, topmost first (the last subview before the earlier ones, a view's subviews
// before the view, then the controller that owns it). Hidden and fully transparent views are skipped: an
// overlay fading out has already been answered.
std::shared_ptr<UIResponder> overlayInTree(UIView& view) {
    // Returning here drops the whole subtree, so an overlay inside a hidden container is not found
    // either.
    if (view.isHidden() || view.alpha() <= 0.01) return nullptr;
    const auto subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto found = overlayInTree(**it)) return found;
    // Reached only when no subview yielded an overlay, so one nested inside another is answered
    // before the outer one.
    return OverlayFocus::overlayOfView(view);
}

}  // namespace

std::shared_ptr<UIScrollView> WindowInputCommands::scrollViewForWheel(const CGPoint& screenPoint, CGFloat dx,
                                                                      CGFloat dy) {
    auto window = UIWindow::windowForTouchAtPoint(screenPoint);
    if (!window || (dx == 0 && dy == 0)) return nullptr;
    // Pending layout is applied first, since the hit test reads the views' frames.
    window->layoutIfNeeded();
    auto hit = window->hitTest(window->convertPointFromScreen(screenPoint), nullptr);
    // Only the larger component decides, and a tie counts as vertical: (30, -40) is tested as a
    // vertical move of -40 and its 30 is ignored.
    const bool vertical = std::fabs(dy) >= std::fabs(dx);
    // Climbs from the view that was hit towards the window, so the innermost scroll view is asked
    // first and one already at its end hands the wheel to the next outward.
    for (UIView* v = hit.get(); v; v = v->superviewPointer()) {
        auto* scroll = dynamic_cast<UIScrollView*>(v);
        if (!scroll) continue;
        const CGPoint offset = scroll->contentOffset(), low = scroll->minimumContentOffset(),
                      high = scroll->maximumContentOffset();
        const bool moves = vertical ? scroll->canScrollVertically() && hasRoom(offset.y, low.y, high.y, dy)
                                    : scroll->canScrollHorizontally() && hasRoom(offset.x, low.x, high.x, dx);
        if (moves) return std::static_pointer_cast<UIScrollView>(scroll->shared());
    }
    return nullptr;
}

bool WindowInputCommands::scrollWheel(const CGPoint& screenPoint, CGFloat dx, CGFloat dy) {
    // The wheel is interaction too: it does not scroll a screen while that screen slides in or out.
    if (UIApplication::sharedApplication().isIgnoringInteractionEvents()) return false;
    auto scroll = scrollViewForWheel(screenPoint, dx, dy);
    if (!scroll) return false;
    CGPoint distance{dx, dy};
    if (scroll->isPagingEnabled()) {
        // A notch turns one page; a smaller move would only snap back to the page it started on.
        const CGSize page = scroll->bounds().size;
        // The notch's size is dropped and its sign kept: on a page 600 high, a dy of 40 becomes
        // 600 and -40 becomes -600. The other axis is set to zero so that the page turns straight.
        // The chosen component cannot be zero, because scrollViewForWheel has already refused a
        // movement of (0, 0).
        if (std::fabs(dy) >= std::fabs(dx))
            distance = {0, dy > 0 ? page.height : -page.height};
        else
            distance = {dx > 0 ? page.width : -page.width, 0};
    }
    scroll->dragBy(distance);
    return true;
}

// Tries the ways back in a fixed order and stops at the first that applies: overlay, back button,
// left bar item, pop, dismissal. The direct pop and dismissal come last because they bypass the
// actions attached to the screen's own buttons.
bool WindowInputCommands::goBack() {
    if (escapeTopmostOverlay()) return true;
    ScreenDriver driver;
    auto top = driver.topViewController();
    if (!top) return false;
    auto navigation = top->navigationController();
    // The screen's own way back first, so that a screen asking "leave without saving?" still asks.
    std::shared_ptr<UIViewController> outermost = top;
    while (auto parent = outermost->parentViewController()) outermost = parent;
    // Asked of the outermost container, which is also the controller dismissed below; the top
    // screen may be just a child inside it.
    const bool presented = outermost->presentingViewController() != nullptr;
    const bool canPop = navigation && navigation->viewControllers().size() > 1;
    // At the root of a navigation stack that was not presented, both conditions are false, so
    // Escape does not fire a left item that has nothing to do with going back.
    if (navigation && !navigation->isNavigationBarHidden() && (canPop || presented)) {
        auto back = navigation->navigationBar()->backButton();
        if (back && driver.isVisible(*back)) {
            back->sendActionsForControlEvents(UIControlEventTouchUpInside);
            return true;
        }
        if (auto left = top->navigationItem().leftBarButtonItem()) {
            // An item built around a control carries its action on that control, so the tap is
            // sent there; other items perform their own action.
            if (auto control = std::dynamic_pointer_cast<UIControl>(left->customView()))
                control->sendActionsForControlEvents(UIControlEventTouchUpInside);
            else
                left->performAction();
            return true;
        }
    }
    // Reached when the bar is hidden or offers neither button.
    if (canPop) return navigation->popViewControllerAnimated(true) != nullptr;
    if (presented) {
        outermost->dismissViewControllerAnimated(true);
        return true;
    }
    return false;
}

bool WindowInputCommands::escapeTopmostOverlay() {
    auto overlay = topmostOverlay();
    if (!overlay) return false;
    overlay->accessibilityPerformEscape();  // one without a cancel stays, waiting for its answer
    // True even when the overlay stays up, so that goBack does not go on to move the screen
    // beneath it.
    return true;
}

std::shared_ptr<UIResponder> WindowInputCommands::topmostOverlay() {
    const auto windows = UIWindow::visibleWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if ((*window)->alpha() <= 0.01) continue;
        // A modal window is itself the overlay, and it is returned before its subviews are looked
        // at.
        if ((*window)->accessibilityViewIsModal()) return *window;
        const auto layers = (*window)->subviews();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            // The layer is searched before the test for a screen below, so an overlay inside a
            // screen's own view is still found. A hidden screen does not end the search.
            if (auto found = overlayInTree(**it)) return found;
            // A screen (the root or a presented one) covers the window: what lies below it is out of
            // reach.
            if (std::dynamic_pointer_cast<UIViewController>((*it)->nextResponder()) && !(*it)->isHidden())
                break;
        }
    }
    return nullptr;
}

void WindowInputCommands::returnFocusFromClosedOverlays() {
    UIApplication::sharedApplication().overlayFocus().returnFocusIfOverlaysGone();
}

std::shared_ptr<UIResponder> WindowInputCommands::keyResponder() {
    // Must run before the first responder is read, since it may change which one that is.
    returnFocusFromClosedOverlays();
    auto responder = UIResponder::currentFirstResponder();
    if (!responder) return nullptr;
    auto overlay = topmostOverlay();
    // With no overlay, or with the overlay itself holding the focus, the keys go straight to the
    // responder.
    if (!overlay || overlay == responder) return responder;
    auto cover = OverlayFocus::viewOfOverlay(overlay);
    auto view = std::dynamic_pointer_cast<UIView>(responder);
    if (cover && view && view->isDescendantOfView(cover.get())) return responder;
    // The covered field is only refused the key, not made to resign, so it can carry on once the
    // overlay has gone.
    return nullptr;
}

bool WindowInputCommands::typeText(const std::string& text) {
    auto responder = keyResponder();
    // The responder is looked up even for empty text, so a closed overlay's focus is still handed
    // back.
    if (!responder || text.empty()) return false;
    responder->insertText(text);
    return true;
}

bool WindowInputCommands::moveFocus(bool backwards) {
    ScreenDriver driver;
    // Settled before the fields are gathered, as visibility and position are read from the tree
    // below.
    driver.settle();
    std::vector<std::shared_ptr<UIView>> fields;
    auto take = [&](UIView& view) {
        if (isEditableField(view) && driver.isVisible(view)) fields.push_back(view.shared());
    };
    // An overlay without fields, or without a view, leaves the list empty and the result false;
    // the search does not fall back to the windows beneath.
    if (auto overlay = topmostOverlay()) {
        // Only the overlay's own fields: those beneath it are out of reach while it is up.
        if (auto cover = OverlayFocus::viewOfOverlay(overlay)) collect(*cover, take);
    } else {
        const auto windows = UIWindow::visibleWindows();
        // Stops at the first window from the top that yields a field, so Tab does not mix fields
        // of several windows.
        for (auto it = windows.rbegin(); it != windows.rend() && fields.empty(); ++it) collect(**it, take);
    }
    if (fields.empty()) return false;
    auto key = [](const std::shared_ptr<UIView>& view) {
        // Rows are told by the rounded vertical middle, so fields of different heights centred on
        // one line stay together: middles of 99.8 and 100.2 both become 100, and the left edge
        // then decides.
        const CGRect frame = view->convertRectToScreen(view->bounds());
        return std::pair{std::round(CGRectGetMidY(frame)), CGRectGetMinX(frame)};
    };
    // Stable, so fields with equal keys keep their tree order and Tab visits them the same way
    // each time.
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
    const auto current = UIResponder::currentFirstResponder();
    auto at = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f == current; });
    const long count = long(fields.size());
    long index = backwards ? count - 1 : 0;
    // Wraps at both ends. With three fields, forward from index 2 gives (2 + 1) % 3 = 0, and
    // backward from 0 gives (0 + 2) % 3 = 2; adding count - 1 rather than subtracting 1 keeps the
    // value from going negative.
    if (at != fields.end()) index = ((at - fields.begin()) + (backwards ? count - 1 : 1)) % count;
    const bool ok = fields[std::size_t(index)]->becomeFirstResponder();
    driver.settle();
    return ok;
}

bool WindowInputCommands::paste(const std::string& text) {
    return typeText(text);
}

// True means that a responder was given the key, not that anything changed. `shift` matters only
// to the arrows, Home and End.
bool WindowInputCommands::pressEditingKey(EditingKey key, bool shift) {
    auto responder = keyResponder();
    if (!responder) return false;
    switch (key) {
        case EditingKey::Left:
            responder->moveCaret(UITextLayoutDirection::Left, shift);
            break;
        case EditingKey::Right:
            responder->moveCaret(UITextLayoutDirection::Right, shift);
            break;
        case EditingKey::Up:
            responder->moveCaret(UITextLayoutDirection::Up, shift);
            break;
        case EditingKey::Down:
            responder->moveCaret(UITextLayoutDirection::Down, shift);
            break;
        case EditingKey::Home:
            responder->moveCaretToLineBoundary(false, shift);
            break;
        case EditingKey::End:
            responder->moveCaretToLineBoundary(true, shift);
            break;
        case EditingKey::Backspace:
            responder->deleteBackward();
            break;
        case EditingKey::Delete:
            responder->deleteForward();
            break;
        case EditingKey::SelectAll:
            responder->selectAll();
            break;
        case EditingKey::Copy:
            responder->copy();
            break;
        case EditingKey::Cut:
            responder->cut();
            break;
    }
    return true;
}

namespace {

// Read in both directions by the two lookups below, so a new EditingKey needs a row here; without
// one its name is "?" and no name leads to it.
constexpr std::pair<WindowInputCommands::EditingKey, const char*> kEditingKeyNames[] = {
    {WindowInputCommands::EditingKey::Left, "left"},
    {WindowInputCommands::EditingKey::Right, "right"},
    {WindowInputCommands::EditingKey::Up, "up"},
    {WindowInputCommands::EditingKey::Down, "down"},
    {WindowInputCommands::EditingKey::Home, "home"},
    {WindowInputCommands::EditingKey::End, "end"},
    {WindowInputCommands::EditingKey::Backspace, "backspace"},
    {WindowInputCommands::EditingKey::Delete, "delete"},
    {WindowInputCommands::EditingKey::SelectAll, "ctrl+a"},
    {WindowInputCommands::EditingKey::Copy, "ctrl+c"},
    {WindowInputCommands::EditingKey::Cut, "ctrl+x"},
};

}  // namespace

const char* WindowInputCommands::editingKeyName(EditingKey key) {
    for (const auto& [named, name] : kEditingKeyNames)
        if (named == key) return name;
    return "?";
}

std::optional<WindowInputCommands::EditingKey> WindowInputCommands::editingKeyNamed(const std::string& name) {
    // The match is exact and case-sensitive: "ctrl+a" is found, "Ctrl+A" is not.
    for (const auto& [key, named] : kEditingKeyNames)
        if (name == named) return key;
    return std::nullopt;
}
