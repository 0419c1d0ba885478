// Gesture recognisers driven through the window by the screen driver, on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dispatch.h"
#include "NSIndexPath.h"
#include "ScreenDriver.h"
#include "UIButton.h"
#include "UILongPressGestureRecognizer.h"
#include "UIPanGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIScreen.h"
#include "UISwipeGestureRecognizer.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"

namespace {
// Each test builds its own fixture as a local. The actions made by record() keep a pointer to it,
// so it has to stay in place and outlive the touches that can fire them.
struct Stage {
    // Declared first, so manual time is in force before the window is created and is the last
    // member to go.
    ScopedManualClock clock;
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    // Covers x 20 to 320 and y 100 to 400 of the window, so a window point such as (100, 200) used
    // below lands on it, at (80, 100) in its own coordinates.
    std::shared_ptr<UIView> pad = UIView::create(CGRectMake(20, 100, 300, 300));
    ScreenDriver driver;
    std::vector<std::string> log;
    Stage() {
        window->makeKeyAndVisible();
        window->addSubview(pad);
    }
    // The body runs before any member is destroyed, so the window is hidden while the clock and
    // the log still exist.
    ~Stage() { window->setHidden(true); }
    // An action that records "name:state".
    UIGestureRecognizer::Action record(const std::string& name) {
        // The state is read inside the callback. That matters because a recogniser is back at
        // Possible once the touch is over, so a later reading would lose Began or Ended.
        return [this, name](UIGestureRecognizer& r) {
            log.push_back(name + ":" + std::to_string(int(r.state())));
        };
    }
};
constexpr int kBegan = int(UIGestureRecognizerState::Began);
constexpr int kChanged = int(UIGestureRecognizerState::Changed);
constexpr int kEnded = int(UIGestureRecognizerState::Ended);
}  // namespace

TEST(Gestures, SingleTapWaitsForTheDoubleTapToFail) {
    Stage s;
    auto single = UITapGestureRecognizer::create(s.record("single"));
    auto twice = UITapGestureRecognizer::create(s.record("double"));
    twice->setNumberOfTapsRequired(2);
    // The dependency goes one way: the single tap waits for the double tap, while the double tap
    // waits for nothing.
    single->requireGestureRecognizerToFail(twice);
    s.pad->addGestureRecognizer(single);
    s.pad->addGestureRecognizer(twice);

    ASSERT_TRUE(s.driver.doubleTap(s.pad));
    EXPECT_EQ(s.log, (std::vector<std::string>{"double:" + std::to_string(kEnded)}));
    // A single tap that was merely postponed would fire during this second, so the log is checked
    // again after it.
    s.clock.advance(1);
    EXPECT_EQ(s.log.size(), 1u) << "the single tap must not fire after a double tap";

    s.log.clear();
    ASSERT_TRUE(s.driver.tap(s.pad));  // waits out the double-tap time
    EXPECT_EQ(s.log, (std::vector<std::string>{"single:" + std::to_string(kEnded)}));
    // Ended was seen in the log, yet both recognisers are ready for the next touch: the recognised
    // one and the one that failed.
    EXPECT_EQ(single->state(), UIGestureRecognizerState::Possible);
    EXPECT_EQ(twice->state(), UIGestureRecognizerState::Possible);

    // Without the dependency a lone tap fires at once.
    s.log.clear();
    auto plain = UITapGestureRecognizer::create(s.record("plain"));
    // Starts at y 420, below the pad's end at 400, so the two recognisers on the pad take no part
    // in the touch at (70, 470).
    auto other = UIView::create(CGRectMake(20, 420, 100, 100));
    s.window->addSubview(other);
    other->addGestureRecognizer(plain);
    // Raw touches are sent instead of the driver's tap, and the clock is not advanced, so an entry
    // in the log can only come from an immediate recognition.
    s.window->touchBegan({70, 470}, 0);
    s.window->touchEnded({70, 470}, 0.05);
    EXPECT_EQ(s.log, (std::vector<std::string>{"plain:" + std::to_string(kEnded)}));
}

TEST(Gestures, ParametersTravelWithButtonsAndRecognizers) {
    Stage s;
    auto tap = UITapGestureRecognizer::create(nullptr);
    std::string seen;
    // any_cast throws unless the held type matches exactly, which is why the value below is
    // wrapped in std::string: a bare literal would be held as a const char*.
    tap->addTarget([&](UIGestureRecognizer& r) { seen = std::any_cast<std::string>(r.parameters()); });
    tap->setParameters(std::string("splash"));
    s.pad->addGestureRecognizer(tap);
    s.driver.tap(s.pad);
    EXPECT_EQ(seen, "splash");

    auto button = UIButton::create(CGRectMake(0, 0, 100, 40));
    EXPECT_FALSE(button->parameters().has_value());
    NSIndexPath row = NSIndexPath::indexPathForRow(3, 1);
    button->setParameters(row);
    row = NSIndexPath::indexPathForRow(0, 0);  // the button keeps its own copy
    // Empty until the action runs, so a tap that never reached the button stops the test before
    // the row and section are read.
    std::optional<NSIndexPath> got;
    button->addTarget(
        [&](UIControl& c) { got = std::any_cast<NSIndexPath>(static_cast<UIButton&>(c).parameters()); },
        UIControlEventTouchUpInside);
    s.pad->addSubview(button);
    EXPECT_TRUE(s.driver.tap(button));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->row, 3);
    EXPECT_EQ(got->section, 1);
    button->setParameters({});
    EXPECT_FALSE(button->parameters().has_value());
}

