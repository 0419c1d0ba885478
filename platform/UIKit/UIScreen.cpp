/*
 * Builds the single screen on first use and returns that instance.
 */
#include "UIScreen.h"

UIScreen& UIScreen::mainScreen() {
    static UIScreen screen;
    return screen;
}
