#pragma once
// Shared fixture of the shell tests: the app test set-up with a fresh demo service the environment points
// at and the manual clock, plus helpers that launch the app and sign in through its login screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsClient.h"
#include "AppConfig.h"
#include "AppDelegate.h"
#include "AppLauncher.h"
#include "AppReset.h"
#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "DemoServer.h"
#include "Dispatch.h"
#include "IMServerCommunicator.h"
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
#include "WindowInputCommands.h"
#include "ZBAdvertisementService.h"
#include "ZBAppController.h"
#include "ZBApplicationContext.h"
#include "ZBEnvManager.h"
#include "ZBGuideView.h"
#include "ZBLoginViewController.h"
#include "ZBScoreViewController.h"
#include "ZBShellNotifications.h"
#include "ZBTabBarController.h"

class ShellFixture : public AppTest {
protected:
    ShellFixture() : AppTest({.demoService = true, .manualClock = true}) {}

    static void resetApp() { AppReset::resetApp(); }

    std::shared_ptr<AppDelegate> launch(const UIApplicationLaunchOptions& options = {}) {
        auto delegate = AppDelegate::create();
        UIApplication::sharedApplication().launch(delegate, options);
        driver_.settle();
        return delegate;
    }

    std::vector<std::string> pushCalls(const std::string& name) {
        std::vector<std::string> arguments;
        for (const auto& call : PushServiceClient::sharedInstance().calls())
            if (call.name == name) arguments.push_back(call.argument);
        return arguments;
    }
    // Signs the demo student in through the login screen on show, by typing and tapping.
    bool signInOnLoginScreen(const std::string& login = DemoAccounts::student.login,
                             const std::string& password = DemoAccounts::student.password) {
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
    // The score tab's first screen of a launch, null before its tab bar is built.
    static std::shared_ptr<ZBScoreViewController> scoreTab(const std::shared_ptr<AppDelegate>& delegate) {
        auto bar = delegate ? delegate->tabBarController() : nullptr;
        if (!bar || bar->viewControllers().empty()) return nullptr;
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(bar->viewControllers().front());
        return navigation
                   ? std::dynamic_pointer_cast<ZBScoreViewController>(navigation->viewControllers().front())
                   : nullptr;
    }
    // The first-use guide's window while it shows.
    static std::shared_ptr<UIWindow> guideWindow() {
        for (const auto& window : UIWindow::visibleWindows())
            if (window->tag() == ZBGuideView::kWindowTag) return window;
        return nullptr;
    }
    // Waits for the first-use guide over the tabs and closes it with Escape, as a person who knows it does.
    bool closeFirstUseGuide() {
        return waitFor([] { return guideWindow() != nullptr; }) && WindowInputCommands::goBack();
    }
    // Signs the account out to the login screen and removes it from the saved list there (× on its row),
    // which deletes its database file. False when a step could not be taken.
    bool signOutAndRemoveSavedAccount() {
        AuthorizationCenter::defaultCenter().logout();
        ZBApplicationContext::sharedInstance().setIsManuallyLogInSuccess(false);
        NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification);
        driver_.settle();
        if (!driver_.tap(driver_.findViewWithAccessibilityIdentifier("pullButton"))) return false;
        driver_.pass(0.4);
        if (!driver_.tap(driver_.findViewWithAccessibilityIdentifier("removeAccount_0"))) return false;
        driver_.settle();
        return true;
    }
    std::shared_ptr<ZBLoginViewController> loginScreen() {
        auto window = ZBAppController::defaultController().loginWindow();
        if (!window) return nullptr;
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(window->rootViewController());
        return navigation
                   ? std::dynamic_pointer_cast<ZBLoginViewController>(navigation->viewControllers().front())
                   : nullptr;
    }
};

// The shell fixture with the message link able to come up: the demo's message server and the app share a
// connect credential. The link is closed again at the end.
class LinkedShellFixture : public ShellFixture {
protected:
    static constexpr const char* linkCredential = "shell-link-credential";

    DemoServer::Options demoOptions() override {
        DemoServer::Options options;
        options.messageCredential = linkCredential;
        return options;
    }
    void SetUp() override {
        ShellFixture::SetUp();
        // The demo message server speaks plain TCP here (the link's TLS has tests of its own).
        ZBEnvManager::sharedInstance().applySettings(
            Value::dictionary({{"clients", Value::dictionary({{"messageLinkCredential", linkCredential}})},
                               {"production", Value::dictionary({{"messageLinkTLS", false}})}}));
    }
    void TearDown() override {
        link().disconnectSocket();
        waitFor([&] { return link().connectState() == IMConnectStateIdle; });
        ShellFixture::TearDown();
    }
    static IMServerCommunicator& link() { return IMServerCommunicator::sharedInstance(); }
};
