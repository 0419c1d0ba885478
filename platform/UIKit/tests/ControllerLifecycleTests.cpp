// Appearance order of view controllers on push, pop, present, dismiss and tab switches; the order of a
// tab bar controller's views under a view laid over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UIViewController.h"
#include "UIWindow.h"

namespace {
// Records the appearance calls of small logging controllers in one shared list and compares their
// exact order for each kind of transition. A scene puts a navigation controller and a second
// screen into a tab bar controller that is the window's root. Transitions run on a manual clock:
// the "will" calls come at once, the "did" calls of an animated one after the clock advances.
// Tests that read the list clear it after their setup, since installing the scene already writes
// to it. Later tests cover stacks filled before their view loads, and a view laid over the tabs.
std::vector<std::string> gLog;

// Each entry carries the controller's name, so the calls of two controllers can be compared as one
// interleaved sequence. A ".load" entry marks the moment a view is first needed.
class Probe : public UIViewController {
public:
    explicit Probe(std::string name) : name_(std::move(name)) {}
    void viewDidLoad() override { gLog.push_back(name_ + ".load"); }
    void viewWillAppear(bool) override { gLog.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { gLog.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { gLog.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { gLog.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
};

// A is the navigation root in the first tab and T is the second tab. B is created but stays
// outside the tree until a test pushes or presents it. Members are built in declaration order, so
// A must come before the navigation controller made from it.
struct Scene {
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<Probe> a = std::make_shared<Probe>("A");
    std::shared_ptr<Probe> b = std::make_shared<Probe>("B");
    std::shared_ptr<UINavigationController> nav = UINavigationController::createWithRoot(a);
    std::shared_ptr<Probe> other = std::make_shared<Probe>("T");
    std::shared_ptr<UITabBarController> tabs = std::make_shared<UITabBarController>();
    Scene() {
        window->makeKeyAndVisible();
        // The tabs are filled before they become the root, so the window gets a complete tree and
        // A is the screen that appears.
        tabs->setViewControllers({nav, other});
        setRootViewController(window, tabs);
    }
    // Runs before any member is destroyed, so the root leaves the window while the controllers
    // still exist.
    ~Scene() { setRootViewController(window, nullptr); }
};

// What setUp logs is cleared before the action, so expected lists the calls of the action alone. A
// null setUp means the scene is used as built.
struct Case {
    const char* name;
    std::function<void(Scene&)> setUp;
    std::function<void(Scene&)> action;
    std::vector<std::string> expected;
};
}  // namespace

TEST(ControllerLifecycle, OrderOfAppearanceCalls) {
    // The order of the two "did" calls depends on the transition: a push, pop, dismissal or tab
    // switch ends with the arriving screen's didAppear, while a presentation reports the presented
    // screen first and the covered one last. Only a screen shown for the first time has a ".load"
    // entry, so going back to A logs none.
    const std::vector<Case> cases = {
        {"push",
         nullptr,
         [](Scene& s) { s.nav->pushViewController(s.b, true); },
         {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},
        {"pop",
         [](Scene& s) { s.nav->pushViewController(s.b, false); },
         [](Scene& s) { s.nav->popViewControllerAnimated(true); },
         {"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}},
        {"present",
         nullptr,
         [](Scene& s) { s.a->presentViewController(s.b, true); },
         {"B.load", "A.willDisappear", "B.willAppear", "B.didAppear", "A.didDisappear"}},
        {"dismiss",
         [](Scene& s) { s.a->presentViewController(s.b, false); },
         [](Scene& s) { s.b->dismissViewControllerAnimated(true); },
         {"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}},
        {"tab switch",
         nullptr,
         [](Scene& s) { s.tabs->tapTabAtIndex(1); },
         {"T.load", "A.willDisappear", "T.willAppear", "A.didDisappear", "T.didAppear"}},
        {"pop to root",
         [](Scene& s) {
             // B ends up in the middle of the stack, covered by C. It gets no call when the stack
             // is popped to the root, because it is not on screen at either end of the transition.
             s.nav->pushViewController(s.b, false);
             s.nav->pushViewController(std::make_shared<Probe>("C"), false);
         },
         [](Scene& s) { s.nav->popToRootViewControllerAnimated(false); },
         {"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clock and scene are new for each case, so no stack or pending transition carries over to
        // the next one.
        ScopedManualClock clock;
        Scene scene;
        if (c.setUp) c.setUp(scene);
        // Lets whatever the setup started finish before the log is cleared; a late "did" call
        // would otherwise count as part of the action.
        clock.advance(1);
        gLog.clear();
        c.action(scene);
        clock.advance(1);  // animated transitions finish on the clock
        EXPECT_EQ(gLog, c.expected);
    }
}

TEST(ControllerLifecycle, AnimatedPushCompletesOnTheClockAndHidesTheTabBar) {
    ScopedManualClock clock;
    Scene scene;
    // Must be set before the push, which is when the tab bar's visibility is decided.
    scene.b->setHidesBottomBarWhenPushed(true);
    gLog.clear();
    scene.nav->pushViewController(scene.b, true);
    EXPECT_EQ(gLog.back(), "B.willAppear");  // nothing "did" before the transition time
    EXPECT_TRUE(scene.tabs->tabBar()->isHidden());
    // Advancing by exactly the transition's duration is enough for the "did" calls to run.
    clock.advance(kUIViewControllerTransitionDuration);
    EXPECT_EQ(gLog.back(), "B.didAppear");
    // The lookup starts at the window and goes through both containers, the tabs and the
    // navigation controller, to the pushed screen.
    EXPECT_EQ(topViewController(scene.window), scene.b);
    EXPECT_EQ(scene.b->navigationController(), scene.nav);
    // Without animation the tab bar is back as soon as the call returns, so the clock is not
    // advanced.
    scene.nav->popViewControllerAnimated(false);
    EXPECT_FALSE(scene.tabs->tabBar()->isHidden());
}

TEST(ControllerLifecycle, PresentWhilePresentingIsIgnoredAndDismissRunsCompletionOnce) {
    ScopedManualClock clock;
    Scene scene;
    int completions = 0;
    scene.a->presentViewController(scene.b, false);
    // A already presents B, so this request is dropped whole: B stays presented and the completion
    // is not called.
    scene.a->presentViewController(std::make_shared<Probe>("X"), false, [&] { ++completions; });
    EXPECT_EQ(scene.a->presentedViewController(), scene.b);
    EXPECT_EQ(completions, 0);
    // Called on the presenter here, whereas the "dismiss" case above calls it on the presented
    // controller; both take B away. The counter is shared with the ignored request, so a final 1
    // also shows that its completion did not run late.
    scene.a->dismissViewControllerAnimated(true, [&] { ++completions; });
    clock.advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(scene.a->presentedViewController(), nullptr);
    EXPECT_EQ(scene.b->presentingViewController(), nullptr);
}

TEST(ControllerLifecycle, SwipeBackRespectsTheScreensChoice) {
    ScopedManualClock clock;
    Scene scene;
    scene.nav->pushViewController(scene.b, false);
    scene.b->setInteractivePopDisabled(true);
    // A refused swipe leaves B on the stack, so the same screen can be swiped away once the flag
    // is cleared.
    EXPECT_FALSE(scene.nav->swipeBack());
    scene.b->setInteractivePopDisabled(false);
    EXPECT_TRUE(scene.nav->swipeBack());
    clock.advance(1);
    EXPECT_EQ(scene.nav->topViewController(), scene.a);
}

namespace {
// A navigation controller that adds its root's view itself when its view loads, as app code did
// before the container did it: the view must still end up there once.
class SelfInstallingNavigation : public UINavigationController {
public:
    // Logs before it touches the top screen, because asking for that screen's view is what loads
    // it; hence "nav.load" comes before "A.load".
    void viewDidLoad() override {
        gLog.push_back("nav.load");
        if (auto top = topViewController()) view()->addSubview(top->view());
    }
};

// What the navigation controller's view holds besides its bar.
std::vector<UIView*> screensIn(UINavigationController& nav) {
    // Raw pointers are enough for comparing identity. Tests expect exactly one entry, the top
    // screen's view, so a covered screen left in the tree or a missing top fails.
    std::vector<UIView*> shown;
    for (auto& sub : nav.view()->subviews())
        if (sub != nav.navigationBar()) shown.push_back(sub.get());
    return shown;
}
}  // namespace

TEST(ControllerLifecycle, StackSetBeforeTheViewLoadsShowsItsTopScreen) {
    // The three flags choose how the stack is filled and how it reaches the window; expected holds
    // the calls from that moment on.
    struct StackCase {
        const char* name;
        bool selfInstalling;
        bool twoScreens;  // {A, B} by setViewControllers instead of the root A
        bool present;     // presented over a window's root instead of made the root
        std::vector<std::string> expected;
    };
    // With two screens only B is loaded and appears, since A lies covered. P has no ".load" entry
    // because it was already the window's root when the log was cleared.
    const std::vector<StackCase> cases = {
        {"root, made a window's root", false, false, false, {"A.load", "A.willAppear", "A.didAppear"}},
        {"stack, made a window's root", false, true, false, {"B.load", "B.willAppear", "B.didAppear"}},
        {"root, presented",
         false,
         false,
         true,
         {"A.load", "P.willDisappear", "A.willAppear", "A.didAppear", "P.didDisappear"}},
        {"stack, presented",
         false,
         true,
         true,
         {"B.load", "P.willDisappear", "B.willAppear", "B.didAppear", "P.didDisappear"}},
        {"subclass adds the root itself",
         true,
         false,
         false,
         {"nav.load", "A.load", "A.willAppear", "A.didAppear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedManualClock clock;
        auto window = UIWindow::create(UIScreen::mainScreen().bounds());
        window->makeKeyAndVisible();
        auto presenter = std::make_shared<Probe>("P");
        if (c.present) setRootViewController(window, presenter);
        auto a = std::make_shared<Probe>("A");
        auto b = std::make_shared<Probe>("B");
        std::shared_ptr<UINavigationController> nav;
        // The factory fills the subclass's stack while creating it. The plain controller is
        // created empty and gets either two screens or a root just below.
        if (c.selfInstalling)
            nav = UINavigationController::createWithRoot<SelfInstallingNavigation>(a);
        else
            nav = std::make_shared<UINavigationController>();
        if (c.twoScreens)
            nav->setViewControllers({a, b}, false);
        else if (!c.selfInstalling)
            nav->initWithRootViewController(a);
        // Precondition of every case: the stack is complete while the navigation controller still
        // has no view. Had it loaded by now, its calls would be lost in the clear that follows.
        ASSERT_FALSE(nav->isViewLoaded());
        gLog.clear();

        if (c.present)
            presenter->presentViewController(nav, true);
        else
            setRootViewController(window, nav);
        clock.advance(1);

        EXPECT_EQ(gLog, c.expected);
        auto top = nav->topViewController();
        EXPECT_EQ(screensIn(*nav), std::vector<UIView*>{top->view().get()});
        EXPECT_TRUE(top->isVisible());
        EXPECT_GT(top->view()->frame().origin.y, 0);  // laid out under the bar
        if (c.twoScreens) {
            // A screen under the top one is not asked for its view until it has to show.
            EXPECT_FALSE(a->isViewLoaded());
        }
        // Appearing again (after a dismissal, or as a root once more) changes nothing in the tree.
        if (c.present) {
            // Both calls are unanimated, so the tree can be checked again without advancing the
            // clock.
            presenter->dismissViewControllerAnimated(false);
            presenter->presentViewController(nav, false);
        } else {
            setRootViewController(window, nullptr);
            setRootViewController(window, nav);
        }
        EXPECT_EQ(screensIn(*nav), std::vector<UIView*>{top->view().get()});
        EXPECT_TRUE(top->isVisible());
        setRootViewController(window, nullptr);
    }
}

// A view laid over the whole of a tab bar controller's view (intro pages) stays over its tabs and its
// tab bar: through layout passes, a tab switch from code, a push that hides the tab bar and the pop that
// shows it again. Touches where the tabs lie reach that view.
TEST(ControllerLifecycle, AViewLaidOverTheTabsStaysOverThemAndTheirBar) {
    ScopedManualClock clock;
    Scene scene;
    // The cover's size and the touch points are taken from laid-out frames, so this pass has to
    // come first.
    scene.window->layoutIfNeeded();
    auto cover = UIView::create(scene.tabs->view()->bounds());
    scene.tabs->view()->addSubview(cover);
    const CGRect bar = scene.tabs->tabBar()->frame();
    // With two tabs, a quarter and three quarters of the bar's width are the middles of the tabs:
    // 80 and 240 on a bar 320 wide. The third point lies halfway down the area above the bar, over
    // the selected screen.
    const CGPoint tabPoints[] = {{bar.size.width / 4, CGRectGetMidY(bar)},
                                 {bar.size.width * 3 / 4, CGRectGetMidY(bar)},
                                 {bar.size.width / 2, bar.origin.y / 2}};
    // The steps share one scene and build on each other: the push needs the first tab selected
    // again, and the pop undoes the push. Selected is the tab index expected after the step.
    const struct {
        const char* step;
        std::function<void()> act;
        long selected;
    } steps[] = {
        {"a layout pass", [] {}, 0},
        {"a tab chosen from code", [&] { scene.tabs->setSelectedIndex(1); }, 1},
        {"back to the first", [&] { scene.tabs->setSelectedIndex(0); }, 0},
        {"a push hiding the tab bar",
         [&] {
             scene.b->setHidesBottomBarWhenPushed(true);
             scene.nav->pushViewController(scene.b, false);
         },
         0},
        {"the pop showing it again", [&] { scene.nav->popViewControllerAnimated(false); }, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        clock.advance(1);
        // Asks for a pass even where the step changed nothing, as in the first one, whose action
        // is empty.
        scene.tabs->view()->setNeedsLayout();
        scene.window->layoutIfNeeded();
        // Subviews run from back to front, so the last one is on top.
        EXPECT_TRUE(scene.tabs->view()->subviews().back() == cover) << "not on top of the tabs";
        for (const CGPoint& point : tabPoints) {
            // The points are in the coordinates of the tab bar controller's view, while the window
            // tests hits in its own, hence the conversion.
            auto hit =
                scene.window->hitTest(scene.tabs->view()->convertPointToView(point, scene.window), nullptr);
            EXPECT_TRUE(hit == cover) << "a touch at " << point.x << "," << point.y << " misses it";
        }
        EXPECT_EQ(scene.tabs->selectedIndex(), s.selected);
        // The tabs' own order holds beneath it: the tab bar over the selected screen.
        const auto& views = scene.tabs->view()->subviews();
        // Yields a view's position in the back-to-front list; a smaller position lies further
        // behind, which is what the comparison below relies on.
        const auto at = [&](const std::shared_ptr<UIView>& v) {
            return std::find(views.begin(), views.end(), v);
        };
        EXPECT_LT(at(scene.tabs->selectedViewController()->view()), at(scene.tabs->tabBar()));
    }
    cover->removeFromSuperview();
}
