// Rendering a small tree to the screen's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "CAShapeLayer.h"
#include "CGContext.h"
#include "ScreenRenderer.h"
#include "UIBezierPath.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIWindow.h"

namespace {

std::array<int, 4> pixel(const UIImage& image, int x, int y) {
    std::uint8_t rgba[4];
    image.CGImage()->pixelAt(x, y, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

TEST(Rendering, SmallTreeToScreenPixels) {
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    auto filled = UIView::create(CGRectMake(10, 10, 100, 100));
    filled->setBackgroundColor(UIColor::colorWithRGB(238, 107, 82));
    auto rounded = UIView::create(CGRectMake(200, 10, 100, 100));
    rounded->setBackgroundColor(UIColor::blueColor());
    rounded->layer()->setCornerRadius(30);
    auto label = UILabel::create(CGRectMake(10, 200, 300, 40));
    label->setText("成绩报告 Report");
    label->setFont(UIFont::boldSystemFontOfSize(30));
    auto hiddenView = UIView::create(CGRectMake(10, 300, 50, 50));
    hiddenView->setBackgroundColor(UIColor::blackColor());
    hiddenView->setHidden(true);
    auto shape = CAShapeLayer::layer();
    shape->setPath(UIBezierPath::bezierPathWithOvalInRect(CGRectMake(0, 0, 40, 40))->CGPath());
    shape->setFillColor(UIColor::greenColor());
    shape->setFrame(CGRectMake(10, 400, 40, 40));
    window->addSubview(filled);
    window->addSubview(rounded);
    window->addSubview(label);
    window->addSubview(hiddenView);
    window->layer()->addSublayer(shape);
    window->makeKeyAndVisible();

    auto image = ScreenRenderer::renderWindows({window});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->CGImage()->width(), 750);
    EXPECT_EQ(image->CGImage()->height(), 1334);
    EXPECT_EQ(pixel(*image, 120, 120), (std::array<int, 4>{238, 107, 82, 255}));  // inside the filled view
    EXPECT_EQ(pixel(*image, 500, 120), (std::array<int, 4>{0, 0, 255, 255}));  // middle of the rounded view
    EXPECT_EQ(pixel(*image, 402, 22),
              (std::array<int, 4>{255, 255, 255, 255}));  // its corner, outside the radius
    EXPECT_EQ(pixel(*image, 60, 650),
              (std::array<int, 4>{255, 255, 255, 255}));                      // the hidden view is not drawn
    EXPECT_EQ(pixel(*image, 60, 840), (std::array<int, 4>{0, 255, 0, 255}));  // the shape layer's oval
    EXPECT_EQ(pixel(*image, 22, 802), (std::array<int, 4>{255, 255, 255, 255}));  // outside the oval
    // Text is present where the label is: some dark pixels in its rows, none just below it.
    int dark = 0, darkBelow = 0;
    for (int y = 400; y < 480; ++y)
        for (int x = 20; x < 600; ++x) dark += pixel(*image, x, y)[0] < 100;
    for (int y = 500; y < 560; ++y)
        for (int x = 20; x < 600; ++x) darkBelow += pixel(*image, x, y)[0] < 100;
    EXPECT_GT(dark, 500);
    EXPECT_EQ(darkBelow, 0);

    auto path = (std::filesystem::temp_directory_path() / "uikit-render-test.png").string();
    ASSERT_TRUE(ScreenRenderer::writeScreenshotPNG(path));
    auto reread = UIImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->CGImage()->width(), 750);
    EXPECT_EQ(pixel(*reread, 120, 120), (std::array<int, 4>{238, 107, 82, 255}));
    std::remove(path.c_str());
    window->setHidden(true);
}

TEST(Rendering, BitmapContextBlendModesAndOrientation) {
    // A 2 x 1 image: red left, blue right.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 1), false, 1);
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::redColor());
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 1, 1));
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::blueColor());
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(1, 0, 1, 1));
    auto source = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(source);
    EXPECT_EQ(pixel(*source, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));

    struct Case {
        const char* name;
        UIImageOrientation orientation;
        CGBlendMode mode;
        std::array<int, 4> background;
        std::array<int, 4> left;
    };
    std::vector<Case> cases = {
        {"normal", UIImageOrientation::Up, kCGBlendModeNormal, {255, 255, 255, 255}, {255, 0, 0, 255}},
        {"mirrored",
         UIImageOrientation::UpMirrored,
         kCGBlendModeNormal,
         {255, 255, 255, 255},
         {0, 0, 255, 255}},
        {"upside down", UIImageOrientation::Down, kCGBlendModeNormal, {255, 255, 255, 255}, {0, 0, 255, 255}},
        {"multiply on grey",
         UIImageOrientation::Up,
         kCGBlendModeMultiply,
         {128, 128, 128, 255},
         {128, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 1), true, 1);
        CGContextSetFillColorWithColor(
            UIGraphicsGetCurrentContext(),
            UIColor::colorWithRGB(c.background[0], c.background[1], c.background[2]));
        CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 2, 1));
        UIImage(source->CGImage(), 1, c.orientation).drawInRect(CGRectMake(0, 0, 2, 1), c.mode, 1);
        auto out = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        auto got = pixel(*out, 0, 0);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.left[k], 1) << c.name << " channel " << k;
    }
    // Ending without beginning is harmless.
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST(Rendering, TakingTheImageEndsItsContextAndLeavesTheOuterOneDrawing) {
    // An outer context, and inside it an inner one whose image is taken: the inner image holds exactly
    // what was drawn there, the outer context is current again and keeps drawing into its own pixels.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(3, 2), true, 1);
    CGContextRef outer = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(outer, UIColor::blueColor());
    CGContextFillRect(outer, CGRectMake(0, 0, 3, 2));

    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 1), false, 2);
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::redColor());
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 1, 1));
    auto inner = UIGraphicsGetImageAndEndImageContext();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->scale(), 2);
    EXPECT_EQ(inner->size().width, 2);
    EXPECT_EQ(inner->CGImage()->width(), 4);
    EXPECT_EQ(inner->CGImage()->height(), 2);
    EXPECT_EQ(inner->CGImage()->bytesPerRow(), 16);
    EXPECT_FALSE(inner->CGImage()->isOpaque());
    EXPECT_EQ(pixel(*inner, 1, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*inner, 2, 0), (std::array<int, 4>{0, 0, 0, 0}));  // a fresh context starts clear

    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    inner->drawInRect(CGRectMake(0, 0, 2, 1));
    auto copied = UIGraphicsGetImageFromCurrentImageContext();  // a copy: the context goes on
    CGContextSetFillColorWithColor(outer, UIColor::greenColor());
    CGContextFillRect(outer, CGRectMake(2, 1, 1, 1));
    auto taken = UIGraphicsGetImageAndEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    ASSERT_TRUE(copied && taken);
    EXPECT_TRUE(taken->CGImage()->isOpaque());
    EXPECT_EQ(pixel(*taken, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*taken, 2, 0), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(*taken, 2, 1), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(*copied, 2, 1), (std::array<int, 4>{0, 0, 255, 255}));  // taken before the green
    // The image keeps its pixels after the context is gone, and the red one is unchanged by later drawing.
    EXPECT_EQ(pixel(*inner, 1, 1), (std::array<int, 4>{255, 0, 0, 255}));

    // Without a context there is nothing to take.
    EXPECT_EQ(UIGraphicsGetImageAndEndImageContext(), nullptr);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

}  // namespace

