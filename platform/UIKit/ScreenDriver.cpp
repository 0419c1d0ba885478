/*
 * Plays the part of a person at the screen: it finds views by walking the visible windows, turns
 * them into points and sends timed touches, text and keys to the windows or the responder. The
 * same methods can be called from code or as text lines, which execute() splits into a verb and
 * its arguments and hands to the table filled in the constructor. Gestures first let queued work,
 * layout and running transitions finish, so that positions are read from a screen at rest, and
 * settle again so that the caller sees the result. Time comes from the current Clock; with a
 * manual one, pass() moves it forward instead of waiting.
 */
#include "ScreenDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "ClassName.h"
#include "Dispatch.h"
#include "ScreenRenderer.h"
#include "UIActionSheet.h"
#include "UIAlertController.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIControl.h"
#include "UIDatePicker.h"
#include "UIGestureRecognizer.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITabBarController.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "WindowInputCommands.h"

namespace {

// "%g" keeps six significant digits and drops trailing zeros, so 0.5 prints as "0.5" and 1.0 as
// "1", which keeps the tree dump short.
std::string number(CGFloat v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// The recognisers a touch at `p` would reach (the hit view's and its ancestors').
std::vector<std::shared_ptr<UIGestureRecognizer>> recognizersAt(const std::shared_ptr<UIWindow>& window,
                                                                const CGPoint& p) {
    // Innermost first. The shared pointers keep the recognisers alive for a caller that looks at
    // them after the touch, when the tap may already have torn down the views they were attached
    // to.
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    auto hit = window->hitTest(window->convertPointFromScreen(p), nullptr);
    for (UIView* v = hit.get(); v; v = v->superviewPointer())
        for (const auto& r : v->gestureRecognizers()) result.push_back(r);
    return result;
}

// The view's visible centre on screen, or the screen's middle for a null view.
std::optional<CGPoint> centreOf(const std::shared_ptr<UIView>& view) {
    CGRect screen = UIScreen::mainScreen().bounds();
    // Only the screen cuts the area here, not clipping ancestors as in visibleRectOnScreen. On a
    // screen 800 points high, a view from y 700 to 900 gives a centre at y 750, not 800, so the
    // touch lands on the part that shows.
    CGRect area = view ? CGRectIntersection(view->convertRectToScreen(view->bounds()), screen) : screen;
    if (CGRectIsNull(area) || CGRectIsEmpty(area)) return std::nullopt;
    return CGPoint{CGRectGetMidX(area), CGRectGetMidY(area)};
}

// The part of `view` on screen: its rect cut by the screen and by every ancestor that clips.
CGRect visibleRectOnScreen(const UIView& view) {
    CGRect visible =
        CGRectIntersection(view.convertRectToScreen(view.bounds()), UIScreen::mainScreen().bounds());
    // Stops as soon as nothing is left, since further cuts cannot bring any of it back. The
    // callers test the result for null or empty before they take a middle from it.
    for (const UIView* v = view.superviewPointer(); v && !CGRectIsNull(visible); v = v->superviewPointer())
        if (v->clipsToBounds()) visible = CGRectIntersection(visible, v->convertRectToScreen(v->bounds()));
    return visible;
}

// Whether a finger put down at `p` (screen) would drag `scroll`: the view hit there is the scroll view
// or inside it, with no control on the way (a control keeps its touches, and may act on them).
bool fingerDrags(const UIScrollView& scroll, const CGPoint& p) {
    auto window = UIWindow::windowForTouchAtPoint(p);
    if (!window) return false;
    auto hit = window->hitTest(window->convertPointFromScreen(p), nullptr);
    // Climbs from the hit view outwards. When another view covers the point, the climb starts in
    // that view and reaches the root without meeting the scroll view, so the answer is false.
    for (UIView* v = hit.get(); v; v = v->superviewPointer()) {
        if (v == &scroll) return true;
        if (dynamic_cast<UIControl*>(v)) return false;
    }
    return false;
}

// How far `scroll`'s content must move (screen points, positive scrolls down or right) for `rect`
// (screen) to show whole in `area`, the scroll view's visible part; the least move, as far as the
// rect fits.
CGFloat distanceToShow(CGFloat min, CGFloat max, CGFloat areaMin, CGFloat areaMax) {
    // For an area from 100 to 700, a rect at 50 to 90 gives -50 and one at 900 to 950 gives
    // min(800, 250) = 250, just enough to bring in its far edge. One at 750 to 1500 is too long to
    // fit and gives min(650, 800) = 650, which lines up its near edge; a second call then returns
    // min(0, 150) = 0, so a loop over this comes to rest.
    if (min < areaMin) return min - areaMin;
    if (max > areaMax) return std::min(min - areaMin, max - areaMax);
    return 0;
}

// A bound on the strokes of one search, for content that grows as it is scrolled.
constexpr int kMaximumStrokes = 500;
// A stroke covers at most this share of the visible area, as a thumb does.
constexpr CGFloat kStrokeShare = 0.8;

// Visits a parent before its children and the children in subview order, so of two matches the
// later one is drawn above; findView relies on that. The list of subviews is copied so that a
// visit that adds or removes views does not upset the loop.
void walk(UIView& view, const std::function<void(UIView&, int)>& visit, int depth = 0) {
    visit(view, depth);
    std::vector<std::shared_ptr<UIView>> subviews = view.subviews();
    for (const auto& sub : subviews) walk(*sub, visit, depth + 1);
}

}  // namespace

// A handler gets the driver as a parameter instead of capturing it, so the table holds no pointer
// back to this object. Each one returns the text to show: a failure starts with "error:", and
// success is "ok" or the data asked for.
ScreenDriver::ScreenDriver() {
    registerVerb("tap", [](ScreenDriver& d, const std::string& a) {
        return d.tapText(a) ? "ok" : "error: no visible view with text \"" + a + "\"";
    });
    registerVerb("tapid", [](ScreenDriver& d, const std::string& a) {
        auto v = d.findViewWithAccessibilityIdentifier(a);
        return v && d.tap(v) ? std::string("ok") : "error: no visible view with identifier \"" + a + "\"";
    });
    registerVerb("tapat", [](ScreenDriver& d, const std::string& a) {
        double x = 0, y = 0;
        // sscanf returns how many numbers it read, so "10" alone gives 1 and is refused, while
        // anything after the second number is ignored. Strings are spelled out as std::string
        // because all returns of a lambda must have the same type.
        if (std::sscanf(a.c_str(), "%lf %lf", &x, &y) != 2) return std::string("error: tapat needs x y");
        return d.tapPoint({x, y}) ? std::string("ok") : std::string("error: nothing at that point");
    });
    registerVerb("type", [](ScreenDriver& d, const std::string& a) {
        return d.typeText(a) ? std::string("ok")
                             : std::string("error: no first responder, or it lies beneath an overlay");
    });
    registerVerb("key", [](ScreenDriver& d, const std::string& a) {
        return d.pressKey(a) ? std::string("ok") : "error: no first responder or no key \"" + a + "\"";
    });
    registerVerb("scroll", [](ScreenDriver& d, const std::string& a) {
        double dx = 0, dy = 0;
        if (std::sscanf(a.c_str(), "%lf %lf", &dx, &dy) != 2) return std::string("error: scroll needs dx dy");
        return d.scroll(nullptr, dx, dy) ? std::string("ok") : std::string("error: nothing to scroll");
    });
    registerVerb("scrollto", [](ScreenDriver& d, const std::string& a) {
        if (a.empty()) return std::string("error: scrollto needs a text");
        return d.scrollToText(a) ? std::string("ok")
                                 : "error: no view with text \"" + a + "\" after scrolling";
    });
    registerVerb("picktime", [](ScreenDriver& d, const std::string& a) {
        int hour = -1, minute = -1;
        // "7:05" is read as 7 and 5. The range is checked in pickTime, so "25:00" passes here and
        // is reported as wheels that did not follow.
        if (std::sscanf(a.c_str(), "%d:%d", &hour, &minute) != 2)
            return std::string("error: picktime needs H:MM");
        auto pickers = d.findViewsOfClass<UIDatePicker>();
        if (pickers.empty()) return std::string("error: no time picker on screen");
        return d.pickTime(pickers.front(), hour, minute) ? std::string("ok")
                                                         : std::string("error: the wheels did not follow");
    });
    registerVerb("texts", [](ScreenDriver& d, const std::string&) {
        std::string out;
        for (const auto& t : d.visibleTexts()) out += t.text + "\t" + NSStringFromCGRect(t.frame) + "\n";
        return out;
    });
    registerVerb("tree", [](ScreenDriver& d, const std::string&) { return d.dumpTree(); });
    registerVerb("screenshot", [](ScreenDriver& d, const std::string& a) {
        return d.screenshot(a) ? "ok " + a : "error: could not write " + a;
    });
    registerVerb("wait", [](ScreenDriver& d, const std::string& a) {
        // atof gives 0 for text that is not a number, so a bare "wait" passes no time and only
        // settles.
        d.pass(std::atof(a.c_str()));
        return std::string("ok");
    });
    // Gestures on the view with that text (the middle of the screen without one).
    auto target = [](ScreenDriver& d, const std::string& text) {
        // Null means either that no text was given or that no view has it. The callers tell the
        // two apart by testing the text again: without one the gesture goes to the middle of the
        // screen, with one it is an error.
        return text.empty() ? nullptr : d.findViewWithText(text);
    };
    auto gesture = [target](const std::string& name,
                            std::function<bool(ScreenDriver&, std::shared_ptr<UIView>)> run) {
        // The handler outlives the constructor, so it takes copies of the finder, the name and the
        // gesture.
        return [target, name, run](ScreenDriver& d, const std::string& a) {
            auto view = target(d, a);
            if (!a.empty() && !view) return "error: no visible view with text \"" + a + "\"";
            return run(d, view) ? std::string("ok") : "error: could not " + name;
        };
    };
    registerVerb("doubletap", gesture("double tap", [](ScreenDriver& d, auto v) { return d.doubleTap(v); }));
    registerVerb("longpress", gesture("long press", [](ScreenDriver& d, auto v) { return d.longPress(v); }));
    registerVerb("swipe", [target](ScreenDriver& d, const std::string& a) {
        // Only the first space divides: "left Inbox row" becomes the way "left" and the text
        // "Inbox row". Without a space, substr takes the whole argument as the way and the text
        // stays empty.
        std::size_t space = a.find(' ');
        std::string way = a.substr(0, space), text = space == std::string::npos ? "" : a.substr(space + 1);
        auto view = target(d, text);
        if (!text.empty() && !view) return "error: no visible view with text \"" + text + "\"";
        return d.swipe(view, way) ? std::string("ok")
                                  : std::string("error: swipe needs left, right, up or down");
    });
    registerVerb("pinch", [target](ScreenDriver& d, const std::string& a) {
        double scale = 0;
        int used = 0;
        // %n stores how many characters were consumed and is not counted in the result, hence the
        // comparison with 1. For "1.5 Photo" it stores 3, and the rest, " Photo", loses its
        // leading blanks below; a rest of blanks alone becomes empty and means the middle of the
        // screen.
        if (std::sscanf(a.c_str(), "%lf%n", &scale, &used) != 1)
            return std::string("error: pinch needs a scale");
        std::string text = a.substr(std::size_t(used));
        text.erase(
            0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
        auto view = target(d, text);
        if (!text.empty() && !view) return "error: no visible view with text \"" + text + "\"";
        return d.pinch(view, scale) ? std::string("ok") : std::string("error: nothing to pinch");
    });
    registerVerb("pan", [](ScreenDriver& d, const std::string& a) {
        double dx = 0, dy = 0;
        if (std::sscanf(a.c_str(), "%lf %lf", &dx, &dy) != 2) return std::string("error: pan needs dx dy");
        return d.pan(nullptr, dx, dy) ? std::string("ok") : std::string("error: nothing to pan");
    });
    registerVerb("back", [](ScreenDriver& d, const std::string&) {
        return d.tapBack() ? std::string("ok") : std::string("error: nothing to go back to");
    });
    registerVerb("tab", [](ScreenDriver& d, const std::string& a) {
        char* end = nullptr;
        long index = std::strtol(a.c_str(), &end, 10);
        // strtol leaves `end` at the first character it could not read, so "2x" is refused. An
        // empty argument needs its own test, because there `end` points at the terminator as it
        // does after a good number.
        if (a.empty() || (end && *end)) return std::string("error: tab needs an index");
        return d.tapTab(index) ? std::string("ok") : "error: no tab " + a;
    });
    registerVerb("answer", [](ScreenDriver& d, const std::string& a) {
        return d.answerAlert(a) ? std::string("ok") : "error: no alert with a button \"" + a + "\"";
    });
    registerVerb("top", [](ScreenDriver& d, const std::string&) {
        auto top = d.topViewController();
        return top ? classNameOf(*top) + "\t" + d.topTitle()
                   : std::string("error: no view controller on screen");
    });
    registerVerb("idle", [](ScreenDriver& d, const std::string&) {
        d.runUntilIdle();
        return std::string("ok");
    });
}

double ScreenDriver::now() const {
    return Clock::current().now();
}

// The order matters: queued work may change the views and close overlays, focus is then handed
// back, and layout comes last so that frames read afterwards match the final state.
void ScreenDriver::settle() {
    RunLoop::main().runUntilIdle();
    WindowInputCommands::returnFocusFromClosedOverlays();
    for (const auto& w : UIWindow::visibleWindows()) w->layoutIfNeeded();
}

std::vector<std::shared_ptr<UIView>> ScreenDriver::findViews(const std::function<bool(UIView&)>& predicate) {
    settle();
    std::vector<std::shared_ptr<UIView>> result;
    for (const auto& w : UIWindow::visibleWindows())
        walk(*w, [&](UIView& v, int) {
            // Visibility is tested first, so a predicate sees only views that are on screen.
            // Matches come out from bottom to top, window by window; findView takes the last and
            // scrollToText reverses the list, so keep that order.
            if (isVisible(v) && predicate(v)) result.push_back(v.shared());
        });
    return result;
}

std::shared_ptr<UIView> ScreenDriver::findView(const std::function<bool(UIView&)>& predicate) {
    // The topmost match wins: later windows and later subviews are drawn above earlier ones.
    auto all = findViews(predicate);
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<UIView> ScreenDriver::findViewWithText(const std::string& text) {
    // The whole label must match, letter case included; findViewContainingText is the looser
    // search.
    return findView([&](UIView& v) { return v.accessibilityLabel() == text; });
}
std::shared_ptr<UIView> ScreenDriver::findViewContainingText(const std::string& text) {
    return findView([&](UIView& v) {
        std::string label = v.accessibilityLabel();
        // An empty text is found in any string, so without the first test an empty search would
        // also return views that have no label.
        return !label.empty() && label.find(text) != std::string::npos;
    });
}
std::shared_ptr<UIView> ScreenDriver::findViewWithAccessibilityIdentifier(const std::string& identifier) {
    return findView([&](UIView& v) { return v.accessibilityIdentifier() == identifier; });
}

// A view counts as visible when any part of it overlaps what the screen and its clipping ancestors
// leave. Views lying on top are not considered, so a fully covered view is still visible here, and
// a tap on it goes to whatever covers it.
bool ScreenDriver::isVisible(const UIView& view) const {
    CGRect visible = UIScreen::mainScreen().bounds();
    const UIView* v = &view;
    CGRect rect = view.convertRectToScreen(view.bounds());
    for (; v; v = v->superviewPointer()) {
        // One hidden or almost transparent ancestor hides everything inside it. Each alpha is
        // judged alone, not multiplied: a view at 0.05 within another at 0.05 still passes.
        if (v->isHidden() || v->alpha() < 0.01) return false;
        // The root of the chain cuts its contents whether or not it is set to clip, because it has
        // no superview to reach into.
        if (v->clipsToBounds() || !v->superviewPointer())
            visible = CGRectIntersection(visible, v->convertRectToScreen(v->bounds()));
    }
    if (dynamic_cast<const UIWindow*>(&view) == nullptr) {
        // Views outside every window are not on screen.
        bool inWindow = false;
        for (const UIView* a = &view; a; a = a->superviewPointer())
            if (dynamic_cast<const UIWindow*>(a)) inWindow = true;
        if (!inWindow) return false;
    }
    return CGRectIntersectsRect(rect, visible);
}

// True means that a window took the touch, not that anything reacted to it.
bool ScreenDriver::tapPoint(const CGPoint& p) {
    settle();
    waitForTransitions();
    auto window = UIWindow::windowForTouchAtPoint(p);
    if (!window) return false;
    // Collected before the touch, because the tap may change the screen and the same point could
    // then hit other views.
    auto recognizers = recognizersAt(window, p);
    double t = now();
    window->touchBegan(p, t);
    window->touchEnded(p, t + 0.05);
    settle();
    // A recogniser may hold its tap back until a possible second one is ruled out. Letting the
    // multi-tap interval run out, with a small margin, makes that tap take effect before this
    // returns, so that the caller sees its result.
    if (std::any_of(recognizers.begin(), recognizers.end(),
                    [](const auto& r) { return r->isAwaitingFailure(); }))
        pass(kUITapGestureMultiTapInterval + 0.05);
    return true;
}

void ScreenDriver::waitForTransitions() {
    // The count keeps a screen that never accepts touches again from hanging the driver. When it
    // runs out the method simply returns, and the gesture goes ahead.
    for (int i = 0;
         i < kMaximumTransitionWaits && UIApplication::sharedApplication().isIgnoringInteractionEvents(); ++i)
        pass(kWaitStep);
}

void ScreenDriver::pass(double seconds) {
    // A manual clock jumps ahead at once, without real waiting. Otherwise the run loop works for
    // the real duration, with a condition that is never true so that it does not stop early. The
    // cast relies on isManual() being true only for a ManualClock.
    if (Clock::current().isManual())
        static_cast<ManualClock&>(Clock::current()).advance(seconds);
    else
        RunLoop::main().runUntil([] { return false; }, seconds);
    settle();
}

bool ScreenDriver::waitFor(const std::function<bool()>& condition, double timeout) {
    settle();
    if (!Clock::current().isManual()) {
        const bool held = RunLoop::main().runUntil(condition, timeout);
        settle();
        return held;
    }
    auto& clock = static_cast<ManualClock&>(Clock::current());
    // The limit is measured in real time even with a manual clock, since that clock moves only
    // when it is advanced and work outside it may take real time to answer. The manual time that
    // passes can therefore differ from `timeout`.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    // The condition is tested before the limit, so one that already holds succeeds even with a
    // timeout of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // A short real wait for answers, then the timers of a step of manual time.
        if (RunLoop::main().runUntil(condition, 0.002)) break;
        clock.advance(kWaitStep);
        settle();
    }
    settle();
    return true;
}

bool ScreenDriver::doubleTap(const std::shared_ptr<UIView>& view) {
    settle();
    waitForTransitions();
    if (view && !isVisible(*view)) return false;
    auto p = centreOf(view);
    if (!p) return false;
    auto window = UIWindow::windowForTouchAtPoint(*p);
    if (!window) return false;
    double t = now();
    // The last argument is the click count, 1 and then 2. If the clock stands still meanwhile, the
    // two taps span 0 to 0.05 s and 0.1 to 0.15 s. Both go to the window found at the start, even
    // if the first tap puts another one on top.
    window->touchBegan(*p, t, 1);
    window->touchEnded(*p, t + 0.05);
    settle();
    t = now();
    window->touchBegan(*p, t + 0.1, 2);
    window->touchEnded(*p, t + 0.15);
    settle();
    return true;
}

bool ScreenDriver::longPress(const std::shared_ptr<UIView>& view, double seconds) {
    settle();
    waitForTransitions();
    if (view && !isVisible(*view)) return false;
    auto p = centreOf(view);
    if (!p) return false;
    auto window = UIWindow::windowForTouchAtPoint(*p);
    if (!window) return false;
    window->touchBegan(*p, now());
    // The finger stays down while time passes, so that timers started by the touch can fire.
    pass(seconds);
    // What the press set off may have ended the touch already; a window that no longer tracks one
    // gets no release.
    if (window->isTracking()) window->touchEnded(*p, now());
    settle();
    return true;
}

bool ScreenDriver::swipe(const std::shared_ptr<UIView>& view, const std::string& direction) {
    static const std::map<std::string, CGPoint> ways{
        {"left", {-1, 0}}, {"right", {1, 0}}, {"up", {0, -1}}, {"down", {0, 1}}};
    auto way = ways.find(direction);
    if (way == ways.end()) return false;
    settle();
    waitForTransitions();
    if (view && !isVisible(*view)) return false;
    auto p = centreOf(view);
    if (!p) return false;
    constexpr CGFloat kStroke = 120;
    // The stroke is centred on the point: "left" around x 200 runs from 260 to 140. In six steps
    // of 20 points, with drag() stamping one every 16 ms, that is a quick flick and not a slow
    // drag.
    CGPoint from{p->x - way->second.x * kStroke / 2, p->y - way->second.y * kStroke / 2};
    CGPoint to{p->x + way->second.x * kStroke / 2, p->y + way->second.y * kStroke / 2};
    return drag(from, to, 6);
}

bool ScreenDriver::pinch(const std::shared_ptr<UIView>& view, CGFloat scale) {
    settle();
    // A scale of zero or less would bring the fingers together or past each other. The fingers
    // start 100 points apart and end at 100 times the scale, so 2 spreads them to 200 and 0.5
    // closes them to 50.
    if (scale <= 0 || (view && !isVisible(*view))) return false;
    waitForTransitions();
    auto p = centreOf(view);
    if (!p) return false;
    auto window = UIWindow::windowForTouchAtPoint(*p);
    if (!window) return false;
    constexpr CGFloat kSpan = 100;
    bool ok = window->pinch(*p, kSpan, kSpan * scale, 10, now());
    settle();
    return ok;
}

bool ScreenDriver::pan(const std::shared_ptr<UIView>& view, CGFloat dx, CGFloat dy) {
    settle();
    waitForTransitions();
    if (view && !isVisible(*view)) return false;
    auto p = centreOf(view);
    if (!p) return false;
    // The finger itself moves by dx, dy, so the signs are the opposite of scroll(), where they say
    // how far the content is scrolled.
    return drag(*p, {p->x + dx, p->y + dy});
}

std::shared_ptr<UIViewController> ScreenDriver::topViewController() {
    settle();
    auto windows = UIWindow::visibleWindows();
    // Searched from the topmost window down; a window without a view controller is passed over.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto top = (*it)->topViewController()) return top;
    return nullptr;
}

std::string ScreenDriver::topTitle() {
    auto top = topViewController();
    if (!top) return "";
    if (!top->title().empty()) return top->title();
    return top->navigationItem().title();
}

bool ScreenDriver::tapBack() {
    auto top = topViewController();
    auto nav = top ? top->navigationController() : nullptr;
    // With fewer than two controllers on the stack the root is showing and there is nothing to
    // return to.
    if (!nav || nav->viewControllers().size() < 2) return false;
    auto before = nav->topViewController();
    auto back = nav->isNavigationBarHidden() ? nullptr : nav->navigationBar()->backButton();
    if (back && isVisible(*back))
        tap(back);
    else
        nav->swipeBack();
    pass(kUIViewControllerTransitionDuration + 0.05);
    // Success is judged by whether the top controller changed once the transition has had time to
    // end, so a tap or swipe that led nowhere gives false.
    return nav->topViewController() != before;
}

bool ScreenDriver::tapTab(long index) {
    std::shared_ptr<UITabBarController> tabs;
    // Climbs from the controller on top through its parents, so the tab bar is found from a screen
    // deep inside one of its tabs.
    for (auto c = topViewController(); c && !tabs; c = c->parentViewController())
        tabs = std::dynamic_pointer_cast<UITabBarController>(c);
    if (!tabs) return false;
    bool ok = tabs->tapTabAtIndex(index);
    pass(kUIViewControllerTransitionDuration + 0.05);
    return ok;
}

bool ScreenDriver::answerAlert(const std::string& title) {
    settle();
    bool ok = false;
    // Only the first kind found is asked. While an action sheet is up, a title that belongs to an
    // alert gives false, even if that alert exists.
    if (auto sheet = UIActionSheet::visibleActionSheet())
        ok = sheet->tapButtonWithTitle(title);
    else if (auto alertView = UIAlertView::visibleAlertView())
        ok = alertView->tapButtonWithTitle(title);
    else if (auto alert = visibleAlertController())
        ok = alert->tapActionWithTitle(title);
    if (ok) pass(kUIViewControllerTransitionDuration + 0.05);
    return ok;
}

bool ScreenDriver::tap(const std::shared_ptr<UIView>& view) {
    if (!view) return false;
    settle();
    waitForTransitions();  // where the view lies once its screen has settled
    if (!isVisible(*view)) return false;
    CGRect r = view->convertRectToScreen(view->bounds());
    CGRect onScreen = CGRectIntersection(r, UIScreen::mainScreen().bounds());
    if (CGRectIsNull(onScreen)) return false;
    // Aims at the middle of the part on screen, so a view that is half off the edge can still be
    // tapped.
    return tapPoint({CGRectGetMidX(onScreen), CGRectGetMidY(onScreen)});
}

bool ScreenDriver::tapText(const std::string& text) {
    return tap(findViewWithText(text));
}

bool ScreenDriver::drag(const CGPoint& from, const CGPoint& to, int steps) {
    settle();
    waitForTransitions();
    auto window = UIWindow::windowForTouchAtPoint(from);
    if (!window) return false;
    // At least one step, which keeps the division below from dividing by zero.
    steps = std::max(1, steps);
    double t = now();
    window->touchBegan(from, t);
    for (int i = 1; i <= steps; ++i) {
        // The last step lands exactly on `to`, and the release follows one step later: with 6
        // steps the moves are stamped 0.016 to 0.096 s and the release 0.112 s. The clock is not
        // advanced; the stamps alone tell the window how fast the finger went.
        CGPoint p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        window->touchMoved(p, t + 0.016 * i);
    }
    window->touchEnded(to, t + 0.016 * (steps + 1));
    settle();
    return true;
}

bool ScreenDriver::pickTime(const std::shared_ptr<UIDatePicker>& picker, int hour, int minute) {
    if (!picker || hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
    settle();
    const int targets[] = {hour, minute};
    for (int index = 0; index < 2; ++index) {
        auto wheel = picker->wheel(index);
        auto shown = [&] { return index == 0 ? picker->hour() : picker->minute(); };
        // Going from 9 to 17 hours takes two strokes of four rows if the wheel follows the finger
        // exactly. The difference is measured anew after each stroke, so one that falls short or
        // goes too far is corrected. It does not wrap round: from minute 50 to 5 the wheel turns
        // back 45 rows.
        while (shown() != targets[index]) {
            const CGRect area = visibleRectOnScreen(*wheel);
            if (CGRectIsNull(area) || CGRectIsEmpty(area)) return false;
            // A stroke moves at most four rows, so the finger stays on the wheel's part of the screen.
            const int rows = std::clamp(targets[index] - shown(), -4, 4);
            const CGPoint from{CGRectGetMidX(area), CGRectGetMidY(area)};
            const int before = shown();
            // The finger moves against the rows: up to reach later ones.
            drag(from, {from.x, from.y - rows * UIDatePicker::kRowHeight});
            // A stroke that changes nothing would be repeated for ever, so the attempt ends here.
            if (shown() == before) return false;
        }
    }
    return true;
}

// Makes one stroke from the middle of the area and returns true when a window took it, even if no
// content moved. scrollToView and scrollToText compare content offsets instead.
bool ScreenDriver::scroll(const std::shared_ptr<UIView>& view, CGFloat dx, CGFloat dy) {
    waitForTransitions();
    CGRect screen = UIScreen::mainScreen().bounds();
    CGRect area = view ? CGRectIntersection(view->convertRectToScreen(view->bounds()), screen) : screen;
    if (CGRectIsNull(area)) return false;
    CGPoint from{CGRectGetMidX(area), CGRectGetMidY(area)};
    // Content moves with the finger: scrolling content down by dy means a finger moving up.
    return drag(from, {from.x - dx, from.y - dy});
}

void ScreenDriver::strokeScrollView(const std::shared_ptr<UIScrollView>& scroll, const CGPoint& wanted) {
    const CGRect area = visibleRectOnScreen(*scroll);
    if (CGRectIsNull(area) || CGRectIsEmpty(area)) return;
    // No further than the content goes: a stroke past its end would only bounce, and a rightward one
    // at the left edge would swipe the screen back.
    const CGPoint offset = scroll->contentOffset(), low = scroll->minimumContentOffset(),
                  high = scroll->maximumContentOffset();
    // With the offset at 950, an end at 1000 and 200 wanted, the step is 50, and the finger goes
    // from 25 points below the middle to 25 above. At the end itself the step is 0 and the method
    // returns without a touch, which the callers notice by the unchanged offset.
    const CGPoint step{std::clamp(offset.x + wanted.x, low.x, high.x) - offset.x,
                       std::clamp(offset.y + wanted.y, low.y, high.y) - offset.y};
    if (std::fabs(step.x) < 0.5 && std::fabs(step.y) < 0.5) return;
    const CGPoint middle{CGRectGetMidX(area), CGRectGetMidY(area)};
    // The finger moves against the content: from below the middle to above it to scroll down.
    const CGPoint from{middle.x + step.x / 2, middle.y + step.y / 2};
    const CGPoint to{middle.x - step.x / 2, middle.y - step.y / 2};
    // Kept to learn whether the finger moved anything; if the offset is still the same, the scroll
    // view is moved directly.
    const CGPoint before = scroll->contentOffset();
    if (fingerDrags(*scroll, from)) drag(from, to);
    // Where a finger cannot reach the scroll view (a control or a covering view there, or a view
    // that keeps its touches), the drag is given to the scroll view itself.
    if (scroll->contentOffset() == before) scroll->dragBy(step);
    settle();
}

bool ScreenDriver::scrollToView(const std::shared_ptr<UIView>& view) {
    if (!view) return false;
    settle();
    std::vector<std::shared_ptr<UIScrollView>> around;
    // Gathered from the inside out before anything moves. The inner scroll view brings the target
    // into its own visible part first, and the outer ones then work with the place it ended up at.
    for (UIView* v = view->superviewPointer(); v; v = v->superviewPointer())
        if (auto* scroll = dynamic_cast<UIScrollView*>(v))
            around.push_back(std::static_pointer_cast<UIScrollView>(scroll->shared()));
    for (const auto& scroll : around) {
        // Scrolling may take the view out of this scroll view, for instance when a row is rebuilt,
        // so its place in the tree is checked before each stroke.
        for (int i = 0; i < kMaximumStrokes && view->isDescendantOfView(scroll.get()); ++i) {
            const CGRect area = visibleRectOnScreen(*scroll);
            if (CGRectIsNull(area) || CGRectIsEmpty(area)) break;
            const CGRect target = view->convertRectToScreen(view->bounds());
            CGPoint need{distanceToShow(CGRectGetMinX(target), CGRectGetMaxX(target), CGRectGetMinX(area),
                                        CGRectGetMaxX(area)),
                         distanceToShow(CGRectGetMinY(target), CGRectGetMaxY(target), CGRectGetMinY(area),
                                        CGRectGetMaxY(area))};
            if (std::fabs(need.x) < 0.5 && std::fabs(need.y) < 0.5) break;
            const CGFloat reachX = area.size.width * kStrokeShare, reachY = area.size.height * kStrokeShare;
            // With 1500 points to go and an area 600 high, the reach is 480: three strokes of 480
            // and one of 60. The need is measured again each time, so layout that changes on the
            // way is taken into account.
            const CGPoint step{std::clamp(need.x, -reachX, reachX), std::clamp(need.y, -reachY, reachY)};
            const CGPoint before = scroll->contentOffset();
            strokeScrollView(scroll, step);
            if (scroll->contentOffset() == before) break;  // the content ends there
        }
    }
    settle();
    // True as soon as part of the view shows; a view larger than the area can never show whole.
    return view->window() && isVisible(*view);
}

std::shared_ptr<UIView> ScreenDriver::scrollToText(const std::string& text) {
    // Looks for the text, brings it fully into view where possible, and looks again. If the second
    // search finds nothing, the first view is returned, which may by then be off screen or out of
    // its window.
    auto shown = [&] {
        auto found = findViewWithText(text);
        if (!found) return found;
        scrollToView(found);
        // Scrolling may have rebuilt the row that holds it.
        auto again = findViewWithText(text);
        return again ? again : found;
    };
    if (auto found = shown()) return found;
    auto scrolls = findViewsOfClass<UIScrollView>();
    std::reverse(scrolls.begin(), scrolls.end());  // topmost first
    for (const auto& scroll : scrolls) {
        // The list was made before any scrolling, and strokes in one scroll view may have hidden
        // or removed another, so each is checked when its turn comes.
        if (!scroll->isScrollEnabled() || !scroll->window() || !isVisible(*scroll)) continue;
        const CGSize size = scroll->bounds().size, content = scroll->contentSize();
        // One direction is searched per scroll view; when the content is larger both ways, only
        // the vertical one is.
        const bool vertical = content.height > size.height || scroll->alwaysBounceVertical();
        const bool horizontal = !vertical && (content.width > size.width || scroll->alwaysBounceHorizontal());
        if (!vertical && !horizontal) continue;
        // The second pass starts where the first ended, so it also covers what lay before the
        // original position. After a search without a match the content is left where the backward
        // pass stopped, not where it was.
        for (CGFloat way : {1.0, -1.0}) {  // on to the end, then back to the start
            for (int i = 0; i < kMaximumStrokes; ++i) {
                const CGRect area = visibleRectOnScreen(*scroll);
                if (CGRectIsNull(area) || CGRectIsEmpty(area)) break;
                const CGPoint step = vertical ? CGPoint{0, way * area.size.height * kStrokeShare}
                                              : CGPoint{way * area.size.width * kStrokeShare, 0};
                const CGPoint before = scroll->contentOffset();
                strokeScrollView(scroll, step);
                // Searched after every stroke, because rows may be built only as they come into
                // view. A stroke of 0.8 on an area 600 high moves 480 points, leaving 120 of the
                // previous view in sight, so nothing is skipped between two looks.
                if (auto found = shown()) return found;
                if (scroll->contentOffset() == before) break;
            }
        }
    }
    return nullptr;
}

bool ScreenDriver::typeText(const std::string& text) {
    auto responder = WindowInputCommands::keyResponder();
    if (!responder) return false;
    // The text goes in with one call, not letter by letter, and straight to the responder without
    // key events.
    responder->insertText(text);
    settle();
    return true;
}

bool ScreenDriver::pressKey(const std::string& name) {
    using Key = WindowInputCommands::EditingKey;
    // rfind from position 0 can match only at the start, so this tests for a prefix; "shift+" has
    // six characters, which substr(6) cuts off: "shift+left" becomes "left".
    const bool shift = name.rfind("shift+", 0) == 0;
    const auto found = WindowInputCommands::editingKeyNamed(shift ? name.substr(6) : name);
    if (!found) return false;
    const Key key = *found;
    // Shift is accepted only with keys that move the caret. A name such as "shift+" before a
    // deleting or copying key is refused here, before anything is pressed.
    if (shift && key != Key::Left && key != Key::Right && key != Key::Up && key != Key::Down &&
        key != Key::Home && key != Key::End)
        return false;
    if (!WindowInputCommands::pressEditingKey(key, shift)) return false;
    settle();
    return true;
}

std::vector<ScreenDriver::VisibleText> ScreenDriver::visibleTexts() {
    std::vector<VisibleText> result;
    for (auto& v : findViews([](UIView& view) { return !view.accessibilityLabel().empty(); }))
        result.push_back({v->accessibilityLabel(), v->convertRectToScreen(v->bounds()), v});
    return result;
}

long ScreenDriver::countVisibleText(const std::string& text) {
    long count = 0;
    // The comparison adds 1 or 0, and only labels equal to the whole text count.
    for (const auto& shown : visibleTexts()) count += shown.text == text;
    return count;
}

std::string ScreenDriver::dumpTree() {
    settle();
    std::ostringstream out;
    // Goes through windows() and not only the visible ones, and does not filter views, so hidden
    // ones are listed too, marked "hidden". Children are indented two spaces per level, and most
    // attributes are written only where they are set or differ from the usual, so that the lines
    // stay short.
    for (const auto& w : UIWindow::windows()) {
        walk(*w, [&](UIView& v, int depth) {
            out << std::string(std::size_t(depth) * 2, ' ') << classNameOf(v)
                << " frame=" << NSStringFromCGRect(v.frame());
            std::string text = v.accessibilityLabel();
            if (!text.empty()) out << " text=\"" << text << "\"";
            if (!v.accessibilityIdentifier().empty()) out << " id=" << v.accessibilityIdentifier();
            if (auto bg = v.backgroundColor(); bg && !bg->isClear()) out << " bg=" << bg->hexString();
            for (const auto& [key, value] : v.inspectionAttributes()) out << " " << key << "=" << value;
            if (v.isHidden()) out << " hidden";
            if (v.alpha() < 1) out << " alpha=" << number(v.alpha());
            if (auto window = dynamic_cast<UIWindow*>(&v)) {
                out << " level=" << number(window->windowLevel());
                if (window->isKeyWindow()) out << " key";
            }
            out << "\n";
        });
    }
    return out.str();
}

bool ScreenDriver::screenshot(const std::string& path) {
    // Settles first, so that the picture shows finished layout and not a state halfway through a
    // change.
    settle();
    return ScreenRenderer::writeScreenshotPNG(path);
}

void ScreenDriver::registerVerb(const std::string& name, Verb verb) {
    // Registering a name again replaces its handler, so a built-in verb can be overridden after
    // construction.
    verbs_[name] = std::move(verb);
}

std::string ScreenDriver::execute(const std::string& line) {
    std::size_t start = line.find_first_not_of(" \t");
    // A blank line gives an empty answer, not an error.
    if (start == std::string::npos) return "";
    std::size_t space = line.find(' ', start);
    std::string verb = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
    // Blanks before the arguments are dropped but those after them are kept: "  swipe  left Inbox"
    // gives the verb "swipe" and the arguments "left Inbox", while "tap OK " looks for a label
    // that ends in a space. Without arguments the handler gets an empty string.
    std::string arguments = space == std::string::npos
                                ? ""
                                : line.substr(line.find_first_not_of(' ', space) == std::string::npos
                                                  ? line.size()
                                                  : line.find_first_not_of(' ', space));
    auto it = verbs_.find(verb);
    if (it == verbs_.end()) return "error: unknown command \"" + verb + "\"";
    return it->second(*this, arguments);
}
