// Host glue: the SDL2 desktop window front end.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "CALayer.h"
#include "Dispatch.h"
#include "Log.h"
#include "ScreenRenderer.h"
#include "UIApplication.h"
#include "UIImage.h"
#include "UIPasteboard.h"
#include "UIResponder.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WindowFrontEnd.h"
#include "WindowInputCommands.h"

// SDL2 and the many libraries it pulls in are opened when the window is first used, so that a headless run
// loads none of them (bench_startup: the app's time before main). Every SDL call below goes through this
// table; one that is missing leaves the whole table empty.
// clang-format off
#define QUILLON_SDL_CALLS(X) \
    X(SDL_CreateRenderer) \
    X(SDL_CreateTexture) \
    X(SDL_CreateWindow) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyWindow) \
    X(SDL_free) \
    X(SDL_GetClipboardText) \
    X(SDL_GetDisplayBounds) \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetError) \
    X(SDL_GetModState) \
    X(SDL_GetWindowBordersSize) \
    X(SDL_GetWindowDisplayIndex) \
    X(SDL_GetWindowPosition) \
    X(SDL_GetWindowSize) \
    X(SDL_HasClipboardText) \
    X(SDL_Init) \
    X(SDL_PollEvent) \
    X(SDL_Quit) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderPresent) \
    X(SDL_SetClipboardText) \
    X(SDL_SetHint) \
    X(SDL_SetRenderDrawColor) \
    X(SDL_SetWindowMinimumSize) \
    X(SDL_SetWindowPosition) \
    X(SDL_SetWindowSize) \
    X(SDL_StartTextInput) \
    X(SDL_StopTextInput) \
    X(SDL_UpdateTexture) \
    X(SDL_WaitEventTimeout)
// clang-format on

namespace {

struct SDLCalls {
#define QUILLON_SDL_MEMBER(name) decltype(&::name) name##_ = nullptr;
    QUILLON_SDL_CALLS(QUILLON_SDL_MEMBER)
#undef QUILLON_SDL_MEMBER
    bool loaded = false;
};

// The library stays open for the rest of the process once opened, as a linked one would.
const SDLCalls& sdl() {
    static const SDLCalls calls = [] {
        SDLCalls table;
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return table;
        bool complete = true;
#define QUILLON_SDL_RESOLVE(name)                                               \
    table.name##_ = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    complete = complete && table.name##_ != nullptr;
        QUILLON_SDL_CALLS(QUILLON_SDL_RESOLVE)
#undef QUILLON_SDL_RESOLVE
        if (!complete) return SDLCalls{};
        table.loaded = true;
        return table;
    }();
    return calls;
}

}  // namespace

