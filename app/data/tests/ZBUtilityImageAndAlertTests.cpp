// The parts of the lookup tables that explain or draw: the medal explanations (their titles, lines and
// alignment), the capture of a whole scroll view and the stacking of header, content and footer images,
// checked by size and by pixels.
#include <gtest/gtest.h>

#include <cstdint>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIWindow.h"
#include "ZBUtility.h"

namespace {

// A colour without its alpha. The defaulted equality compares the three channels exactly, so the
// pixel checks allow no blending or rounding at the probed points.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Lets gtest print the channels when a comparison fails. It has to stay in the namespace of Rgb,
// where gtest's printer finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0};

std::shared_ptr<UIColor> color(const Rgb& c) {
    return UIColor::colorWithRGB(c.r, c.g, c.b);
}

// The colour at a point (in points) of the image.
Rgb pixelAt(const UIImage& image, CGFloat x, CGFloat y) {
    std::uint8_t rgba[4];
    // CGImage counts pixels, so points are multiplied by the scale and cut to whole numbers: y =
    // 10 at scale 2 reads pixel row 20.
    image.CGImage()->pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()), rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

// An image of `size` points at scale 1, filled with one colour per horizontal band (top to bottom).
std::shared_ptr<UIImage> bands(CGSize size, const std::vector<std::pair<CGFloat, Rgb>>& heights) {
    // Opaque and at scale 1, so one point is one pixel. The context stays current for the fills
    // below until it is ended.
    UIGraphicsBeginImageContextWithOptions(size, true, 1);
    CGFloat y = 0;
    for (const auto& [height, c] : heights) {
        color(c)->setFill();
        UIRectFill(CGRectMake(0, y, size.width, height));
        // Bands follow each other without gaps: heights 150 and 150 start at y = 0 and y = 150.
        // The heights should add up to size.height, or part of the image stays unpainted.
        y += height;
    }
    // The image must be taken while the context is still current, hence before the End call.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// Gives each test a key window of screen size, which the scroll view under test is placed in.
class UtilityScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        driver_.settle();
    }
    void TearDown() override {
        // Hides whatever windows are still visible, then drains the main run loop, so that queued
        // work does not run into the next test.
        for (auto& window : UIWindow::visibleWindows()) window->setHidden(true);
        RunLoop::main().runUntilIdle();
    }
    // Declared first, so the manual clock is in place before the window and the driver are made
    // and is destroyed after them.
    ScopedManualClock clock_;
    std::shared_ptr<UIWindow> window_;
    ScreenDriver driver_;
};

TEST(UtilityExplanationTest, MedalExplanationsHaveTheirTitleLinesAndAlignment) {
    struct Case {
        // A pointer to the static function, so that the loop makes the call inside the trace that
        // names the case.
        ZBUtility::Explanation (*make)();
        std::string title, content;
        bool leftAligned;
    };
    const Case cases[] = {
        {&ZBUtility::medalExplanation, "勋章是什么？",
         "勋章是对成绩优秀或有进步学生的奖励\n成绩勋章：有绝对实力才能获得的荣誉\n"
         "1、学神勋章：年级前(0%-5%]\n2、学霸勋章：年级前（5%-15%]\n3、优秀勋章：年级前(15%-30%]\n"
         "4、良好勋章：年级前(30%-50%]\n\n进步勋章：战胜过去的自己也是莫大的荣耀\n"
         "1、进步金牌：一鸣惊人，班级进步15名以上\n2、进步银牌：刮目相看，班级内进步10-14名\n"
         "3、进步铜牌：进步可喜，班级内进步5-9名",
         false},
        {&ZBUtility::titleMedalExplanation, "成绩勋章",
         "成绩勋章：有绝对实力才能获得的荣誉\n学神勋章：年级前0%-5%\n学霸勋章：年级前5%-15%\n"
         "优秀勋章：年级前15%-30%\n良好勋章：年级前30%-50%",
         true},
        {&ZBUtility::badgeMedalExplanation, "进步勋章",
         "进步勋章：战胜过去的自己也是莫大的荣耀\n进步金牌：一鸣惊人，班级进步15名以上\n"
         "进步银牌：刮目相看，班级内进步10-14名\n进步铜牌：进步可喜，班级内进步5-9名",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const ZBUtility::Explanation explanation = c.make();
        EXPECT_EQ(explanation.title, c.title);
        EXPECT_EQ(explanation.content, c.content);
        EXPECT_EQ(explanation.leftAligned, c.leftAligned);
    }
}

TEST_F(UtilityScreenTest, CaptureDrawsTheWholeContentAndRestoresTheScrollView) {
    auto scrollView = UIScrollView::create(CGRectMake(10, 20, 100, 100));
    scrollView->setBackgroundColor(color(kBlue));
    scrollView->setContentSize(CGSizeMake(100, 300));
    // Fills content rows 200 to 300. With the offset of 50 set below, only rows 50 to 150 are on
    // screen, so a capture of just the visible part would miss it.
    auto bottom = UIView::create(CGRectMake(0, 200, 100, 100));  // out of sight when not scrolled
    bottom->setBackgroundColor(color(kRed));
    scrollView->addSubview(bottom);
    window_->addSubview(scrollView);
    // Not zero, so that the check after the capture can tell a restored offset from one reset to
    // the top.
    scrollView->setContentOffset(CGPointMake(0, 50));

    auto image = ZBUtility::captureScrollView(scrollView);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(100, 300));
    EXPECT_EQ(image->scale(), 2);
    // Row 10 lies above the visible part and row 295 below it; 190 and 210 stand on either side of
    // the colour change at 200.
    EXPECT_EQ(pixelAt(*image, 50, 10), kBlue);
    EXPECT_EQ(pixelAt(*image, 50, 190), kBlue);
    EXPECT_EQ(pixelAt(*image, 50, 210), kRed);
    EXPECT_EQ(pixelAt(*image, 50, 295), kRed);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 50));
    EXPECT_EQ(scrollView->frame(), CGRectMake(10, 20, 100, 100));

    // Content without an area gives no image at all, rather than an empty one.
    scrollView->setContentSize(CGSizeMake(0, 0));
    EXPECT_FALSE(ZBUtility::captureScrollView(scrollView));
}

