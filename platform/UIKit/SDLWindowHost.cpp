// Host glue: the SDL2 desktop window front end.
#include <SDL.h>

#include <cstring>

#include "CALayer.h"
#include "Dispatch.h"
#include "Log.h"
#include "ScreenRenderer.h"
#include "UIImage.h"
#include "UIResponder.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WindowFrontEnd.h"

bool windowFrontEndAvailable() {
    return true;
}

namespace {

// Renders the screen into the texture (ARGB premultiplied; composited on white, so opaque).
void present(SDL_Renderer* renderer, SDL_Texture* texture) {
    auto image = ScreenRenderer::renderScreen();
    if (!image || !image->CGImage()) return;
    const auto& bitmap = *image->CGImage();
    SDL_UpdateTexture(texture, nullptr, bitmap.pixels().data(), bitmap.bytesPerRow());
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

double seconds() {
    return Clock::current().now();
}

}  // namespace

int runWindowFrontEnd(std::shared_ptr<UIWindow> window) {
    if (window) window->makeKeyAndVisible();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        QLOG_ERROR(std::string("window front end: SDL could not start: ") + SDL_GetError());
        return 1;
    }
    CGSize points = UIScreen::mainScreen().bounds().size;
    CGSize pixels = UIScreen::mainScreen().nativeBounds();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* sdlWindow = SDL_CreateWindow("Quillon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             int(points.width), int(points.height), SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdlWindow) {
        QLOG_ERROR(std::string("window front end: no window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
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
    std::shared_ptr<UIWindow> touched;  // the window a drag began in
    bool mouseDown = false;
    bool running = true;
    while (running) {
        SDL_Event event;
        bool got = SDL_WaitEventTimeout(&event, 16);
        while (got) {
            switch (event.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        CGPoint p{double(event.button.x), double(event.button.y)};
                        touched = UIWindow::windowForTouchAtPoint(p);
                        if (touched) touched->touchBegan(p, seconds(), event.button.clicks);
                        mouseDown = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown && touched)
                        touched->touchMoved({double(event.motion.x), double(event.motion.y)}, seconds());
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        if (touched)
                            touched->touchEnded({double(event.button.x), double(event.button.y)}, seconds());
                        touched.reset();
                        mouseDown = false;
                    }
                    break;
                case SDL_TEXTINPUT:
                    if (auto responder = UIResponder::currentFirstResponder())
                        responder->insertText(event.text.text);
                    break;
                case SDL_KEYDOWN:
                    if (auto responder = UIResponder::currentFirstResponder()) {
                        if (event.key.keysym.sym == SDLK_BACKSPACE)
                            responder->deleteBackward();
                        else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                            responder->insertText("\n");
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED) shown = 0;
                    break;
                default:
                    break;
            }
            got = SDL_PollEvent(&event);
        }
        RunLoop::main().runUntilIdle();
        if (CALayer::displayGeneration() != shown) {
            present(renderer, texture);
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
