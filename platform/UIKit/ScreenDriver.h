#pragma once
// Drives the screen the way a person would, for tests, the scripted tour and people at a prompt:
// find views (by text, class, accessibility identifier or predicate) among the visible windows; tap a
// view or a point (a whole touch sequence through hit testing); drag; type into the first responder;
// list the visible texts with their frames; dump the tree as indented text; write a screenshot.
// Every step lays the windows out first and runs the main queue's ready work afterwards.
//
// `execute` runs one command line ("tap 确定", "tapid loginButton", "tapat 100 200", "type 123",
// "scroll 0 -300", "texts", "tree", "screenshot out.png", "wait 0.5"); more verbs can be registered.
//
// Threading: main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIView.h"

class UIWindow;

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
    // Types into the first responder; false when there is none.
    bool typeText(const std::string& text);

    bool isVisible(const UIView& view) const;
    std::vector<VisibleText> visibleTexts();
    std::string dumpTree();
    bool screenshot(const std::string& path);

    void registerVerb(const std::string& name, Verb verb);
    // Runs one command line and answers its output (or "error: ..." when it failed).
    std::string execute(const std::string& line);

private:
    double now() const;
    std::map<std::string, Verb> verbs_;
};
