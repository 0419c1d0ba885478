#pragma once
// A key window of the screen's size on the manual clock, with a screen driver, for the widget tests.
#include "AppTest.h"
#include "ScreenDriver.h"
#include "UIScreen.h"
#include "UIWindow.h"

class WindowTest : public AppTest {
protected:
    WindowTest() : AppTest({.manualClock = true, .keyWindow = true}) {}
};
