#pragma once
// Fixtures of the me-tab, settings, feedback and share screen tests: the app test set-up with a key window
// of the screen's size, a session delegate that opens the account database at sign-in, and helpers that
// show a screen and read the analytics events. `MeScreenTest` runs on the manual clock and uses no
// network; `MeServiceScreenTest` adds a fresh demo service (on the real clock) for the screens that call it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnalyticsClient.h"
#include "AppDelegate.h"
#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "PLXFireworkAdapter.h"
#include "ScreenDriver.h"
#include "SocialShareClient.h"
#include "UIApplication.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "ZBAppController.h"
#include "ZBDataBaseUtility.h"
#include "ZBLogInAndOutService.h"
#include "ZBNavigationController.h"
#include "ZBNetworkUtil.h"

// Opens the account database at sign-in; hands sign-out to the app's own hook (which cancels the local
// notifications).
class MeTestSessionDelegate : public AuthorizationCenterDelegate {
public:
    void accountDidSignedIn(const std::shared_ptr<ZBAccount>& account) override {
        ZBDataBaseUtility::setUpDataBaseWithAccount(account->userId(), false);
    }
    void accountDidSignedOut(const std::shared_ptr<ZBAccount>& account) override {
        ++signOuts;
        appDelegate->accountDidSignedOut(account);
    }
    std::shared_ptr<AppDelegate> appDelegate = AppDelegate::create();
    int signOuts = 0;
};

class MeScreenFixture : public AppTest {
protected:
    explicit MeScreenFixture(Needs needs) : AppTest(needs) {}

    void SetUp() override {
        AppTest::SetUp();
        delegate_ = std::make_shared<MeTestSessionDelegate>();
        AuthorizationCenter::defaultCenter().setDelegate(delegate_);
    }

    // The screen as the root of a navigation controller in the window.
    std::shared_ptr<ZBNavigationController> showRoot(const std::shared_ptr<UIViewController>& screen) {
        auto navigation = ZBNavigationController::create(screen);
        setRootViewController(window_, navigation);
        driver_.settle();
        return navigation;
    }

    std::vector<std::string> analyticsEvents() {
        std::vector<std::string> names;
        for (const auto& event : AnalyticsClient::sharedInstance().events()) names.push_back(event.name);
        return names;
    }

    std::shared_ptr<MeTestSessionDelegate> delegate_;
};

class MeScreenTest : public MeScreenFixture {
protected:
    MeScreenTest() : MeScreenFixture({.manualClock = true, .keyWindow = true}) {}
};

class MeServiceScreenTest : public MeScreenFixture {
protected:
    MeServiceScreenTest() : MeScreenFixture({.demoService = true, .keyWindow = true}) {}
};
