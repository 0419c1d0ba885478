#pragma once
// Drives the screen the way a person would, for tests, the scripted tour and people at a prompt:
// find views (by text, class, accessibility identifier or predicate) among the visible windows; tap a
// view or a point (a whole touch sequence through hit testing); drag; type into the first responder;
// list the visible texts with their frames; dump the tree as indented text; write a screenshot.
// Every step lays the windows out first and runs the main queue's ready work afterwards; a touch waits
// for a screen's transition under way to end, as a person's finger would.
//
// `execute` runs one command line ("tap 确定", "tapid loginButton", "tapat 100 200", "type 123",
// "scroll 0 -300", "scrollto 设置", "texts", "tree", "screenshot out.png", "wait 0.5", "doubletap 图片",
// "longpress 头像", "swipe left", "pinch 2", "pan 0 100", "back", "tab 1", "answer 确定", "top", "idle",
// "picktime 7:05", "key shift+left");
// more verbs can be registered.
//
// Threading: main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIView.h"

class UIDatePicker;
class UIScrollView;
class UIWindow;
class UIViewController;

class ScreenDriver {
public:
    struct VisibleText {
        std::string text;
        CGRect frame;  // screen coordinates
        std::shared_ptr<UIView> view;
    };
    using Verb = std::function<std::string(ScreenDriver&, const std::string& arguments)>;

    ScreenDriver();

    // Lays out every visible window and runs the main queue's ready work.
    void settle();

    std::vector<std::shared_ptr<UIView>> findViews(const std::function<bool(UIView&)>& predicate);
    std::shared_ptr<UIView> findView(const std::function<bool(UIView&)>& predicate);
    // Exact text of a visible view (its accessibility label: a label's text, a button's title).
    std::shared_ptr<UIView> findViewWithText(const std::string& text);
    std::shared_ptr<UIView> findViewContainingText(const std::string& text);
    std::shared_ptr<UIView> findViewWithAccessibilityIdentifier(const std::string& identifier);
    template <class T>
    std::vector<std::shared_ptr<T>> findViewsOfClass() {
        std::vector<std::shared_ptr<T>> result;
        for (auto& v : findViews([](UIView& view) { return dynamic_cast<T*>(&view) != nullptr; }))
            result.push_back(std::dynamic_pointer_cast<T>(v));
        return result;
    }

    // A touch down and up at the view's visible centre. False when the view is not on screen or the
    // point lands on nothing.
    bool tap(const std::shared_ptr<UIView>& view);
    bool tapText(const std::string& text);
    bool tapPoint(const CGPoint& screenPoint);
    // Touch down at `from`, `steps` moves, up at `to`.
    bool drag(const CGPoint& from, const CGPoint& to, int steps = 10);
    // Drags inside `view` (or the middle of the screen) by dx, dy: a finger moving up scrolls down.
    bool scroll(const std::shared_ptr<UIView>& view, CGFloat dx, CGFloat dy);
    // Scrolls the scroll views around `view`, innermost first, in finger strokes until the view shows
    // whole (or the content ends). True when the view is visible then.
    bool scrollToView(const std::shared_ptr<UIView>& view);
    // Finds a view with exactly this text, scrolling for it when none shows yet: the scroll views on
    // screen (topmost first) are stroked step by step to their end, then back to their start, until the
    // text shows (tables and collections build only the rows on screen, so it cannot be looked up in
    // advance). The view, scrolled into full view, or null when no scrolling brought the text up.
    std::shared_ptr<UIView> scrollToText(const std::string& text);
    // Gestures at a view's visible centre (or the middle of the screen when `view` is null). A tap that
    // a recogniser holds back for a double tap waits out the double-tap time, as a person would.
    bool doubleTap(const std::shared_ptr<UIView>& view);
    bool longPress(const std::shared_ptr<UIView>& view, double seconds = 0.8);
    // A stroke of 120 points one way: "left", "right", "up" or "down".
    bool swipe(const std::shared_ptr<UIView>& view, const std::string& direction);
    // Two fingers whose distance is multiplied by `scale`.
    bool pinch(const std::shared_ptr<UIView>& view, CGFloat scale);
    // A finger moving by dx, dy (a pan; the same as drag).
    bool pan(const std::shared_ptr<UIView>& view, CGFloat dx, CGFloat dy);
    // Picks a time on a time picker by dragging its hour and then its minute wheel, a few rows a
    // stroke, as a finger would. False when a wheel is not on screen or does not follow.
    bool pickTime(const std::shared_ptr<UIDatePicker>& picker, int hour, int minute);

    // Screens. The controller on top of the topmost visible window that has one (through presented
    // controllers, selected tabs and navigation stacks), and its title.
    std::shared_ptr<UIViewController> topViewController();
    std::string topTitle();
    // Back: taps the navigation bar's back button when one shows, else swipes back. Waits for the
    // transition. False when there is nothing to go back to.
    bool tapBack();
    // Taps tab `index` of the tab bar controller on screen; waits for the transition.
    bool tapTab(long index);
    // Answers the alert or action sheet on top (alert controller, alert view or action sheet) by the
    // title of one of its buttons. False when none shows or it has no such button.
    bool answerAlert(const std::string& title);
    // Runs the main loop until nothing is ready, then lays the windows out (settle).
    void runUntilIdle() { settle(); }
    // Lets `seconds` pass: on the manual clock it advances, on the real clock the main loop runs.
    void pass(double seconds);
    // Runs the main loop until `condition` holds or `timeout` seconds of real time pass, waiting for
    // what other threads post (network answers). On the manual clock, time moves on meanwhile by
    // kWaitStep a round, so that what an answer sets off on a timer (a chart's entrance, a loading view's
    // end) follows without real waiting. True when the condition held.
    bool waitFor(const std::function<bool()>& condition, double timeout);
    static constexpr double kWaitStep = 0.05;

    // Types into the first responder as the desktop window does (WindowInputCommands::keyResponder);
    // false when there is none, or it lies beneath the overlay on top.
    bool typeText(const std::string& text);
    // Presses an editing key on the first responder, as the desktop window does
    // (WindowInputCommands::pressEditingKey): "left", "right", "up", "down", "home", "end", "backspace",
    // "delete", "ctrl+a", "ctrl+c", "ctrl+x", each of the moves also with "shift+" before it. False when
    // the keys go nowhere (no first responder, or one beneath the overlay on top) or there is no such key.
    bool pressKey(const std::string& name);

    bool isVisible(const UIView& view) const;
    std::vector<VisibleText> visibleTexts();
    // How many of the visible texts read exactly `text` (a message shown twice counts twice).
    long countVisibleText(const std::string& text);
    std::string dumpTree();
    bool screenshot(const std::string& path);

    void registerVerb(const std::string& name, Verb verb);
    // Runs one command line and answers its output (or "error: ..." when it failed).
    std::string execute(const std::string& line);

private:
    double now() const;
    // A person lets a screen finish sliding in before touching it (the window takes no touch meanwhile):
    // the gestures pass time, a step at a time, until the application takes interaction again.
    void waitForTransitions();
    static constexpr int kMaximumTransitionWaits = 200;
    // One finger stroke over `scroll` that moves its content by `wanted` (positive y scrolls down), as
    // far as the content goes.
    void strokeScrollView(const std::shared_ptr<UIScrollView>& scroll, const CGPoint& wanted);
    std::map<std::string, Verb> verbs_;
};
