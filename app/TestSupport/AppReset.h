#pragma once
// AppReset: puts every app-wide object a test can touch back to its state at process start — the
// application (not launched, no scheduled notifications), the start-up coordinator and its windows, the
// app context's flags, the splash's once-a-run check, the account database (no class bound, no file open),
// the session centre (no account, settings or delegate), the message link's observers (which hold the
// ended launch's delegate, and through it its screens), the outside-client stand-ins and the reported
// version — with what the launch hands the lower layers in place, and hides every window, so nothing of
// one test catches the next one's taps and no screen of an ended launch still observes. The environment
// values stay: a test may relaunch the app against the same service.
//
// Threading: main thread only, with no work of the app in flight.

class AppReset {
public:
    static void resetApp();
};
