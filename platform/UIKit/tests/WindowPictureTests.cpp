// Where the desktop window draws the screen's picture and how its pixels map back to points, for any
// size the desktop gives the window: whole and centred, never cut or stuck in a corner.
#include <gtest/gtest.h>

#include "UIScreen.h"
#include "WindowFrontEnd.h"

TEST(WindowPicture, FitsWholeAndCentredInAnyWindowSize) {
    const CGSize points{375, 667};
    using Rect = WindowFrontEnd::PixelRect;
    const struct {
        int width, height;
        Rect picture;
    } cases[] = {
        {375, 667, {0, 0, 375, 667}},     // 1×
        {750, 1334, {0, 0, 750, 1334}},   // 2×
        {900, 1334, {75, 0, 750, 1334}},  // wider: bands left and right, picture centred
        {750, 1500, {0, 83, 750, 1334}},  // taller: bands above and below
        {600, 1000, {19, 0, 562, 1000}},  // smaller than 2×: scaled down whole, not cropped
        {200, 300, {15, 0, 169, 300}},    // below 1×
        {1, 1, {0, 0, 1, 1}},
        {0, 667, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(WindowFrontEnd::pictureRect(points, c.width, c.height), c.picture);
    }
}

TEST(WindowPicture, PixelsMapToThePointsDrawnThere) {
    const CGSize points = UIScreen::mainScreen().bounds().size;
    WindowFrontEnd frontEnd(2);
    // Before the desktop reports a size: the scale's picture from the corner.
    EXPECT_EQ(frontEnd.pointForPixel(100, 200).x, 50);
    EXPECT_EQ(frontEnd.pointForPixel(100, 200).y, 100);
    // A window left wider than 2×: the picture's left edge is point 0, its right edge the last point.
    frontEnd.setWindowSize(int(points.width) * 2 + 150, int(points.height) * 2);
    const auto picture = frontEnd.pictureRect();
    EXPECT_EQ(picture.x, 75);
    EXPECT_DOUBLE_EQ(frontEnd.pointForPixel(75, 0).x, 0);
    EXPECT_DOUBLE_EQ(frontEnd.pointForPixel(75 + picture.width, picture.height).x, points.width);
    EXPECT_DOUBLE_EQ(frontEnd.pointForPixel(75 + picture.width, picture.height).y, points.height);
}
