#pragma once
// A key window of the screen's size on the manual clock, with a screen driver, for the widget tests.
#include <gtest/gtest.h>

#include <memory>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIScreen.h"
#include "UIWindow.h"

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        driver_.settle();
    }
    void TearDown() override {
        // Alerts and menus bring their own windows: none may outlive the test and catch the next one's taps.
        for (auto& window : UIWindow::visibleWindows()) window->setHidden(true);
        RunLoop::main().runUntilIdle();
    }
    void advance(double seconds) {
        clock_.advance(seconds);
        driver_.settle();
    }

    ScopedManualClock clock_;
    std::shared_ptr<UIWindow> window_;
    ScreenDriver driver_;
};
