// While a screen slides in or out (push, pop, present, dismiss), the window takes no new touch and the
// wheel scrolls nothing; once the transition has ended on the clock, the same touch lands. The screen
// driver waits for the transition like a person would, so its taps after a push still land.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "WindowInputCommands.h"

namespace {

// A screen with one button in the middle of the screen that counts its taps.
class ButtonScreen : public UIViewController {
public:
    int taps = 0;
    std::function<void()> onTap;
    std::shared_ptr<UIButton> button;

    void viewDidLoad() override {
        view()->setBackgroundColor(UIColor::whiteColor());
        button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(100, 250, 175, 60));
        button->setTitle("go", UIControlStateNormal);
        button->addTarget(
            [this](UIControl&) {
                ++taps;
                if (onTap) onTap();
            },
            UIControlEventTouchUpInside);
        view()->addSubview(button);
    }
};

struct Stage {
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<ButtonScreen> first = std::make_shared<ButtonScreen>();
    std::shared_ptr<ButtonScreen> second = std::make_shared<ButtonScreen>();
    std::shared_ptr<UINavigationController> nav = UINavigationController::createWithRoot(first);

    Stage() {
        window->makeKeyAndVisible();
        setRootViewController(window, nav);
        window->layoutIfNeeded();
    }
    ~Stage() {
        setRootViewController(window, nullptr);
        window->setHidden(true);
    }
    // A finger's tap on the middle of `screen`'s button, straight through the window.
    void tapButtonOf(ButtonScreen& screen) {
        window->layoutIfNeeded();
        const CGRect r = screen.button->convertRectToScreen(screen.button->bounds());
        const CGPoint p{CGRectGetMidX(r), CGRectGetMidY(r)};
        window->touchBegan(p, 1);
        window->touchEnded(p, 1.05);
        RunLoop::main().runUntilIdle();
    }
};

}  // namespace

TEST(TransitionTouch, ATouchDuringAScreensSlideReachesNothingAndLandsAfterIt) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> setUp;       // before, settled
        std::function<void(Stage&)> transition;  // starts the slide
        std::function<ButtonScreen&(Stage&)> shown;
    };
    const Case cases[] = {
        {"push", nullptr, [](Stage& s) { s.nav->pushViewController(s.second, true); },
         [](Stage& s) -> ButtonScreen& { return *s.second; }},
        {"pop", [](Stage& s) { s.nav->pushViewController(s.second, false); },
         [](Stage& s) { s.nav->popViewControllerAnimated(true); },
         [](Stage& s) -> ButtonScreen& { return *s.first; }},
        {"present", nullptr, [](Stage& s) { s.nav->presentViewController(s.second, true); },
         [](Stage& s) -> ButtonScreen& { return *s.second; }},
        {"dismiss", [](Stage& s) { s.nav->presentViewController(s.second, false); },
         [](Stage& s) { s.nav->dismissViewControllerAnimated(true); },
         [](Stage& s) -> ButtonScreen& { return *s.first; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        Stage stage;
        if (c.setUp) c.setUp(stage);
        clock.advance(1);
        c.transition(stage);
        ButtonScreen& shown = c.shown(stage);
        EXPECT_TRUE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
        stage.tapButtonOf(shown);
        EXPECT_EQ(shown.taps, 0) << "a tap during the slide reached the screen";
        EXPECT_FALSE(stage.window->isTracking());

        clock.advance(kUIViewControllerTransitionDuration);
        EXPECT_FALSE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
        stage.tapButtonOf(shown);
        EXPECT_EQ(shown.taps, 1) << "the tap after the slide did not land";
    }
}

TEST(TransitionTouch, WithoutAnimationTheNewScreenTakesTouchesAtOnce) {
    ScopedManualClock clock;
    Stage stage;
    stage.nav->pushViewController(stage.second, false);
    EXPECT_FALSE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
    stage.tapButtonOf(*stage.second);
    EXPECT_EQ(stage.second->taps, 1);
}

// A double click on a row that opens a screen: the second click falls on the new screen at the same
// point while it slides in, and must not press what lies there.
TEST(TransitionTouch, ADoubleClickOpensOneScreenOnly) {
    ScopedManualClock clock;
    Stage stage;
    auto third = std::make_shared<ButtonScreen>();
    stage.first->onTap = [&] { stage.nav->pushViewController(stage.second, true); };
    stage.second->onTap = [&] { stage.nav->pushViewController(third, true); };
    ScreenDriver driver;
    ASSERT_TRUE(driver.doubleTap(stage.first->button));
    clock.advance(1);
    EXPECT_EQ(stage.first->taps, 1);
    EXPECT_EQ(stage.second->taps, 0);
    EXPECT_EQ(stage.nav->topViewController(), stage.second);
}

// The screen driver lets the slide end before it touches, so a test's or the tour's tap right after a
// push lands on the new screen, and the clock has moved by the slide's time only.
TEST(TransitionTouch, TheScreenDriversTapAfterAPushWaitsForTheSlideAndLands) {
    ScopedManualClock clock;
    Stage stage;
    ScreenDriver driver;
    const double before = Clock::current().now();
    stage.nav->pushViewController(stage.second, true);
    ASSERT_TRUE(driver.tap(stage.second->button));
    EXPECT_EQ(stage.second->taps, 1);
    EXPECT_NEAR(Clock::current().now() - before, kUIViewControllerTransitionDuration,
                ScreenDriver::kWaitStep);
}

TEST(TransitionTouch, TheWheelScrollsNothingDuringASlide) {
    ScopedManualClock clock;
    Stage stage;
    auto list = UIScrollView::create(CGRectMake(0, 0, 375, 400));
    list->setContentSize({375, 2000});
    stage.second->view()->addSubview(list);
    stage.nav->pushViewController(stage.second, true);
    stage.window->layoutIfNeeded();
    const CGRect r = list->convertRectToScreen(list->bounds());
    const CGPoint p{CGRectGetMidX(r), CGRectGetMidY(r)};
    EXPECT_FALSE(WindowInputCommands::scrollWheel(p, 0, WindowInputCommands::kWheelNotch));
    EXPECT_EQ(list->contentOffset().y, 0);
    clock.advance(kUIViewControllerTransitionDuration);
    EXPECT_TRUE(WindowInputCommands::scrollWheel(p, 0, WindowInputCommands::kWheelNotch));
    EXPECT_EQ(list->contentOffset().y, WindowInputCommands::kWheelNotch);
}
