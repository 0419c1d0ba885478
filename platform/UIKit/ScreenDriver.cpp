#include "ScreenDriver.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "ClassName.h"
#include "Dispatch.h"
#include "ScreenRenderer.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {

std::string number(CGFloat v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

void walk(UIView& view, const std::function<void(UIView&, int)>& visit, int depth = 0) {
    visit(view, depth);
    std::vector<std::shared_ptr<UIView>> subviews = view.subviews();
    for (const auto& sub : subviews) walk(*sub, visit, depth + 1);
}

}  // namespace

ScreenDriver::ScreenDriver() {
    registerVerb("tap", [](ScreenDriver& d, const std::string& a) { return d.tapText(a) ? "ok" : "error: no visible view with text \"" + a + "\""; });
    registerVerb("tapid", [](ScreenDriver& d, const std::string& a) {
        auto v = d.findViewWithAccessibilityIdentifier(a);
        return v && d.tap(v) ? std::string("ok") : "error: no visible view with identifier \"" + a + "\"";
    });
    registerVerb("tapat", [](ScreenDriver& d, const std::string& a) {
        double x = 0, y = 0;
        if (std::sscanf(a.c_str(), "%lf %lf", &x, &y) != 2) return std::string("error: tapat needs x y");
        return d.tapPoint({x, y}) ? std::string("ok") : std::string("error: nothing at that point");
    });
    registerVerb("type", [](ScreenDriver& d, const std::string& a) {
        return d.typeText(a) ? std::string("ok") : std::string("error: no first responder");
    });
    registerVerb("scroll", [](ScreenDriver& d, const std::string& a) {
        double dx = 0, dy = 0;
        if (std::sscanf(a.c_str(), "%lf %lf", &dx, &dy) != 2) return std::string("error: scroll needs dx dy");
        return d.scroll(nullptr, dx, dy) ? std::string("ok") : std::string("error: nothing to scroll");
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
        double seconds = std::atof(a.c_str());
        if (Clock::current().isManual()) static_cast<ManualClock&>(Clock::current()).advance(seconds);
        else RunLoop::main().runUntil([] { return false; }, seconds);
        d.settle();
        return std::string("ok");
    });
}

double ScreenDriver::now() const { return Clock::current().now(); }

void ScreenDriver::settle() {
    RunLoop::main().runUntilIdle();
    for (const auto& w : UIWindow::visibleWindows()) w->layoutIfNeeded();
}

std::vector<std::shared_ptr<UIView>> ScreenDriver::findViews(const std::function<bool(UIView&)>& predicate) {
    settle();
    std::vector<std::shared_ptr<UIView>> result;
    for (const auto& w : UIWindow::visibleWindows())
        walk(*w, [&](UIView& v, int) {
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
    return findView([&](UIView& v) { return v.accessibilityLabel() == text; });
}
std::shared_ptr<UIView> ScreenDriver::findViewContainingText(const std::string& text) {
    return findView([&](UIView& v) {
        std::string label = v.accessibilityLabel();
        return !label.empty() && label.find(text) != std::string::npos;
    });
}
std::shared_ptr<UIView> ScreenDriver::findViewWithAccessibilityIdentifier(const std::string& identifier) {
    return findView([&](UIView& v) { return v.accessibilityIdentifier() == identifier; });
}

bool ScreenDriver::isVisible(const UIView& view) const {
    CGRect visible = UIScreen::mainScreen().bounds();
    const UIView* v = &view;
    CGRect rect = view.convertRectToScreen(view.bounds());
    for (; v; v = v->superviewPointer()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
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

bool ScreenDriver::tapPoint(const CGPoint& p) {
    settle();
    auto window = UIWindow::windowForTouchAtPoint(p);
    if (!window) return false;
    double t = now();
    window->touchBegan(p, t);
    window->touchEnded(p, t + 0.05);
    settle();
    return true;
}

bool ScreenDriver::tap(const std::shared_ptr<UIView>& view) {
    if (!view) return false;
    settle();
    if (!isVisible(*view)) return false;
    CGRect r = view->convertRectToScreen(view->bounds());
    CGRect onScreen = CGRectIntersection(r, UIScreen::mainScreen().bounds());
    if (CGRectIsNull(onScreen)) return false;
    return tapPoint({CGRectGetMidX(onScreen), CGRectGetMidY(onScreen)});
}

bool ScreenDriver::tapText(const std::string& text) { return tap(findViewWithText(text)); }

bool ScreenDriver::drag(const CGPoint& from, const CGPoint& to, int steps) {
    settle();
    auto window = UIWindow::windowForTouchAtPoint(from);
    if (!window) return false;
    steps = std::max(1, steps);
    double t = now();
    window->touchBegan(from, t);
    for (int i = 1; i <= steps; ++i) {
        CGPoint p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        window->touchMoved(p, t + 0.016 * i);
    }
    window->touchEnded(to, t + 0.016 * (steps + 1));
    settle();
    return true;
}

bool ScreenDriver::scroll(const std::shared_ptr<UIView>& view, CGFloat dx, CGFloat dy) {
    CGRect screen = UIScreen::mainScreen().bounds();
    CGRect area = view ? CGRectIntersection(view->convertRectToScreen(view->bounds()), screen) : screen;
    if (CGRectIsNull(area)) return false;
    CGPoint from{CGRectGetMidX(area), CGRectGetMidY(area)};
    // Content moves with the finger: scrolling content down by dy means a finger moving up.
    return drag(from, {from.x - dx, from.y - dy});
}

bool ScreenDriver::typeText(const std::string& text) {
    auto responder = UIResponder::currentFirstResponder();
    if (!responder) return false;
    responder->insertText(text);
    settle();
    return true;
}

std::vector<ScreenDriver::VisibleText> ScreenDriver::visibleTexts() {
    std::vector<VisibleText> result;
    for (auto& v : findViews([](UIView& view) { return !view.accessibilityLabel().empty(); }))
        result.push_back({v->accessibilityLabel(), v->convertRectToScreen(v->bounds()), v});
    return result;
}

std::string ScreenDriver::dumpTree() {
    settle();
    std::ostringstream out;
    for (const auto& w : UIWindow::windows()) {
        walk(*w, [&](UIView& v, int depth) {
            out << std::string(std::size_t(depth) * 2, ' ') << classNameOf(v) << " frame=" << NSStringFromCGRect(v.frame());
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
    settle();
    return ScreenRenderer::writeScreenshotPNG(path);
}

void ScreenDriver::registerVerb(const std::string& name, Verb verb) { verbs_[name] = std::move(verb); }

std::string ScreenDriver::execute(const std::string& line) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    std::size_t space = line.find(' ', start);
    std::string verb = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
    std::string arguments = space == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', space) == std::string::npos ? line.size() : line.find_first_not_of(' ', space));
    auto it = verbs_.find(verb);
    if (it == verbs_.end()) return "error: unknown command \"" + verb + "\"";
    return it->second(*this, arguments);
}
