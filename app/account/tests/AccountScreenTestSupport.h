#pragma once
// Shared fixture of the account screen tests: the account fixture (demo service, container, session
// centre) with a key window holding a navigation stack, and helpers that sign in and read and answer
// alerts.
#include <memory>
#include <string>

#include "AccountTestSupport.h"
#include "AnalyticsClient.h"
#include "ScreenDriver.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "UIWindow.h"
#include "ZBAlertView.h"
#include "ZBLogInAndOutService.h"
#include "ZBNavigationController.h"
#include "ZBViewController.h"

class AccountScreenFixture : public AccountFixture {
protected:
    AccountScreenFixture() { needs_.keyWindow = true; }

    void TearDown() override {
        closeAlerts();
        RunLoop::main().runUntilIdle();
        navigation_.reset();
        AccountFixture::TearDown();
    }

    // A navigation stack of the given screens (the first is the root), shown in the window.
    void showStack(const std::vector<std::shared_ptr<UIViewController>>& screens) {
        navigation_ = UINavigationController::createWithRoot<ZBNavigationController>(screens.front());
        window_->setRootViewController(navigation_);
        for (std::size_t i = 1; i < screens.size(); ++i) navigation_->pushViewController(screens[i], false);
        settle();
    }
    std::shared_ptr<UIViewController> top() { return navigation_->topViewController(); }

    void signIn(const std::string& name, const std::string& password = DemoAccounts::student.password) {
        Outcome login, info;
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            name, password, login.success(), login.failure(), info.success(), info.failure());
        ASSERT_TRUE(waitFor([&] { return login.failures > 0 || info.done(); }));
        ASSERT_EQ(info.successes, 1);
    }

    // The message of the alert on screen ("" when none).
    std::string alertMessage() {
        for (const auto& alert : driver_.findViewsOfClass<ZBAlertView>()) {
            if (alert->textView()) return alert->textView()->text();
            return alert->contentLabel()->text();
        }
        return "";
    }
    std::shared_ptr<ZBAlertView> alert() {
        auto alerts = driver_.findViewsOfClass<ZBAlertView>();
        return alerts.empty() ? nullptr : alerts.front();
    }
    // Answers the alert by its confirm button and lets it fade out.
    void confirmAlert() {
        auto shown = alert();
        ASSERT_TRUE(shown);
        shown->hideWithConfirm();
        passTime(ZBAlertView::kFadeDuration + 0.1);
    }
    void closeAlerts() {
        for (int i = 0; i < 5; ++i) {
            auto shown = alert();
            if (!shown) break;
            shown->hideWithCancel();
            passTime(ZBAlertView::kFadeDuration + 0.1);
        }
    }
    bool showsText(const std::string& text) { return driver_.findViewWithText(text) != nullptr; }
    bool waitForText(const std::string& text) {
        return waitFor([&] {
            driver_.settle();
            return showsText(text);
        });
    }
    // Types into a field as the keyboard does (the delegate sees every edit).
    void typeInto(const std::shared_ptr<UITextField>& field, const std::string& text) {
        field->becomeFirstResponder();
        driver_.typeText(text);
        settle();
    }

    std::shared_ptr<UINavigationController> navigation_;
};
