#include "WindowFrontEnd.h"

#ifndef QUILLON_HAVE_SDL2
#include "Log.h"

bool windowFrontEndAvailable() {
    return false;
}

int runWindowFrontEnd(std::shared_ptr<UIWindow>) {
    QLOG_ERROR("this build has no window front end (SDL2 was not found when it was configured)");
    return 2;
}
#endif
