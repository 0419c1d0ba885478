#pragma once
// The desktop window front end: shows the app's visible windows in a 375 x 667 desktop window (SDL2),
// the mouse acting as a finger and the keyboard typing into the first responder, redrawing whenever
// the tree changes, and running the main run loop until the window is closed.
//
// Threading: call on the main thread; it runs the main run loop itself.
#include <memory>

class UIWindow;

// True when this build has the SDL2 front end.
bool windowFrontEndAvailable();
// Runs until the desktop window closes (0) or fails to open (non-zero, logged). `window`, when given,
// is made key and visible first.
int runWindowFrontEnd(std::shared_ptr<UIWindow> window);
