/*
 * Fits a desktop window around the app's screen: it picks a whole-number scale, places the picture
 * in the window and maps window pixels back to screen points. A resize goes in two steps:
 * windowResized records the size and picks the scale at once, then fitDesktopWindow asks the
 * desktop window to take the matching size and stay inside the display area. The static helpers
 * only compute; the remembered size, scale and last snapped size link the two steps. Without SDL2,
 * stubs stand in for the event loop.
 */
#include "WindowFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "UIScreen.h"

void WindowFrontEnd::setScale(int scale) {
    scale_ = std::clamp(scale, 1, kMaximumScale);
}

int WindowFrontEnd::snapScale(int width, int height, const CGSize& points,
                              const std::optional<CGSize>& available) {
    if (points.width <= 0 || points.height <= 0) return 1;
    // For 400 x 800 points, a 700 x 1300 window gives 1.75 and 1.625; the smaller rounds to 2. A
    // 1000 x 1000 display area then lowers it to 1, as only that fits.
    const double fit = std::min(width / points.width, height / points.height);
    const int nearest = std::clamp(int(std::lround(fit)), 1, kMaximumScale);
    return available ? std::min(nearest, chooseScale(0, points, *available).scale) : nearest;
}

WindowFrontEnd::ScaleChoice WindowFrontEnd::chooseScale(int requested, const CGSize& points,
                                                        const CGSize& available) {
    // Stays 1 even when the area is smaller than the screen at scale 1. A requested scale of 0 or
    // less means the largest that fits.
    int fits = 1;
    if (points.width > 0 && points.height > 0)
        fits = int(std::floor(std::min(available.width / points.width, available.height / points.height)));
    fits = std::clamp(fits, 1, kMaximumScale);
    if (requested <= 0) return {fits, false};
    requested = std::clamp(requested, 1, kMaximumScale);
    if (requested <= fits) return {requested, false};
    // The flag reports a request lowered to fit the area; lowering it to kMaximumScale alone does
    // not set it.
    return {fits, true};
}

WindowFrontEnd::PixelRect WindowFrontEnd::pictureRect(const CGSize& points, int width, int height) {
    if (points.width <= 0 || points.height <= 0 || width <= 0 || height <= 0) return {};
    const double fit = std::min(width / points.width, height / points.height);
    // A whole scale when the window is one (the usual case after a snap), so pixels stay sharp.
    const double whole = std::floor(fit + 1e-9);
    const double used = std::fabs(fit - whole) < 1e-9 ? whole : fit;
    const int w = std::clamp(int(std::lround(points.width * used)), 1, width);
    const int h = std::clamp(int(std::lround(points.height * used)), 1, height);
    // Centred, with equal margins: 400 x 800 points in a 1000 x 800 window fill 400 x 800 at x
    // 300.
    return {(width - w) / 2, (height - h) / 2, w, h};
}

WindowFrontEnd::PixelRect WindowFrontEnd::keptWithin(const PixelRect& window, const PixelRect& area) {
    PixelRect kept = window;
    // The area's left and top edges win when the window is larger than the area: width 1200 at x
    // 50 in an area from 0 to 1000 ends at x 0.
    kept.x = std::max(area.x, std::min(window.x, area.x + area.width - window.width));
    kept.y = std::max(area.y, std::min(window.y, area.y + area.height - window.height));
    return kept;
}

void WindowFrontEnd::setWindowSize(int width, int height) {
    windowWidth_ = std::max(0, width);
    windowHeight_ = std::max(0, height);
}

void WindowFrontEnd::windowResized(int width, int height) {
    setWindowSize(width, height);
    setScale(snapScale(width, height, UIScreen::mainScreen().bounds().size, displayArea_));
    resized_ = true;
    // Another size than the one last snapped from: a new resize by hand, which snaps again.
    if (std::pair{windowWidth_, windowHeight_} != snapTried_) snapTried_ = {0, 0};
}

bool WindowFrontEnd::fitDesktopWindow(DesktopWindow& window) {
    if (!resized_) return false;
    // Cleared first, so each reported resize is handled once.
    resized_ = false;
    const CGSize points = UIScreen::mainScreen().bounds().size;
    const int width = int(points.width) * scale_, height = int(points.height) * scale_;
    const std::pair reported{windowWidth_, windowHeight_};
    bool asked = false;
    // A size already snapped from is not tried again; otherwise a desktop that refuses the size
    // would be asked over and over.
    if (reported.first > 0 && reported != std::pair{width, height} && reported != snapTried_) {
        snapTried_ = reported;
        window.resize(width, height);
        // Reads back what the desktop granted, which may differ from the size asked for.
        const PixelRect now = window.place();
        setWindowSize(now.width, now.height);
        asked = true;
    }
    if (const auto area = window.displayArea()) {
        const PixelRect at = window.place();
        const PixelRect kept = keptWithin({at.x, at.y, width, height}, *area);
        if (kept.x != at.x || kept.y != at.y) {
            window.move(kept.x, kept.y);
            asked = true;
        }
    }
    return asked;
}

WindowFrontEnd::PixelRect WindowFrontEnd::pictureRect() const {
    const CGSize points = UIScreen::mainScreen().bounds().size;
    // Before a window size is known, the picture is taken to start at the origin at the current
    // scale.
    if (windowWidth_ <= 0 || windowHeight_ <= 0)
        return {0, 0, int(points.width) * scale_, int(points.height) * scale_};
    return pictureRect(points, windowWidth_, windowHeight_);
}

CGPoint WindowFrontEnd::pointForPixel(double x, double y) const {
    const CGSize points = UIScreen::mainScreen().bounds().size;
    const PixelRect picture = pictureRect();
    if (picture.width <= 0 || picture.height <= 0) return {x / scale_, y / scale_};
    // With a 400-point screen drawn 400 pixels wide at x 300, pixel 500 is point 200. Pixels in
    // the margins give points outside the screen, negative on the left and top.
    return {(x - picture.x) * points.width / picture.width, (y - picture.y) * points.height / picture.height};
}

#ifndef QUILLON_HAVE_SDL2
#include "Log.h"

bool windowFrontEndAvailable() {
    return false;
}

int runWindowFrontEnd(std::shared_ptr<UIWindow>, int) {
    QLOG_ERROR("this build has no window front end (SDL2 was not found when it was configured)");
    return 2;
}

bool WindowFrontEnd::handleEvent(const SDL_Event&) {
    return true;
}

void WindowFrontEnd::paste() {}
#endif