// clang-format off
#define QUILLON_SDL_REDIRECT(name) sdl().name##_
#define SDL_CreateRenderer QUILLON_SDL_REDIRECT(SDL_CreateRenderer)
#define SDL_CreateTexture QUILLON_SDL_REDIRECT(SDL_CreateTexture)
#define SDL_CreateWindow QUILLON_SDL_REDIRECT(SDL_CreateWindow)
#define SDL_DestroyRenderer QUILLON_SDL_REDIRECT(SDL_DestroyRenderer)
#define SDL_DestroyTexture QUILLON_SDL_REDIRECT(SDL_DestroyTexture)
#define SDL_DestroyWindow QUILLON_SDL_REDIRECT(SDL_DestroyWindow)
#define SDL_free QUILLON_SDL_REDIRECT(SDL_free)
#define SDL_GetClipboardText QUILLON_SDL_REDIRECT(SDL_GetClipboardText)
#define SDL_GetDisplayBounds QUILLON_SDL_REDIRECT(SDL_GetDisplayBounds)
#define SDL_GetDisplayUsableBounds QUILLON_SDL_REDIRECT(SDL_GetDisplayUsableBounds)
#define SDL_GetError QUILLON_SDL_REDIRECT(SDL_GetError)
#define SDL_GetModState QUILLON_SDL_REDIRECT(SDL_GetModState)
#define SDL_GetWindowBordersSize QUILLON_SDL_REDIRECT(SDL_GetWindowBordersSize)
#define SDL_GetWindowDisplayIndex QUILLON_SDL_REDIRECT(SDL_GetWindowDisplayIndex)
#define SDL_GetWindowPosition QUILLON_SDL_REDIRECT(SDL_GetWindowPosition)
#define SDL_GetWindowSize QUILLON_SDL_REDIRECT(SDL_GetWindowSize)
#define SDL_HasClipboardText QUILLON_SDL_REDIRECT(SDL_HasClipboardText)
#define SDL_Init QUILLON_SDL_REDIRECT(SDL_Init)
#define SDL_PollEvent QUILLON_SDL_REDIRECT(SDL_PollEvent)
#define SDL_Quit QUILLON_SDL_REDIRECT(SDL_Quit)
#define SDL_RenderClear QUILLON_SDL_REDIRECT(SDL_RenderClear)
#define SDL_RenderCopy QUILLON_SDL_REDIRECT(SDL_RenderCopy)
#define SDL_RenderPresent QUILLON_SDL_REDIRECT(SDL_RenderPresent)
#define SDL_SetClipboardText QUILLON_SDL_REDIRECT(SDL_SetClipboardText)
#define SDL_SetHint QUILLON_SDL_REDIRECT(SDL_SetHint)
#define SDL_SetRenderDrawColor QUILLON_SDL_REDIRECT(SDL_SetRenderDrawColor)
#define SDL_SetWindowMinimumSize QUILLON_SDL_REDIRECT(SDL_SetWindowMinimumSize)
#define SDL_SetWindowPosition QUILLON_SDL_REDIRECT(SDL_SetWindowPosition)
#define SDL_SetWindowSize QUILLON_SDL_REDIRECT(SDL_SetWindowSize)
#define SDL_StartTextInput QUILLON_SDL_REDIRECT(SDL_StartTextInput)
#define SDL_StopTextInput QUILLON_SDL_REDIRECT(SDL_StopTextInput)
#define SDL_UpdateTexture QUILLON_SDL_REDIRECT(SDL_UpdateTexture)
#define SDL_WaitEventTimeout QUILLON_SDL_REDIRECT(SDL_WaitEventTimeout)
// clang-format on

bool windowFrontEndAvailable() {
    return true;
}

namespace {

CGSize screenPoints() {
    return UIScreen::mainScreen().bounds().size;
}

// Renders the screen into the texture (ARGB premultiplied; composited on white, so opaque) and shows it
// in `picture`, the part of the window the front end gives it.
void present(SDL_Renderer* renderer, SDL_Texture* texture, const WindowFrontEnd::PixelRect& picture) {
    auto image = ScreenRenderer::renderScreen();
    if (!image || !image->CGImage()) return;
    const auto& bitmap = *image->CGImage();
    SDL_UpdateTexture(texture, nullptr, bitmap.pixels().data(), bitmap.bytesPerRow());
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_Rect shown{picture.x, picture.y, picture.width, picture.height};
    SDL_RenderCopy(renderer, texture, nullptr, &shown);
    SDL_RenderPresent(renderer);
}

// The area a window may take on `display`: its usable bounds (without panels and docks) less the
// window's frame (`borders`: top, left, bottom, right; zero before the window is mapped or without a
// window manager). False when nothing is known of the display.
bool availableArea(int display, const std::array<int, 4>& borders, SDL_Rect& usable, CGSize& available) {
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0)
        return false;
    available = {CGFloat(usable.w - borders[1] - borders[3]), CGFloat(usable.h - borders[0] - borders[2])};
    return true;
}

// The area `window` may take on the display it is on now, its frame measured; false when nothing is known
// of the display.
bool currentArea(SDL_Window* window, std::array<int, 4>& borders, SDL_Rect& usable, CGSize& available) {
    if (SDL_GetWindowBordersSize(window, &borders[0], &borders[1], &borders[2], &borders[3]) != 0)
        borders = {};
    const int display = SDL_GetWindowDisplayIndex(window);
    return availableArea(display < 0 ? 0 : display, borders, usable, available);
}

// Sizes `window` to `scale` and centres it, frame included, within the usable area.
void placeWindow(SDL_Window* window, int scale, const CGSize& points, const SDL_Rect& usable,
                 const CGSize& available, const std::array<int, 4>& borders) {
    const int width = int(points.width) * scale, height = int(points.height) * scale;
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, usable.x + borders[1] + std::max(0, (int(available.width) - width) / 2),
                          usable.y + borders[0] + std::max(0, (int(available.height) - height) / 2));
}