TEST(Gestures, TapOnAButtonBelongsToTheButtonUnlessTheDelegateSaysOtherwise) {
    Stage s;
    // With refuse false every touch is accepted. With it true a touch is accepted unless its view
    // is a button; a touch with no view also passes, as the cast of null gives null.
    struct NotOnButtons : UIGestureRecognizerDelegate {
        bool refuse = false;
        bool shouldReceiveTouch(UIGestureRecognizer&, UITouch& touch) override {
            return !refuse || !dynamic_cast<UIButton*>(touch.view().get());
        }
    };
    auto delegate = std::make_shared<NotOnButtons>();
    auto dismiss = UITapGestureRecognizer::create(s.record("dismiss"));
    dismiss->setDelegate(delegate);
    s.pad->addGestureRecognizer(dismiss);
    // In window coordinates this is x 30 to 130 and y 110 to 150, so the point (200, 300) tapped
    // later is on the bare pad.
    auto button = UIButton::create(CGRectMake(10, 10, 100, 40));
    int presses = 0;
    button->addTarget([&](UIControl&) { ++presses; }, UIControlEventTouchUpInside);
    s.pad->addSubview(button);

    // The delegate accepts this touch, so the empty log shows that the button wins over a tap
    // recogniser on its superview without the delegate's help.
    s.driver.tap(button);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(s.log.empty());
    s.driver.tapPoint({200, 300});
    EXPECT_EQ(s.log.size(), 1u);

    // A long press on the button is the recogniser's (only taps yield), and cancels the button's touch.
    s.log.clear();
    auto press = UILongPressGestureRecognizer::create(s.record("press"));
    s.pad->addGestureRecognizer(press);
    // The count stays at 1: the button was touched and released, but its touch had been cancelled
    // by then.
    s.driver.longPress(button);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"press:" + std::to_string(kBegan),
                                               "press:" + std::to_string(kEnded)}));

    // Refused by the delegate: nothing; turned off: nothing.
    s.log.clear();
    delegate->refuse = true;
    press->setEnabled(false);
    dismiss->setEnabled(false);
    s.driver.tapPoint({200, 300});
    // With the long press turned off, nothing cancels the button's touch, so the same hold now
    // counts as an ordinary press and the count goes to 2.
    s.driver.longPress(button);
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(presses, 2);
}

TEST(Gestures, LongPressNeedsTimeAndStillness) {
    Stage s;
    auto press = UILongPressGestureRecognizer::create(s.record("press"));
    s.pad->addGestureRecognizer(press);
    // Lifted too early.
    s.window->touchBegan({100, 200}, 0);
    // Time moves in two places: the clock drives the hold timer, while each touch carries its own
    // timestamp. By the third touch the clock has advanced 1.3 seconds though the timestamp says
    // 3.
    s.clock.advance(0.3);
    s.window->touchEnded({100, 200}, 0.3);
    // Moved away before the time.
    s.window->touchBegan({100, 200}, 1);
    s.window->touchMoved({140, 200}, 1.1);
    // A full second is longer than the 0.6 that is enough below, so the 40 point move alone
    // explains why nothing fires.
    s.clock.advance(1);
    s.window->touchEnded({140, 200}, 2);
    EXPECT_TRUE(s.log.empty());
    // Held: Began at the time, Changed when moving, Ended on lifting.
    s.window->touchBegan({100, 200}, 3);
    s.clock.advance(0.6);
    // Once the press has begun, moving is reported as Changed and does not make it fail.
    s.window->touchMoved({110, 200}, 3.7);
    s.window->touchEnded({110, 200}, 3.8);
    EXPECT_EQ(s.log, (std::vector<std::string>{"press:" + std::to_string(kBegan),
                                               "press:" + std::to_string(kChanged),
                                               "press:" + std::to_string(kEnded)}));
}

