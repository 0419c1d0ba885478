#pragma once
// Fixtures of the me-tab, settings, feedback and share screen tests: a temporary app container, a key
// window of the screen's size with a screen driver, a signed-in account whose database is open, and the
// outside-client stand-ins reset. `MeScreenTest` runs on the manual clock and uses no network;
// `MeServiceScreenTest` adds a fresh demo service (on the real clock) for the screens that call it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AnalyticsClient.h"
#include "AppDelegate.h"
#include "AuthorizationCenter.h"
#include "DemoServiceFixture.h"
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

class MeScreenEnvironment {
protected:
    void setUpEnvironment() {
        std::string pattern = (std::filesystem::temp_directory_path() / "me-screens-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        container_ = pattern;
        AppContainer::setRoot(container_);
        UIApplication::sharedApplication().resetForTesting();
        AnalyticsClient::sharedInstance().reset();
        SocialShareClient::sharedInstance().reset();
        auto& center = AuthorizationCenter::defaultCenter();
        center.setAccount(nullptr);
        center.setAccountPerferenceSetting(nullptr);
        delegate_ = std::make_shared<MeTestSessionDelegate>();
        center.setDelegate(delegate_);
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        driver_.settle();
    }
    void tearDownEnvironment() {
        for (auto& window : UIWindow::visibleWindows()) window->setHidden(true);
        RunLoop::main().runUntilIdle();
        ZBAppController::defaultController().resetForTesting();
        auto& center = AuthorizationCenter::defaultCenter();
        center.setDelegate(nullptr);
        center.setAccount(nullptr);
        center.setAccountPerferenceSetting(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(container_, ignored);
    }

    // Signs in locally as `userId` (the database opens through the delegate).
    std::shared_ptr<ZBAccount> signInLocally(const std::string& userId = "u1001",
                                             const std::string& nickname = "") {
        auto account = std::make_shared<ZBAccount>();
        account->setUserId(userId);
        account->setNickname(nickname);
        AuthorizationCenter::defaultCenter().setAccount(account);
        return account;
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

    std::string container_;
    std::shared_ptr<MeTestSessionDelegate> delegate_;
    std::shared_ptr<UIWindow> window_;
    ScreenDriver driver_;
};

class MeScreenTest : public ::testing::Test, protected MeScreenEnvironment {
protected:
    void SetUp() override { setUpEnvironment(); }
    void TearDown() override { tearDownEnvironment(); }
    void advance(double seconds) {
        clock_.advance(seconds);
        driver_.settle();
    }
    ScopedManualClock clock_;
};

class MeServiceScreenTest : public DemoServiceFixture, protected MeScreenEnvironment {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        setUpEnvironment();
        ZBNetworkUtil::configNetWorkAdapater();
        PLXFireworkAdapter::sharedInstance().setBaseUrl(demo().baseURL());
    }
    void TearDown() override {
        tearDownEnvironment();
        DemoServiceFixture::TearDown();
    }
    static bool waitFor(const std::function<bool()>& predicate) {
        return RunLoop::main().runUntil(predicate, 10);
    }

    // Signs in to the demo service as a seeded student (the database opens through the delegate).
    bool signInToDemo() {
        bool done = false, ok = false;
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            "13800000001", "123456", [] {}, [&](const ZBNetWorkError&) { done = true; },
            [&] { done = ok = true; }, [&](const ZBNetWorkError&) { done = true; });
        return waitFor([&] { return done; }) && ok;
    }
};