// SDL's window as the front end's resize sees it: the area is measured on the display it is on now.
class SDLDesktopWindow : public WindowFrontEnd::DesktopWindow {
public:
    explicit SDLDesktopWindow(SDL_Window* window) : window_(window) {}
    WindowFrontEnd::PixelRect place() const override {
        WindowFrontEnd::PixelRect place;
        SDL_GetWindowPosition(window_, &place.x, &place.y);
        SDL_GetWindowSize(window_, &place.width, &place.height);
        return place;
    }
    void resize(int width, int height) override { SDL_SetWindowSize(window_, width, height); }
    void move(int x, int y) override { SDL_SetWindowPosition(window_, x, y); }
    std::optional<WindowFrontEnd::PixelRect> displayArea() const override {
        std::array<int, 4> borders{};
        SDL_Rect usable{};
        CGSize available{};
        if (!currentArea(window_, borders, usable, available)) return std::nullopt;
        return WindowFrontEnd::PixelRect{usable.x + borders[1], usable.y + borders[0], int(available.width),
                                         int(available.height)};
    }

private:
    SDL_Window* window_;
};

// The scale the window opens at on the primary display (see WindowFrontEnd::chooseScale), with a line
// when a requested one is lowered.
int openingScale(int requested, const CGSize& points, const SDL_Rect& usable, const CGSize& available) {
    const auto choice = WindowFrontEnd::chooseScale(requested, points, available);
    if (choice.reduced)
        QLOG_WARN("window front end: --scale " + std::to_string(requested) + " does not fit the display (" +
                  std::to_string(usable.w) + " x " + std::to_string(usable.h) + " pixels usable); drawn at " +
                  std::to_string(choice.scale) + "x instead");
    return choice.scale;
}

double seconds() {
    return Clock::current().now();
}

