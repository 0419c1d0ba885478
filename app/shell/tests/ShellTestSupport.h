#pragma once
// Shared fixture of the shell tests: a fresh demo service, a temporary app container, the environment
// pointed at the demo, the manual clock, and every app-wide object back to its state at process start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AnalyticsClient.h"
#include "AppConfig.h"
#include "AppDelegate.h"
#include "AppLauncher.h"
#include "AuthorizationCenter.h"
#include "DemoServiceFixture.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "PushServiceClient.h"
#include "ScreenDriver.h"
#include "SocialShareClient.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UIWindow.h"
#include "WeChatLinkClient.h"
#include "ZBAdvertisementService.h"
#include "ZBAppController.h"
#include "ZBApplicationContext.h"
#include "ZBEnvManager.h"
#include "ZBLoginViewController.h"
#include "ZBShellNotifications.h"

class ShellFixture : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "shell-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        container_ = pattern;
        AppContainer::setRoot(container_);
        resetApp();
        ZBEnvManager::sharedInstance().resetToDefaults();
        AppLauncher::useService(demo().baseURL());
        clock_ = std::make_unique<ScopedManualClock>();
    }
    void TearDown() override {
        resetApp();
        clock_.reset();
        DemoServiceFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(container_, ignored);
    }

    static void resetApp() {
        UIApplication::sharedApplication().resetForTesting();
        ZBAppController::defaultController().resetForTesting();
        ZBApplicationContext::sharedInstance().resetFlagsForTesting();
        ZBAdvertisementService::resetOnceForTesting();
        auto& center = AuthorizationCenter::defaultCenter();
        center.setDelegate(nullptr);
        center.setAccount(nullptr);
        center.setAccountPerferenceSetting(nullptr);
        PushServiceClient::sharedInstance().reset();
        AnalyticsClient::sharedInstance().reset();
        SocialShareClient::sharedInstance().reset();
        WeChatLinkClient::sharedInstance().reset();
        AppConfig::setVersionForTesting("");
        for (auto& window : UIWindow::windows()) window->setHidden(true);
    }

    std::shared_ptr<AppDelegate> launch(const UIApplicationLaunchOptions& options = {}) {
        auto delegate = AppDelegate::create();
        UIApplication::sharedApplication().launch(delegate, options);
        driver_.settle();
        return delegate;
    }
    // Runs the main loop until the predicate holds (false after 10 s of real time).
    static bool waitFor(const std::function<bool()>& predicate) {
        return RunLoop::main().runUntil(predicate, 10);
    }

    std::size_t requestsTo(const std::string& path) {
        std::size_t n = 0;
        for (const auto& request : demo().requests()) n += request.path == path;
        return n;
    }
    std::vector<std::string> pushCalls(const std::string& name) {
        std::vector<std::string> arguments;
        for (const auto& call : PushServiceClient::sharedInstance().calls())
            if (call.name == name) arguments.push_back(call.argument);
        return arguments;
    }
    // Signs the demo student in through the login screen on show, by typing and tapping.
    bool signInOnLoginScreen(const std::string& login = "13800000001",
                             const std::string& password = "123456") {
        auto& coordinator = ZBAppController::defaultController();
        if (auto intro = coordinator.introView()) intro->hideWithFadeOutDuration(0);
        driver_.pass(0.1);
        if (!driver_.tap(driver_.findViewWithAccessibilityIdentifier("loginNameTextField"))) return false;
        driver_.typeText(login);
        if (!driver_.tap(driver_.findViewWithAccessibilityIdentifier("passwordTextField"))) return false;
        driver_.typeText(password);
        if (!driver_.tapText("登录")) return false;
        // The account information arrives, then the login window fades out over 0.3 s.
        if (!waitFor([&] {
                return AuthorizationCenter::defaultCenter().account() &&
                       ZBApplicationContext::sharedInstance().isManuallyLogInSuccess();
            }))
            return false;
        driver_.pass(0.4);
        return !coordinator.loginWindow();
    }
    std::shared_ptr<ZBLoginViewController> loginScreen() {
        auto window = ZBAppController::defaultController().loginWindow();
        if (!window) return nullptr;
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(window->rootViewController());
        return navigation
                   ? std::dynamic_pointer_cast<ZBLoginViewController>(navigation->viewControllers().front())
                   : nullptr;
    }

    std::string container_;
    std::unique_ptr<ScopedManualClock> clock_;
    ScreenDriver driver_;
};
