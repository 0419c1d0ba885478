#pragma once
// The desktop window front end: shows the app's visible windows in a desktop window (SDL2) of 375 x 667
// points drawn at a whole scale (the largest whose window fits the display's usable area; `--scale N`,
// reduced to what fits; or resizing the window, which snaps to whole steps that fit too), kept wholly on
// screen, the mouse acting as a finger, the wheel scrolling the scroll view under the pointer and the
// keyboard typing into the first responder (Escape cancels the overlay on top or else goes back, Tab and
// Shift+Tab move between text fields, Ctrl+V pastes, the arrows, Home, End, Delete and Ctrl+A edit),
// redrawing whenever the tree changes, sending the app to the background while the window is minimized (or
// unmapped) and back to the foreground when it is restored, and running the main run loop until the
// window is closed. What the wheel and the keys do is WindowInputCommands; this class turns SDL's events
// into it, with window pixels mapped back to points.
//
// Threading: call on the main thread; it runs the main run loop itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "CGGeometry.h"

class UIWindow;
union SDL_Event;

// True when this build has the SDL2 front end.
bool windowFrontEndAvailable();
// Runs until the desktop window closes (0) or fails to open (non-zero, logged). `window`, when given,
// is made key and visible first. `scale` (1 … kMaximumScale) multiplies the window's size; 0 chooses
// the largest that fits the display. A scale too large for the display is reduced, with a line saying so.
int runWindowFrontEnd(std::shared_ptr<UIWindow> window, int scale = 0);

class WindowFrontEnd {
public:
    static constexpr int kMaximumScale = 4;

    explicit WindowFrontEnd(int scale = 1) { setScale(scale); }
    int scale() const { return scale_; }
    void setScale(int scale);
    // The scale a window resized by hand to `width` x `height` pixels snaps to: the nearest whole scale,
    // lowered to the largest whose window fits `available` (chooseScale), so that a snap never grows the
    // window past the display. Without a known area, the nearest.
    static int snapScale(int width, int height, const CGSize& points, const std::optional<CGSize>& available);
    // The display area a resize may snap within (the usable bounds less the window's frame), as the host
    // last measured it; none while unknown.
    void setDisplayArea(std::optional<CGSize> available) { displayArea_ = available; }

    // The scale the window opens at, for a screen of `points` and a display area of `available` pixels
    // (the display's usable bounds less the window's frame): `requested` when a window of that scale
    // fits, else the largest whole scale that does (1 when even 1× does not); with no scale requested
    // (0), the largest that fits up to kMaximumScale. `reduced` tells that a requested scale was lowered.
    struct ScaleChoice {
        int scale = 1;
        bool reduced = false;
    };
    static ScaleChoice chooseScale(int requested, const CGSize& points, const CGSize& available);
    // Where the picture of the screen (`points` in size) goes in a window of `width` x `height` pixels:
    // as large as fits whole, centred, so that a window the desktop did not let snap to a whole scale
    // shows the whole picture in its middle rather than cut or stuck in a corner.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const PixelRect&) const = default;
    };
    static PixelRect pictureRect(const CGSize& points, int width, int height);
    // Where a window (its inside, in display pixels) goes to lie within `area` (the usable bounds less the
    // frame), moved as little as possible: a snap may have grown it past the display's edge from where it
    // stood. One larger than the area keeps to the area's top and left.
    static PixelRect keptWithin(const PixelRect& window, const PixelRect& area);
    // The window's size in pixels as the desktop last reported it (the scale's size until it does).
    void setWindowSize(int width, int height);
    // The desktop resized the window by hand: takes its size and snaps the scale (snapScale) within the
    // display area last measured. fitDesktopWindow then brings the window to that scale.
    void windowResized(int width, int height);

    // The desktop window the picture is shown in, as far as a resize needs it: SDL's window, or a stand-in
    // in tests. Places are of the window's inside, in display pixels.
    class DesktopWindow {
    public:
        virtual ~DesktopWindow() = default;
        virtual PixelRect place() const = 0;
        // Requests to the desktop, which may carry them out later (a window manager does).
        virtual void resize(int width, int height) = 0;
        virtual void move(int x, int y) = 0;
        // The area the window may take on the display it is on now (its usable bounds less the window's
        // frame); none while nothing is known of the display.
        virtual std::optional<PixelRect> displayArea() const = 0;
    };
    // After a resize by hand: asks for the snapped scale's size when the window has another (once per size
    // the desktop reports in a row, since a tiling desktop may keep its own), then moves the window, at
    // the snapped size, to lie within the display area as little moved as it can be, as start-up places
    // it. The place is worked out from the size asked for, not the one the desktop still reports, and
    // also when the window was resized to a whole scale already. True when it asked for anything.
    bool fitDesktopWindow(DesktopWindow& window);
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    // The picture's place in the window as it is now.
    PixelRect pictureRect() const;
    // The point on the screen under window pixel (x, y).
    CGPoint pointForPixel(double x, double y) const;

    // Acts on one event; false once the window is to close.
    bool handleEvent(const SDL_Event& event);

    // Where the system clipboard's text comes from (SDL's clipboard by default); tests give their own.
    // Ctrl+V takes it, or the app's pasteboard when the system one is empty.
    void setClipboardReader(std::string (*reader)()) { clipboardReader_ = reader; }

private:
    void paste();

    int scale_ = 1;
    int windowWidth_ = 0, windowHeight_ = 0;  // 0: the scale's size
    bool resized_ = false;                    // by hand, since the window was last fitted
    std::pair<int, int> snapTried_{0, 0};     // the reported size a snap was last asked for
    std::optional<CGSize> displayArea_;
    CGPoint pointer_{};                  // the mouse, in points
    std::shared_ptr<UIWindow> touched_;  // the window a drag began in
    bool mouseDown_ = false;
    std::string (*clipboardReader_)() = nullptr;
};