std::string systemClipboardText() {
    if (!sdl().loaded || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

// The editing key an SDL key stands for (Ctrl+A: select all), if any.
std::optional<WindowInputCommands::EditingKey> editingKeyFor(SDL_Keycode key, Uint16 modifiers) {
    using Key = WindowInputCommands::EditingKey;
    switch (key) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_a:
            if (modifiers & KMOD_CTRL) return Key::SelectAll;
            return std::nullopt;
        case SDLK_c:
            if (modifiers & KMOD_CTRL) return Key::Copy;
            return std::nullopt;
        case SDLK_x:
            if (modifiers & KMOD_CTRL) return Key::Cut;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

void WindowFrontEnd::paste() {
    std::string text = clipboardReader_ ? clipboardReader_() : systemClipboardText();
    if (text.empty()) text = UIPasteboard::generalPasteboard().string().value_or("");
    WindowInputCommands::paste(text);
}

bool WindowFrontEnd::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer_ = pointForPixel(event.button.x, event.button.y);
                touched_ = UIWindow::windowForTouchAtPoint(pointer_);
                if (touched_) touched_->touchBegan(pointer_, seconds(), event.button.clicks);
                mouseDown_ = true;
            }
            break;
        case SDL_MOUSEMOTION:
            pointer_ = pointForPixel(event.motion.x, event.motion.y);
            if (mouseDown_ && touched_) touched_->touchMoved(pointer_, seconds());
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer_ = pointForPixel(event.button.x, event.button.y);
                if (touched_) touched_->touchEnded(pointer_, seconds());
                touched_.reset();
                mouseDown_ = false;
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Not while a finger is down: the drag owns the content then.
            if (mouseDown_) break;
            pointer_ = pointForPixel(event.wheel.mouseX, event.wheel.mouseY);
            const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // The wheel turned away from the person shows what is above: the content moves down.
            double dx = flip * event.wheel.preciseX * WindowInputCommands::kWheelNotch;
            double dy = -flip * event.wheel.preciseY * WindowInputCommands::kWheelNotch;
            // Shift turns a plain wheel sideways, as desktop programs do.
            if (sdl().loaded && (SDL_GetModState() & KMOD_SHIFT) && dx == 0) std::swap(dx, dy);
            WindowInputCommands::scrollWheel(pointer_, dx, dy);
            break;
        }
        case SDL_TEXTINPUT:
            WindowInputCommands::typeText(event.text.text);
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const Uint16 modifiers = event.key.keysym.mod;
            if (key == SDLK_ESCAPE) {
                WindowInputCommands::goBack();
            } else if (key == SDLK_TAB) {
                WindowInputCommands::moveFocus((modifiers & KMOD_SHIFT) != 0);
            } else if (key == SDLK_v && (modifiers & KMOD_CTRL)) {
                paste();
            } else if (auto editing = editingKeyFor(key, modifiers)) {
                WindowInputCommands::pressEditingKey(*editing, (modifiers & KMOD_SHIFT) != 0);
            } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                WindowInputCommands::typeText("\n");
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    windowResized(event.window.data1, event.window.data2);
                    break;
                // A window put away (minimized, or unmapped where no window manager minimizes) is an app
                // sent to the background; brought back, it returns to the foreground, so that what the app
                // does then (refreshing its screens, reconnecting its message link) happens on the desktop
                // too. Focus alone changes nothing: a window beside another is still in use.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    UIApplication::sharedApplication().enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    UIApplication::sharedApplication().enterForeground();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

int runWindowFrontEnd(std::shared_ptr<UIWindow> window, int scale) {
    if (window) window->makeKeyAndVisible();
    if (!sdl().loaded) {
        const char* why = dlerror();
        QLOG_ERROR(std::string("window front end: SDL2 could not be loaded: ") +
                   (why ? why : "a call is missing"));
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        QLOG_ERROR(std::string("window front end: SDL could not start: ") + SDL_GetError());
        return 1;
    }
    const CGSize points = screenPoints();
    const CGSize pixels = UIScreen::mainScreen().nativeBounds();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Rect usable{};
    CGSize available{};
    std::array<int, 4> borders{};
    bool known = availableArea(0, borders, usable, available);
    const int opening = known ? openingScale(scale, points, usable, available) : std::max(1, scale);
    SDL_Window* sdlWindow = SDL_CreateWindow("Quillon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             int(points.width) * opening, int(points.height) * opening,
                                             SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!sdlWindow) {
        QLOG_ERROR(std::string("window front end: no window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    WindowFrontEnd frontEnd(opening);
    if (known) {
        // With a window manager the frame is known once the window is up: the window and its frame
        // together stay on the display (a smaller scale when the frame leaves no room).
        currentArea(sdlWindow, borders, usable, available);
        frontEnd.setScale(std::min(opening, WindowFrontEnd::chooseScale(0, points, available).scale));
        frontEnd.setDisplayArea(available);
        placeWindow(sdlWindow, frontEnd.scale(), points, usable, available, borders);
    }
    SDL_SetWindowMinimumSize(sdlWindow, int(points.width), int(points.height));
    SDL_Renderer* renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     int(pixels.width), int(pixels.height))
                 : nullptr;
    if (!renderer || !texture) {
        QLOG_ERROR(std::string("window front end: no renderer: ") + SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(sdlWindow);
        SDL_Quit();
        return 1;
    }
    SDL_StartTextInput();
    std::uint64_t shown = 0;
    int shownScale = frontEnd.scale();
    SDLDesktopWindow desktop(sdlWindow);
    // What the app copies goes to the desktop's clipboard too, so it can be pasted elsewhere.
    long copied = UIPasteboard::generalPasteboard().changeCount();
    bool running = true;
    while (running) {
        SDL_Event event;
        bool got = SDL_WaitEventTimeout(&event, 16);
        while (got && running) {
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) shown = 0;
            // A resize snaps within the display the window is on now (it may have been moved to another).
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                known = currentArea(sdlWindow, borders, usable, available);
                frontEnd.setDisplayArea(known ? std::optional(available) : std::nullopt);
            }
            running = frontEnd.handleEvent(event);
            got = running && SDL_PollEvent(&event);
        }
        RunLoop::main().runUntilIdle();
        WindowInputCommands::returnFocusFromClosedOverlays();
        // A resize snaps to the nearest whole scale, also when that is the scale already shown (a window
        // dragged a little larger or smaller), and the window is kept on the display; the picture is
        // fitted into whatever size the window then has.
        if (frontEnd.fitDesktopWindow(desktop)) shown = 0;
        if (frontEnd.scale() != shownScale) {
            shownScale = frontEnd.scale();
            shown = 0;
        }
        if (auto& pasteboard = UIPasteboard::generalPasteboard(); pasteboard.changeCount() != copied) {
            copied = pasteboard.changeCount();
            if (pasteboard.string()) SDL_SetClipboardText(pasteboard.string()->c_str());
        }
        if (CALayer::displayGeneration() != shown) {
            present(renderer, texture, frontEnd.pictureRect());
            // Laying out during the render may mark the display again; what was drawn is current.
            shown = CALayer::displayGeneration();
        }
    }
    SDL_StopTextInput();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
    return 0;
}