namespace {
// Counts how often it is drawn.
class CountingLayer : public CALayer {
public:
    int drawn = 0;
    void drawInContext(CGContextRef context) override {
        ++drawn;
        CALayer::drawInContext(context);
    }
};
}  // namespace

TEST(Rendering, LayersWhollyOutsideTheClipAreNotDrawn) {
    // A clipping container scrolled so that one child is inside its visible part and others are not.
    auto container = CALayer::layer();
    container->setFrame(CGRectMake(0, 0, 100, 100));
    container->setMasksToBounds(true);
    container->setBounds(CGRectMake(0, 200, 100, 100));  // scrolled down by 200
    auto make = [&](CGRect frame) {
        auto layer = std::make_shared<CountingLayer>();
        layer->setFrame(frame);
        container->addSublayer(layer);
        return layer;
    };
    auto visible = make(CGRectMake(0, 250, 50, 20));
    auto straddling = make(CGRectMake(0, 290, 50, 20));  // partly inside: drawn
    auto above = make(CGRectMake(0, 0, 50, 20));         // scrolled away
    auto below = make(CGRectMake(0, 400, 50, 20));
    auto holder = make(CGRectMake(0, 0, 0, 0));  // zero-sized holders may draw outside: kept
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(100, 100), false, 1);
    container->renderInContext(UIGraphicsGetCurrentContext());
    UIGraphicsEndImageContext();
    EXPECT_EQ(visible->drawn, 1);
    EXPECT_EQ(straddling->drawn, 1);
    EXPECT_EQ(above->drawn, 0);
    EXPECT_EQ(below->drawn, 0);
    EXPECT_EQ(holder->drawn, 1);
}

