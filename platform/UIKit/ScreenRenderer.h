#pragma once
// Renders what the screen shows: every visible window, lowest level first, laid out first, into an
// image of the screen's pixel size (750 x 1334 at scale 2) on a white background; or one view's tree.
// Headless front ends and tests take screenshots with it; the window front end draws with it.
//
// Threading: main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"

class UIImage;
class UIView;
class UIWindow;

namespace ScreenRenderer {
std::shared_ptr<UIImage> renderScreen(CGFloat scale = 0);
std::shared_ptr<UIImage> renderWindows(const std::vector<std::shared_ptr<UIWindow>>& windows,
                                       CGFloat scale = 0);
// The view's tree in its own bounds (not clipped by its ancestors).
std::shared_ptr<UIImage> snapshotView(const std::shared_ptr<UIView>& view, CGFloat scale = 0);
// Writes the screen as PNG; false (logged) when the file cannot be written.
bool writeScreenshotPNG(const std::string& path);

// What rendering left out because it could not change a pixel, counted since the program started:
// layers wholly outside the clip that draw nothing beyond their bounds, and backgrounds of the screen
// bitmap's own white pre-fill painted before anything else has drawn (a window's white background).
struct Skips {
    std::uint64_t layersOutsideClip = 0;
    std::uint64_t backgroundsOverPreFill = 0;
};
Skips skips();
}  // namespace ScreenRenderer