TEST(ZBUtilityImages, ComposeStacksHeaderContentAndFooterAtTheContentWidth) {
    // The header and footer are half the content's width, so they are drawn twice as tall.
    auto header = bands(CGSizeMake(100, 20), {{20, kRed}});
    auto content = bands(CGSizeMake(200, 300), {{150, kBlue}, {150, kYellow}});
    auto footer = bands(CGSizeMake(100, 10), {{10, kGreen}});

    struct Probe {
        CGFloat y;
        Rgb colour;
    };
    struct Case {
        const char* name;
        // Rectangles to cut out, in the coordinates of the content image.
        std::vector<CGRect> sections;
        CGFloat height;
        std::vector<Probe> probes;
    };
    // The scale factor is 200 / 100 = 2, so the header takes 20 * 2 = 40 points and the footer 10
    // * 2 = 20. With the cut, the colours meet at 40 + 100 = 140 and the footer starts at 40 + 200
    // = 240.
    const Case cases[] = {
        {"no section",
         {},
         40 + 300 + 20,
         {{1, kRed},
          {39, kRed},
          {41, kBlue},
          {189, kBlue},
          {191, kYellow},
          {339, kYellow},
          {341, kGreen},
          {359, kGreen}}},
        // Cutting out content rows 100 to 200 joins blue row 99 to yellow row 200.
        {"one section",
         {CGRectMake(0, 100, 200, 100)},
         40 + 200 + 20,
         {{39, kRed},
          {41, kBlue},
          {139, kBlue},
          {141, kYellow},
          {239, kYellow},
          {241, kGreen},
          {259, kGreen}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = ZBUtility::composeWithHeader(header, content, footer, c.sections);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), CGSizeMake(200, c.height));
        EXPECT_EQ(image->scale(), 2);
        // The probes sit one point to each side of a join, so a part that is shifted or scaled
        // wrongly by more than that shows up as the neighbour's colour.
        for (const Probe& probe : c.probes) {
            SCOPED_TRACE(probe.y);
            EXPECT_EQ(pixelAt(*image, 100, probe.y), probe.colour);
        }
    }
}

TEST(ZBUtilityImages, ComposeRoundsTheScaledHeightsUp) {
    // k = 3: a 7-point header becomes 21, a 3.5-point footer 10.5 and the whole ceil(21 + 50 + 10.5).
    auto header = bands(CGSizeMake(10, 7), {{7, kRed}});
    auto content = bands(CGSizeMake(30, 50), {{50, kBlue}});
    // Drawn by hand at scale 2, where 3.5 points are exactly 7 pixels; bands() works at scale 1
    // and has no half pixels.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 3.5), true, 2);
    color(kGreen)->setFill();
    UIRectFill(CGRectMake(0, 0, 10, 3.5));
    auto footer = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto image = ZBUtility::composeWithHeader(header, content, footer, {});
    ASSERT_TRUE(image);
    // 21 + 50 + 10.5 = 81.5, rounded up to 82.
    EXPECT_EQ(image->size(), CGSizeMake(30, 82));
    // The header ends at 21 and the footer begins at 71, so 20, 22 and 80 fall into three
    // different parts. The half point left over by the rounding is not probed.
    EXPECT_EQ(pixelAt(*image, 15, 20), kRed);
    EXPECT_EQ(pixelAt(*image, 15, 22), kBlue);
    EXPECT_EQ(pixelAt(*image, 15, 80), kGreen);
}

}  // namespace
