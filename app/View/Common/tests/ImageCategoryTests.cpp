// The image category, checked pixel by pixel: solid colours, tinting that keeps transparency, cutting,
// fitting and filling, the upright capped photo and joined images.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "UIGraphics.h"
#include "UIImage+Ext.h"

namespace {

using RGBA = std::array<int, 4>;

// A bitmap of w × h pixels: the top `split` rows (or the left `split` columns) in one colour, the rest
// in the other (a null colour leaves it transparent); wrapped at `scale` with `orientation`.
std::shared_ptr<UIImage> twoToned(int w, int h, bool vertical, int split, std::shared_ptr<UIColor> first,
                                  std::shared_ptr<UIColor> second, CGFloat scale = 1,
                                  UIImageOrientation orientation = UIImageOrientation::Up) {
    // Scale 1 makes one point one pixel, so w and h are exact bitmap sizes. The context is not
    // opaque, so a part without a colour stays fully transparent.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(w, h), false, 1);
    auto c = UIGraphicsGetCurrentContext();
    CGRect a = vertical ? CGRectMake(0, 0, w, split) : CGRectMake(0, 0, split, h);
    CGRect b = vertical ? CGRectMake(0, split, w, h - split) : CGRectMake(split, 0, w - split, h);
    if (first) {
        CGContextSetFillColorWithColor(c, first);
        CGContextFillRect(c, a);
    }
    if (second) {
        CGContextSetFillColorWithColor(c, second);
        CGContextFillRect(c, b);
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    // Pairs with the begin call above; a context left open would remain the current one for later
    // drawing.
    UIGraphicsEndImageContext();
    // The bitmap is wrapped again so that scale and orientation are mere labels: the pixels are
    // not resized or turned. This is how a camera photo arrives that still has to be turned
    // upright.
    return std::make_shared<UIImage>(image->CGImage(), scale, orientation);
}

std::shared_ptr<UIImage> solid(int w, int h, std::shared_ptr<UIColor> color) {
    // The first part takes all h rows, so nothing is left for the second colour.
    return twoToned(w, h, true, h, std::move(color), nullptr);
}

// Coordinates are bitmap pixels counted from the top left, not points: an image of 10 points at
// scale 2 has pixels 0 to 19. The orientation is not applied.
RGBA pixel(const std::shared_ptr<UIImage>& image, int x, int y) {
    std::uint8_t rgba[4];
    image->CGImage()->pixelAt(x, y, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void expectNear(RGBA actual, RGBA expected, const std::string& what) {
    // A tolerance of 3 in 255 absorbs rounding in blending: half black over white is 127.5, and
    // both 127 and 128 pass.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 3) << what << " component " << i;
}

const auto kRed = UIColor::colorWithRGB(255, 0, 0);
const auto kGreen = UIColor::colorWithRGB(0, 255, 0);
const auto kBlue = UIColor::colorWithRGB(0, 0, 255);
const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};

struct PixelCase {
    std::string name;
    std::function<std::shared_ptr<UIImage>()> make;
    // The expected bitmap size in pixels, which is twice the size in points for results drawn at
    // the screen scale of 2.
    CGSize pixels;
    std::vector<std::pair<CGPoint, RGBA>> checks;
};

TEST(ImageCategory, PixelChecks) {
    auto halfRed = twoToned(20, 10, false, 10, kRed, nullptr);  // left half red, right half transparent
    auto redGreen = twoToned(200, 100, false, 100, kRed, kGreen);
    // The numbers for redGreen, whose colours meet at x = 100: a cut starting at 90 has the border
    // at its own x = 10. Fitting 200 × 100 into 100 × 100 halves it to 100 × 50, so rows 25 to 75
    // are filled and those above and below stay clear. Filling keeps the full height and drops 50
    // columns on each side, which puts the border at x = 50.
    const std::vector<PixelCase> cases = {
        {"solid 1x1 at screen scale",
         [] { return imageWithColor(kBlue, CGSizeMake(1, 1)); },
         {2, 2},
         {{{0, 0}, blue}, {{1, 1}, blue}}},
        {"circle keeps its corners clear",
         [] { return circleImageWithColor(kRed, CGSizeMake(10, 10)); },
         {20, 20},
         {{{0, 0}, clear}, {{19, 19}, clear}, {{10, 10}, red}}},
        {"tint fills the shape and keeps alpha",
         [&] { return imageWithTintColor(halfRed, kBlue); },
         {40, 20},
         {{{5, 10}, blue}, {{35, 10}, clear}}},
        {"multiply tint keeps alpha",
         [&] { return imageWithTintColor(halfRed, kGreen, kCGBlendModeMultiply); },
         {40, 20},
         {{{35, 10}, clear}}},
        {"hex tint",
         [&] { return imageWithTintColorHexString(halfRed, "0000FFFF"); },
         {40, 20},
         {{{5, 10}, blue}}},
        {"cut in pixels",
         [&] { return subImageWithRect(redGreen, CGRectMake(90, 0, 20, 50)); },
         {20, 50},
         {{{5, 5}, red}, {{15, 5}, green}}},
        {"cut clipped to the bitmap",
         [&] { return subImageWithRect(redGreen, CGRectMake(190, 90, 50, 50)); },
         {10, 10},
         {{{5, 5}, green}}},
        {"fit into a square leaves margins clear",
         [&] { return scaleToSize(redGreen, CGSizeMake(100, 100)); },
         {100, 100},
         {{{50, 10}, clear}, {{25, 50}, red}, {{75, 50}, green}, {{50, 90}, clear}}},
        {"fill a square cuts both sides",
         [&] { return imageFillSize(redGreen, CGSizeMake(100, 100)); },
         {100, 100},
         {{{10, 50}, red}, {{90, 50}, green}, {{45, 2}, red}}},
        {"upright photo keeps size under the cap",
         [] { return scaleAndRotateImage(twoToned(640, 480, true, 240, kRed, kGreen)); },
         {640, 480},
         {{{320, 100}, red}, {{320, 400}, green}}},
        {"portrait photo turned upright and capped at 960",
         [] {
             // Turned upright, 1632 × 1224 becomes 1224 × 1632. Capping the longer side at 960
             // scales by 960 / 1632, and 1224 then becomes 720.
             return scaleAndRotateImage(
                 twoToned(1632, 1224, true, 612, kRed, kGreen, 1, UIImageOrientation::Right));
         },
         {720, 960},
         // Shown turned a quarter clockwise: the bitmap's top (red) becomes the right side.
         {{{700, 480}, red}, {{20, 480}, green}}},
        {"centred on a canvas without enlarging",
         [] { return imageWithAroundColor(solid(50, 50, kRed), kBlue, CGSizeMake(100, 80)); },
         {200, 160},
         {{{10, 10}, blue}, {{100, 80}, red}, {{45, 25}, blue}, {{55, 35}, red}}},
        {"larger image shrunk onto the canvas",
         [] { return imageWithAroundColor(solid(200, 100, kRed), kBlue, CGSizeMake(100, 80)); },
         {200, 160},
         {{{100, 20}, blue}, {{100, 40}, red}, {{100, 125}, red}, {{100, 135}, blue}}},
        {"joined top to bottom",
         [] {
             // The width is that of the widest image, 120; the height is 50 + 40 + 30 plus two
             // gaps of 10, 140 in all. Narrower images are centred, so the first covers x = 10 to
             // 110 and the point at x = 5 shows the background. The images start at rows 0, 60 and
             // 110.
             return imagePieceTogetherWithImageArr(
                 {solid(100, 50, kRed), solid(80, 40, kGreen), solid(120, 30, kRed)}, 10, kBlue);
         },
         {120, 140},
         {{{60, 25}, red},
          {{5, 25}, blue},
          {{60, 55}, blue},
          {{60, 80}, green},
          {{60, 105}, blue},
          {{60, 125}, red},
          {{2, 125}, red}}},
        {"overlay darkens",
         [] { return addMaskWithColor(solid(10, 10, UIColor::whiteColor()), UIColor::blackColor(), 0.5); },
         {20, 20},
         {{{10, 10}, {128, 128, 128, 255}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = c.make();
        // The two assertions stop the whole test, remaining cases included, because the lines
        // after them dereference the image and its bitmap.
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->CGImage());
        EXPECT_EQ(image->CGImage()->width(), c.pixels.width);
        EXPECT_EQ(image->CGImage()->height(), c.pixels.height);
        // A result must have its pixels already upright, as pixel reads the bitmap without regard
        // to orientation.
        EXPECT_EQ(image->imageOrientation(), UIImageOrientation::Up);
        for (const auto& [point, expected] : c.checks)
            expectNear(pixel(image, int(point.x), int(point.y)), expected,
                       c.name + " at " + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)));
    }
}

TEST(ImageCategory, EdgesOfCuttingAndJoining) {
    auto image = solid(10, 10, kRed);
    // A rectangle wholly outside the bitmap gives null, unlike one that overlaps it, which is
    // clipped.
    EXPECT_EQ(subImageWithRect(image, CGRectMake(20, 20, 5, 5)), nullptr);
    EXPECT_EQ(imagePieceTogetherWithImageArr({}, 10, kBlue), nullptr);
    // Compares pointers: a single image comes back as the same object, without being redrawn.
    EXPECT_EQ(imagePieceTogetherWithImageArr({image}, 10, kBlue), image);
    // The size is in points, so it stays 1 × 1 although the bitmap has 2 × 2 pixels.
    EXPECT_EQ(imageWithColor(kRed, CGSizeMake(1, 1))->size(), CGSizeMake(1, 1));
}

TEST(ImageCategory, HexColoursReadAsOneNumber) {
    // Eight digits are read as red, green, blue and alpha: EE is 238, 6B is 107, 52 is 82 and FF
    // is opaque.
    auto accent = colorFromHexColorString("EE6B52FF");
    EXPECT_NEAR(accent->red() * 255, 238, 0.01);
    EXPECT_NEAR(accent->green() * 255, 107, 0.01);
    EXPECT_NEAR(accent->blue() * 255, 82, 0.01);
    EXPECT_NEAR(accent->alpha(), 1, 0.001);
    // Six digits are the number 00EE6B52, so every part moves one place: red is 0, green 238, blue
    // 107 and alpha 82. Callers have to write the alpha digits to get the colour they mean.
    auto six = colorFromHexColorString("EE6B52");
    EXPECT_NEAR(six->red(), 0, 0.001);
    EXPECT_NEAR(six->green() * 255, 238, 0.01);
    EXPECT_NEAR(six->alpha() * 255, 82, 0.01);
    // A leading # is not skipped; the result is fully transparent.
    EXPECT_NEAR(colorFromHexColorString("#EE6B52FF")->alpha(), 0, 0.001);
}

TEST(ImageCategory, ThumbnailCropPlans) {
    struct Case {
        double w, h;
        std::vector<double> plan;
    };
    // The length of the list varies: four numbers, two or none, so a caller must check it before
    // reading. The values are compared exactly, without a tolerance.
    const Case cases[] = {
        {270, 135, {135, 68, 128, 120}}, {130, 125, {}}, {64, 60, {128, 120}}, {135, 135, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(calculateCropSizeWithImageW(c.w, c.h), c.plan);
    }
}

}  // namespace