TEST(Gestures, PanReportsTranslationAndCanBeReset) {
    Stage s;
    std::vector<CGPoint> translations;
    auto pan = UIPanGestureRecognizer::create(nullptr);
    pan->addTarget([&](UIGestureRecognizer& r) {
        auto& p = static_cast<UIPanGestureRecognizer&>(r);
        translations.push_back(p.translationInView(s.pad));
        // Resetting after each reading turns the running total into steps: the next reading counts
        // from here. At Ended there is no next reading to prepare.
        if (r.state() != UIGestureRecognizerState::Ended) p.setTranslation(CGPointZero, s.pad);  // bit by bit
    });
    s.pad->addGestureRecognizer(pan);
    s.window->touchBegan({100, 200}, 0);
    s.window->touchMoved({104, 200}, 0.01);  // under the threshold: nothing yet
    EXPECT_TRUE(translations.empty());
    // The first reading is 20, not 16: the 4 points moved under the threshold are still counted.
    s.window->touchMoved({120, 200}, 0.02);
    s.window->touchMoved({130, 190}, 0.03);
    s.window->touchEnded({130, 190}, 0.04);
    ASSERT_EQ(translations.size(), 3u);
    EXPECT_EQ(translations[0], CGPointMake(20, 0));    // Began, from where the finger went down
    EXPECT_EQ(translations[1], CGPointMake(10, -10));  // Changed, since the reset
    EXPECT_EQ(translations[2], CGPointZero);           // Ended right after the reset
    EXPECT_EQ(pan->state(), UIGestureRecognizerState::Possible);

    // The driver's pan moves the whole distance.
    translations.clear();
    // The first target resets the translation at every step, so it has to go before the whole
    // distance can be read.
    pan->removeTarget(nullptr);
    pan->addTarget([&](UIGestureRecognizer& r) {
        translations.push_back(static_cast<UIPanGestureRecognizer&>(r).translationInView(nullptr));
    });
    EXPECT_EQ(s.driver.execute("pan 0 80"), "ok");
    ASSERT_FALSE(translations.empty());
    EXPECT_EQ(translations.back(), CGPointMake(0, 80));
}

TEST(Gestures, SwipeRecognisesOnlyItsDirections) {
    struct Case {
        UISwipeGestureRecognizerDirection allowed;
        const char* stroke;
        bool recognised;
    };
    const Case cases[] = {
        {UISwipeGestureRecognizerDirectionRight, "right", true},
        {UISwipeGestureRecognizerDirectionRight, "left", false},
        {UISwipeGestureRecognizerDirectionLeft | UISwipeGestureRecognizerDirectionRight, "left", true},
        {UISwipeGestureRecognizerDirectionUp, "up", true},
        {UISwipeGestureRecognizerDirectionUp, "down", false},
        {UISwipeGestureRecognizerDirectionDown, "down", true},
    };
    for (const auto& c : cases) {
        // A fresh stage for each case, so neither the log nor the recogniser of one stroke reaches
        // the next.
        Stage s;
        auto swipe = UISwipeGestureRecognizer::create(s.record("swipe"));
        swipe->setDirection(c.allowed);
        s.pad->addGestureRecognizer(swipe);
        // The driver's result says that the stroke was made, not that it was recognised: it is
        // true for the refused directions too, and false for a name it does not know.
        EXPECT_TRUE(s.driver.swipe(s.pad, c.stroke));
        EXPECT_EQ(s.log.size(), c.recognised ? 1u : 0u) << c.stroke;
    }
    Stage s;
    EXPECT_FALSE(s.driver.swipe(s.pad, "sideways"));
    // A short stroke is no swipe.
    auto swipe = UISwipeGestureRecognizer::create(s.record("swipe"));
    s.pad->addGestureRecognizer(swipe);
    // The stroke goes right, which the last test shows is accepted with no direction set, so its
    // length of 30 points is what rules it out.
    s.driver.drag({100, 200}, {130, 200});
    EXPECT_TRUE(s.log.empty());
}

TEST(Gestures, PinchScaleAndSimultaneousRecognition) {
    Stage s;
    std::vector<CGFloat> scales;
    auto pinch = UIPinchGestureRecognizer::create(
        [&](UIGestureRecognizer& r) { scales.push_back(static_cast<UIPinchGestureRecognizer&>(r).scale()); });
    s.pad->addGestureRecognizer(pinch);
    ASSERT_TRUE(s.driver.pinch(s.pad, 2));
    ASSERT_FALSE(scales.empty());
    EXPECT_NEAR(scales.back(), 2, 1e-9);
    EXPECT_EQ(pinch->state(), UIGestureRecognizerState::Possible);

    // The scale starts afresh with each pinch: carried over from the first, it would end at 2 *
    // 0.5 = 1.
    EXPECT_TRUE(s.driver.pinch(s.pad, 0.5));
    EXPECT_NEAR(scales.back(), 0.5, 1e-9);
}

TEST(Gestures, FirstRecogniserTakesTheTouchUnlessSharingIsAllowed) {
    Stage s;
    struct Share : UIGestureRecognizerDelegate {
        bool share = false;
        bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                UIGestureRecognizer&) override {
            return share;
        }
    };
    auto delegate = std::make_shared<Share>();
    auto pan = UIPanGestureRecognizer::create(nullptr);
    int swiped = 0;
    auto swipe = UISwipeGestureRecognizer::create([&](UIGestureRecognizer&) { ++swiped; });
    // The swipe alone has a delegate; the pan is never asked to share through one.
    swipe->setDelegate(delegate);
    s.pad->addGestureRecognizer(pan);
    s.pad->addGestureRecognizer(swipe);
    s.driver.swipe(s.pad, "right");  // the pan begins first, after a few points
    EXPECT_EQ(swiped, 0);
    delegate->share = true;
    s.driver.swipe(s.pad, "right");
    // The count covers both strokes, so 1 means that the second was recognised and the first was
    // not.
    EXPECT_EQ(swiped, 1);
}