namespace {

// Shows windows for one test and hides them again (the visible windows are shared by every test).
struct ShownWindows {
    std::vector<std::shared_ptr<UIWindow>> windows;
    std::shared_ptr<UIWindow> show(std::shared_ptr<UIWindow> window) {
        window->setHidden(false);
        windows.push_back(window);
        return window;
    }
    ~ShownWindows() {
        for (const auto& w : windows) w->setHidden(true);
    }
};

// A screen that starts with a white window background: white and grey rows, a rounded white card with a
// shadow, a half-transparent white badge, a label.
std::shared_ptr<UIWindow> whiteScreen() {
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    for (int i = 0; i < 6; ++i) {
        auto row = UIView::create(CGRectMake(0, i * 60, 375, 60));
        row->setBackgroundColor(i % 2 ? UIColor::colorWithRGB(245, 245, 245) : UIColor::whiteColor());
        window->addSubview(row);
    }
    auto card = UIView::create(CGRectMake(20, 400, 200, 120));
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer()->setCornerRadius(12);
    card->layer()->setShadowOpacity(0.3f);
    card->layer()->setShadowRadius(4);
    card->layer()->setShadowColor(UIColor::blackColor());
    window->addSubview(card);
    auto badge = UIView::create(CGRectMake(250, 420, 40, 40));
    badge->setBackgroundColor(UIColor::whiteColor());
    badge->setAlpha(0.5);
    window->addSubview(badge);
    auto label = UILabel::create(CGRectMake(20, 540, 300, 30));
    label->setText("成绩报告 Report");
    window->addSubview(label);
    return window;
}

}  // namespace

