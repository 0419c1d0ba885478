// Animations on the manual clock, images, and the screen driver.
#include <gtest/gtest.h>

#include "Dispatch.h"
#include "Log.h"
#include "ScreenDriver.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITouch.h"
#include "UIWindow.h"

namespace {

// Time moves only through advance(), so the test can stop just short of the deadline and then step
// onto it without sleeping.
TEST(Animation, CompletionFiresAfterTheDurationNeverBefore) {
    ScopedManualClock clock;
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    std::vector<bool> done;
    UIView::animateWithDuration(
        0.3, [&] { view->setAlpha(0); }, [&](bool finished) { done.push_back(finished); });
    EXPECT_EQ(view->alpha(), 0);  // final values at once
    // Draining the loop with the clock unmoved shows that the completion waits for time to pass
    // and is not merely queued work.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(done.empty());
    clock.advance(0.29);
    EXPECT_TRUE(done.empty());
    clock.advance(0.01);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0]);

    // Delay counts too; a spring behaves the same.
    int springs = 0;
    // 0.25 plus 0.2 puts the end at 0.45: 0.44 is still too early and 0.46 is past it.
    UIView::animateWithDuration(
        0.25, 0.2, 0.5, 0, 0, [&] { view->setFrame(CGRectMake(5, 5, 20, 20)); }, [&](bool) { ++springs; });
    EXPECT_EQ(view->frame(), CGRectMake(5, 5, 20, 20));
    clock.advance(0.44);
    EXPECT_EQ(springs, 0);
    clock.advance(0.02);
    EXPECT_EQ(springs, 1);
}

TEST(Images, DecodeEncodeAndMissingNames) {
    EXPECT_EQ(UIImage::imageWithData(Bytes{1, 2, 3}), nullptr);
    Bytes truncatedJpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    EXPECT_EQ(UIImage::imageWithData(truncatedJpeg), nullptr);  // libjpeg's error must not end the process

    auto red = UIImage::imageWithColor(UIColor::redColor(), CGSizeMake(20, 10));
    ASSERT_TRUE(red);
    EXPECT_EQ(red->size(), CGSizeMake(20, 10));
    EXPECT_EQ(red->scale(), 2);
    Bytes best = UIImageJPEGRepresentation(red, 1.0);
    Bytes worst = UIImageJPEGRepresentation(red, 0.0);
    // A quality above 1 is held at 1, so 7.5 must give the same size as best.
    Bytes clamped = UIImageJPEGRepresentation(red, 7.5);
    ASSERT_FALSE(best.empty());
    EXPECT_LT(worst.size(), best.size());
    EXPECT_EQ(clamped.size(), best.size());
    auto decoded = UIImage::imageWithData(best);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->CGImage()->width(), 40);
    std::uint8_t rgba[4];
    // The middle of the 40x20 bitmap behind 20x10 points at scale 2. JPEG is lossy, so the colour
    // is checked against limits, not exact values.
    decoded->CGImage()->pixelAt(20, 10, rgba);
    EXPECT_GT(rgba[0], 240);
    EXPECT_LT(rgba[1], 20);

    // The crop is in pixels and is clipped to the bitmap: x runs from 30 to 40 and y from 5 to 20,
    // leaving 10x15. A rectangle wholly outside gives null, not an empty image.
    auto cropped = CGImageCreateWithImageInRect(red->CGImage(), CGRectMake(30, 5, 100, 100));
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->width(), 10);
    EXPECT_EQ(cropped->height(), 15);
    EXPECT_EQ(CGImageCreateWithImageInRect(red->CGImage(), CGRectMake(100, 100, 5, 5)), nullptr);

    // A repeated miss does not warn again, so an entry left by an earlier lookup would spoil the
    // count below.
    UIImage::clearNamedCache();
    int warnings = 0;
    // The capture refers to a local, so it is removed before the ASSERT below, which can return
    // early.
    Log::setCapture([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Warning && line.find("no_such_icon") != std::string::npos) ++warnings;
    });
    auto missing = UIImage::imageNamed("no_such_icon");
    auto again = UIImage::imageNamed("no_such_icon");
    auto escape = UIImage::imageNamed("../../etc/passwd");
    Log::setCapture(nullptr);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing, again);
    EXPECT_TRUE(escape->isPlaceholder());
    EXPECT_EQ(warnings, 1);

    // Left and right orientations swap the point size.
    UIImage turned(red->CGImage(), 2, UIImageOrientation::Right);
    EXPECT_EQ(turned.size(), CGSizeMake(10, 20));
}

struct TapRecorder : UIView {
    std::vector<std::string> events;
    bool editing = false;
    std::string typed;
    void touchesBegan(const UITouchSet&, UIEvent*) override { events.push_back("began"); }
    void touchesEnded(const UITouchSet& touches, UIEvent*) override {
        CGPoint p = touches.front()->locationInView(shared());
        events.push_back("ended " + NSStringFromCGPoint(p));
        // Taking focus when the tap ends is what lets the driver's later type command reach
        // insertText.
        becomeFirstResponder();
    }
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override { typed += text; }
};

TEST(ScreenDriver, FindsTapsTypesAndDumps) {
    ScopedManualClock clock;
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    auto button = std::make_shared<TapRecorder>();
    button->setFrame(CGRectMake(100, 300, 80, 40));
    button->setAccessibilityIdentifier("confirm");
    auto title = UILabel::create(CGRectMake(0, 0, 80, 40));
    title->setText("确定");
    button->addSubview(title);
    // Starts at y 900, below the window's 667 points, so searches must skip it although it is in
    // the tree.
    auto offscreen = UILabel::create(CGRectMake(0, 900, 80, 40));
    offscreen->setText("看不见");
    window->addSubview(button);
    window->addSubview(offscreen);
    window->makeKeyAndVisible();

    ScreenDriver driver;
    EXPECT_EQ(driver.findViewWithText("确定"), title);
    EXPECT_EQ(driver.findViewWithText("看不见"), nullptr);
    EXPECT_EQ(driver.findViewsOfClass<UILabel>().size(), 1u);
    // The label does not take touches, so the tap lands on the view below it.
    EXPECT_TRUE(driver.tapText("确定"));
    // The label fills the 80x40 button, so the tap at its centre is {40, 20} in the button's own
    // coordinates.
    EXPECT_EQ(button->events, (std::vector<std::string>{"began", "ended {40, 20}"}));
    EXPECT_EQ(driver.execute("type 123"), "ok");
    EXPECT_EQ(button->typed, "123");
    EXPECT_EQ(driver.execute("tapid confirm"), "ok");
    EXPECT_EQ(driver.execute("tap 没有"), "error: no visible view with text \"没有\"");
    EXPECT_EQ(driver.execute("jump"), "error: unknown command \"jump\"");
    auto texts = driver.visibleTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The label's own frame starts at {0, 0}; here it is reported in window coordinates, while the
    // tree dump below keeps frames relative to the superview.
    EXPECT_EQ(texts[0].frame, CGRectMake(100, 300, 80, 40));
    std::string tree = driver.dumpTree();
    EXPECT_NE(tree.find("TapRecorder frame={{100, 300}, {80, 40}} id=confirm"), std::string::npos) << tree;
    EXPECT_NE(tree.find("    UILabel frame={{0, 0}, {80, 40}} text=\"确定\""), std::string::npos) << tree;
    // With no first responder and no visible window, typing has no receiver and must report
    // failure.
    button->resignFirstResponder();
    window->setHidden(true);
    EXPECT_FALSE(driver.typeText("x"));
}

}  // namespace
