#include "WindowFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "UIScreen.h"

void WindowFrontEnd::setScale(int scale) {
    scale_ = std::clamp(scale, 1, kMaximumScale);
}

int WindowFrontEnd::scaleForWindowSize(int width, int height) {
    const CGSize points = UIScreen::mainScreen().bounds().size;
    const double fit = std::min(width / points.width, height / points.height);
    return std::clamp(int(std::lround(fit)), 1, kMaximumScale);
}

WindowFrontEnd::ScaleChoice WindowFrontEnd::chooseScale(int requested, const CGSize& points,
                                                        const CGSize& available) {
    int fits = 1;
    if (points.width > 0 && points.height > 0)
        fits = int(std::floor(std::min(available.width / points.width, available.height / points.height)));
    fits = std::clamp(fits, 1, kMaximumScale);
    if (requested <= 0) return {fits, false};
    requested = std::clamp(requested, 1, kMaximumScale);
    if (requested <= fits) return {requested, false};
    return {fits, true};
}

CGPoint WindowFrontEnd::pointForPixel(double x, double y) const {
    return {x / scale_, y / scale_};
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