TEST(Rendering, AWhiteBackgroundOverTheWhitePreFillIsSkippedAndChangesNoPixel) {
    ShownWindows shown;
    auto window = shown.show(whiteScreen());
    auto before = ScreenRenderer::skips().backgroundsOverPreFill;
    auto skipped = ScreenRenderer::renderWindows({window}, 2);
    EXPECT_EQ(ScreenRenderer::skips().backgroundsOverPreFill, before + 1);  // the window's own background

    // The same screen with the window's background painted: an empty window below ends the untouched
    // state first (it draws nothing a pixel would show).
    auto blank = shown.show(UIWindow::create(CGRectMake(0, 0, 375, 667)));
    before = ScreenRenderer::skips().backgroundsOverPreFill;
    auto painted = ScreenRenderer::renderWindows({blank, window}, 2);
    EXPECT_EQ(ScreenRenderer::skips().backgroundsOverPreFill, before);
    ASSERT_TRUE(skipped && painted);
    EXPECT_TRUE(skipped->CGImage()->pixels() == painted->CGImage()->pixels());
    EXPECT_EQ(pixel(*skipped, 100, 150), (std::array<int, 4>{245, 245, 245, 255}));  // a grey row
    EXPECT_EQ(pixel(*skipped, 100, 1200), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(Rendering, AWhiteBackgroundIsPaintedWhereSomethingHasDrawnOrThePreFillIsNotWhole) {
    struct Case {
        const char* name;
        bool redWindowBelow;  // a window below has painted the screen red
        CGFloat scale;        // 1.5: the bitmap's edge pixels are only partly covered by the pre-fill
        std::array<int, 4> expected;
    };
    const Case cases[] = {
        {"a window below drew", true, 2, {255, 255, 255, 255}},
        {"fractional scale", false, 1.5, {255, 255, 255, 255}},
        {"nothing below, whole pixels", false, 2, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownWindows shown;
        auto window = shown.show(whiteScreen());
        std::vector<std::shared_ptr<UIWindow>> windows;
        if (c.redWindowBelow) {
            auto red = shown.show(UIWindow::create(CGRectMake(0, 0, 375, 667)));
            red->setBackgroundColor(UIColor::redColor());
            windows.push_back(red);
        }
        windows.push_back(window);
        auto before = ScreenRenderer::skips().backgroundsOverPreFill;
        auto image = ScreenRenderer::renderWindows(windows, c.scale);
        bool expectSkip = !c.redWindowBelow && c.scale == 2;
        EXPECT_EQ(ScreenRenderer::skips().backgroundsOverPreFill, before + (expectSkip ? 1 : 0));
        ASSERT_TRUE(image);
        int bottom = int(640 * c.scale);  // below every view: only the window's background
        EXPECT_EQ(pixel(*image, int(300 * c.scale), bottom), c.expected);
    }
}

TEST(Rendering, LayersOutsideTheClipAreCounted) {
    ShownWindows shown;
    auto window = shown.show(UIWindow::create(CGRectMake(0, 0, 375, 667)));
    auto below = UIView::create(CGRectMake(0, 700, 100, 40));  // under the screen's bottom edge
    below->setBackgroundColor(UIColor::blackColor());
    window->addSubview(below);
    auto before = ScreenRenderer::skips().layersOutsideClip;
    ScreenRenderer::renderWindows({window}, 2);
    EXPECT_EQ(ScreenRenderer::skips().layersOutsideClip, before + 1);
}

// Round clips (an avatar: an image view with half its side as corner radius) are smooth at their edge,
// and what they show stands centred in them, whatever the image's shape.
TEST(Rendering, CircularClipsAreSmoothAndCentred) {
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    struct Case {
        const char* what;
        CGSize imageSize;
        UIViewContentMode mode;
        CGFloat border;
    };
    const Case cases[] = {
        {"square image, aspect fill", {80, 80}, UIViewContentMode::ScaleAspectFill, 0},
        {"wide image, aspect fill", {160, 80}, UIViewContentMode::ScaleAspectFill, 0},
        {"tall image, aspect fill", {60, 120}, UIViewContentMode::ScaleAspectFill, 0},
        {"square image, fill, bordered", {80, 80}, UIViewContentMode::ScaleToFill, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto avatar = UIImageView::create(UIImage::imageWithColor(UIColor::blackColor(), c.imageSize));
        avatar->setFrame(CGRectMake(100.5, 100, 64, 64));
        avatar->setContentMode(c.mode);
        avatar->layer()->setCornerRadius(32);
        avatar->layer()->setMasksToBounds(true);
        if (c.border > 0) {
            avatar->layer()->setBorderWidth(c.border);
            avatar->layer()->setBorderColor(UIColor::blackColor());
        }
        window->addSubview(avatar);
        window->makeKeyAndVisible();
        auto image = ScreenRenderer::renderWindows({window}, 2);
        avatar->removeFromSuperview();
        ASSERT_TRUE(image);
        // Over the circle's box (2x pixels): coverage, its centre and the pixels of partial coverage.
        double sum = 0, sumX = 0, sumY = 0;
        int partial = 0;
        for (int y = 196; y < 332; ++y)
            for (int x = 197; x < 333; ++x) {
                const double ink = (255 - pixel(*image, x, y)[0]) / 255.0;
                sum += ink;
                sumX += ink * (x + 0.5);
                sumY += ink * (y + 0.5);
                if (ink > 0.1 && ink < 0.9) ++partial;
            }
        ASSERT_GT(sum, 0);
        const double radius = 64;  // in pixels
        EXPECT_NEAR(sum, M_PI * radius * radius, 0.01 * M_PI * radius * radius);
        EXPECT_NEAR(sumX / sum, 2 * (100.5 + 32), 0.25);
        EXPECT_NEAR(sumY / sum, 2 * (100 + 32), 0.25);
        // An antialiased circle of radius 64 px has partly covered pixels all along its rim.
        EXPECT_GT(partial, 150);
    }
    window->setHidden(true);
}

// An avatar button smaller than its picture (a round clip with a border) shows the whole picture shrunk to
// it, not a cut from the picture's middle; a picture that fits is drawn at its own size, centred.
TEST(Rendering, AButtonShrinksAPictureLargerThanItself) {
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    // 84 pt: a blue field with a red square in its middle, 28 pt wide.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(84, 84), true, 2);
    auto context = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(context, UIColor::blueColor());
    CGContextFillRect(context, CGRectMake(0, 0, 84, 84));
    CGContextSetFillColorWithColor(context, UIColor::redColor());
    CGContextFillRect(context, CGRectMake(28, 28, 28, 28));
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto container = UIView::create(CGRectMake(0, 200, 375, 100));
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(14, 20, 36, 36));
    button->layer()->setCornerRadius(18);
    button->layer()->setBorderWidth(2.5);
    button->layer()->setBorderColor(UIColor::whiteColor());
    button->setClipsToBounds(true);
    button->setImage(picture, UIControlStateNormal);
    container->addSubview(button);
    window->addSubview(container);
    window->makeKeyAndVisible();
    auto render = [&] {
        button->layoutIfNeeded();
        return ScreenRenderer::renderWindows({window}, 2);
    };
    const std::array<int, 4> red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    auto image = render();
    // The button's middle (32, 238) is red; 9 pt from it, inside the circle, the blue field shows.
    EXPECT_EQ(pixel(*image, 64, 476), red);
    EXPECT_EQ(pixel(*image, 2 * (32 - 9), 476), blue);
    EXPECT_EQ(pixel(*image, 2 * (32 + 9), 476), blue);
    // A small picture is not blown up: a 10 pt one stays 10 pt wide.
    button->setImage(UIImage::imageWithColor(UIColor::redColor(), CGSizeMake(10, 10)), UIControlStateNormal);
    image = render();
    EXPECT_EQ(pixel(*image, 64, 476), red);
    EXPECT_EQ(pixel(*image, 2 * (32 - 9), 476), (std::array<int, 4>{255, 255, 255, 255}));
    window->setHidden(true);
}
