// The login screen driven as a person would: typing and tapping through the screen driver, against the
// demo service; the recent-account drop-down.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "AnalyticsClient.h"
#include "AppConfig.h"
#include "MBProgressHUD.h"
#include "PLXFireworkAdapter.h"
#include "ScreenDriver.h"
#include "UIScreen.h"
#include "UISwitch.h"
#include "UITableViewCell.h"
#include "UIWindow.h"
#include "WindowInputCommands.h"
#include "ZBAccountCredentialStore.h"
#include "ZBAnonymousView.h"
#include "ZBApplicationContext.h"
#include "ZBEnvManager.h"
#include "ZBLogInAndOutService.h"
#include "ZBLoginViewController.h"
#include "ZBNavigationController.h"
#include "ZBShellNotifications.h"
#include "ZVEnv.h"

namespace {

class LoginScreenTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        clock_ = std::make_unique<ScopedManualClock>();
        ZBApplicationContext::sharedInstance().resetFlagsForTesting();
        AnalyticsClient::sharedInstance().reset();
        auto& notifications = NSNotificationCenter::defaultCenter();
        notifications.addObserver(this, ZBHideLoginPageNotification,
                                  [this](const NSNotification&) { ++hidePosts_; });
        notifications.addObserver(this, ZBReloginFinishedNotification,
                                  [this](const NSNotification&) { ++reloginPosts_; });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        // Alerts and toasts of one test must not cover the next one's screen.
        for (auto& window : UIWindow::windows()) window->setHidden(true);
        window_.reset();
        clock_.reset();
        AccountFixture::TearDown();
    }
    // Signs an account in through the service and leaves the device signed out, as after a logout.
    void remember(const std::string& login) {
        bool done = false;
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            login, "123456", [] {}, [&](const ZBNetWorkError&) { done = true; }, [&] { done = true; },
            [&](const ZBNetWorkError&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        center().setAccount(nullptr);
        center().setAccountPerferenceSetting(nullptr);
    }
    std::shared_ptr<ZBLoginViewController> show() {
        screen_ = std::make_shared<ZBLoginViewController>();
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->setRootViewController(ZBNavigationController::create(screen_));
        window_->makeKeyAndVisible();
        driver_.settle();
        return screen_;
    }
    bool typeInto(const std::string& identifier, const std::string& text) {
        if (!driver_.tap(driver_.findViewWithAccessibilityIdentifier(identifier))) return false;
        return driver_.typeText(text);
    }

    std::shared_ptr<ZBLoginViewController> screen_;
    int hidePosts_ = 0, reloginPosts_ = 0;
};

TEST_F(LoginScreenTest, AStudentSignsInByTypingAndTapping) {
    auto screen = show();
    // A device without accounts: empty fields, no list, no arrow.
    EXPECT_EQ(screen->loginNameTextField()->text(), "");
    EXPECT_EQ(screen->passwordTextField()->text(), "");
    EXPECT_FALSE(screen->tableView());
    EXPECT_FALSE(driver_.findViewWithAccessibilityIdentifier("pullButton"));

    ASSERT_TRUE(typeInto("loginNameTextField", "13800000001"));
    ASSERT_TRUE(typeInto("passwordTextField", "123456"));
    ASSERT_TRUE(driver_.tapText("登录"));
    ASSERT_TRUE(waitFor([&] { return hidePosts_ == 1; }));
    EXPECT_EQ(reloginPosts_, 1);
    EXPECT_EQ(center().account()->userId(), "10001");
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isManuallyLogInSuccess());
    auto events = AnalyticsClient::sharedInstance().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "click_loginbutton");
    EXPECT_EQ(events.front().attributes.at("loginState"), "login_success");
}

TEST_F(LoginScreenTest, FailuresAndAnEmptyName) {
    auto screen = show();
    // An empty name sends nothing.
    ASSERT_TRUE(driver_.tapText("登录"));
    driver_.settle();
    EXPECT_TRUE(driver_.findViewContainingText("登录名不能为空！"));
    EXPECT_EQ(requestsTo("/v1/user/user-session"), 0u);
    driver_.pass(2);
    // Wrong password (9901): an alert with the table's text; the fields stay.
    ASSERT_TRUE(typeInto("loginNameTextField", "13800000001"));
    ASSERT_TRUE(typeInto("passwordTextField", "wrong"));
    ASSERT_TRUE(driver_.tapText("登录"));
    ASSERT_TRUE(waitFor([&] { return requestsTo("/v1/user/user-session") == 1; }));
    RunLoop::main().runUntil([&] { return driver_.findViewWithText("确定") != nullptr; }, 5);
    EXPECT_TRUE(driver_.tapText("确定"));
    driver_.pass(0.5);
    EXPECT_EQ(screen->loginNameTextField()->text(), "13800000001");
    EXPECT_EQ(hidePosts_, 0);
    EXPECT_FALSE(center().account());
}

// A sign-in whose request gets no answer ends within the screen's bound as any other failure does: the
// spinner goes, the toast of a request without an answer shows, the fields and the login window stay.
// Either step of the chain may be the one left unanswered.
TEST_F(LoginScreenTest, ASignInThatGetsNoAnswerIsToldInTheWindow) {
    struct Case {
        const char* unanswered;
        bool signedInByTheLoginStep;
    };
    const Case cases[] = {
        {"/v1/user/user-session", false},
        {"/mapi/v1/user-center/account-info", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unanswered);
        center().setAccount(nullptr);
        demo().clearFaults();
        DemoServer::Fault silent;
        silent.neverAnswer = true;
        demo().setFault(c.unanswered, silent);
        auto screen = show();
        screen->setAnswerTimeout(1);
        ASSERT_TRUE(typeInto("loginNameTextField", "13800000001"));
        ASSERT_TRUE(typeInto("passwordTextField", "123456"));
        ASSERT_TRUE(driver_.tapText("登录"));
        ASSERT_TRUE(MBProgressHUD::HUDForView(screen->contentView()));
        // Real time: the bound is the requests' own, counted by the network layer. The text is the one for
        // no answer: which of the two depends on what the device knows of its network.
        EXPECT_TRUE(waitFor([&] {
            driver_.settle();
            return driver_.findViewContainingText("请检查网络") ||
                   driver_.findViewContainingText("服务器吓cry了！呆会儿试试吧");
        }));
        driver_.pass(0.5);
        EXPECT_FALSE(MBProgressHUD::HUDForView(screen->contentView()));
        EXPECT_EQ(screen->loginNameTextField()->text(), "13800000001");
        EXPECT_EQ(hidePosts_, 0);
        EXPECT_EQ(center().account() != nullptr, c.signedInByTheLoginStep);
        driver_.pass(2);  // the toast goes
    }
}

TEST_F(LoginScreenTest, RecentAccountsFillTheNameAndAMaskedPasswordAndSignInWithTheStoredDigest) {
    remember("13800000002");
    remember("13800000001");
    auto screen = show();
    // The most recent fills the name; the password field never holds the stored secret.
    EXPECT_EQ(screen->loginNameTextField()->text(), "13800000001");
    EXPECT_EQ(screen->passwordTextField()->text(), ZBLoginViewController::storedPasswordPlaceholder);
    ASSERT_TRUE(screen->tableView());

    // The arrow opens the list; during the animation it does nothing; a row fills both fields.
    ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("pullButton")));
    EXPECT_FALSE(screen->pullButton()->isEnabled());
    driver_.pass(0.4);
    EXPECT_EQ(screen->tableView()->alpha(), 1);
    EXPECT_FALSE(screen->loginButton()->isEnabled());
    // Most recent first.
    const auto rowTop = [&](const std::string& name) {
        // The row's label, not the name field's own.
        auto label = driver_.findView([&](UIView& v) {
            if (v.accessibilityLabel() != name || !dynamic_cast<UILabel*>(&v)) return false;
            for (auto* up = v.superviewPointer(); up; up = up->superviewPointer())
                if (dynamic_cast<UITableViewCell*>(up)) return true;
            return false;
        });
        return label ? label->convertRectToScreen(label->bounds()).origin.y : -1;
    };
    EXPECT_GE(rowTop("13800000001"), 0);
    EXPECT_GT(rowTop("13800000002"), rowTop("13800000001"));
    ASSERT_TRUE(driver_.tapText("13800000002"));
    driver_.pass(0.4);
    EXPECT_EQ(screen->loginNameTextField()->text(), "13800000002");
    EXPECT_EQ(screen->tableView()->alpha(), 0);
    EXPECT_TRUE(screen->loginButton()->isEnabled());

    // Untouched, the placeholder signs in with the stored digest.
    ASSERT_TRUE(driver_.tapText("登录"));
    ASSERT_TRUE(waitFor([&] { return hidePosts_ == 1; }));
    EXPECT_EQ(center().account()->userId(), "10002");
    for (const auto& request : demo().requests())
        EXPECT_EQ(request.body.find(ZBLoginViewController::storedPasswordPlaceholder), std::string::npos);
}

// The open list covers what lies under it: with a single account, the password field's icon and text
// do not show beneath the row.
TEST_F(LoginScreenTest, TheOpenListCoversThePasswordFieldUnderIt) {
    remember("13800000001");
    auto screen = show();
    ASSERT_TRUE(driver_.tap(screen->pullButton()));
    driver_.pass(0.4);
    ASSERT_EQ(screen->tableView()->alpha(), 1);
    const auto& list = screen->tableView();
    const CGRect shown = list->convertRectToScreen(list->bounds());
    const auto& icon = screen->passwordTextField()->leftImageView();
    const CGRect lock = icon->convertRectToScreen(icon->bounds());
    EXPECT_TRUE(CGRectContainsRect(shown, lock)) << "the lock icon shows under the list";
    const auto& password = screen->passwordTextField();
    EXPECT_GE(CGRectGetMaxY(shown), CGRectGetMaxY(password->convertRectToScreen(password->bounds())));
    ASSERT_TRUE(list->backgroundColor());
    EXPECT_EQ(*list->backgroundColor(), *UIColor::whiteColor()) << "the white of the rows below them too";
}

TEST_F(LoginScreenTest, ClearButtonsShowOnlyWhileTheirFieldIsEdited) {
    remember("13800000001");
    show();
    const auto visible = [&](const std::string& identifier) {
        return driver_.findViewWithAccessibilityIdentifier(identifier) != nullptr;
    };
    EXPECT_FALSE(visible("passwordClearButton"));
    EXPECT_FALSE(visible("nameClearButton"));

    ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("passwordTextField")));
    driver_.settle();
    EXPECT_TRUE(visible("passwordClearButton"));
    EXPECT_FALSE(visible("nameClearButton"));
    // The masked password is drawn as dots; the button empties the field.
    EXPECT_TRUE(driver_.findViewContainingText("•"));
    ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("passwordClearButton")));
    driver_.settle();
    EXPECT_FALSE(driver_.findViewContainingText("•"));

    ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("loginNameTextField")));
    driver_.settle();
    EXPECT_TRUE(visible("nameClearButton"));
    EXPECT_FALSE(visible("passwordClearButton"));
}

TEST_F(LoginScreenTest, DeletingAnAccountRemovesOnlyItsRecordsAndDatabase) {
    remember("13800000002");
    remember("13800000001");
    const std::string documents = AppConfig::documentPath();
    ASSERT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(documents + "/10001.sqlite"));
    ASSERT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(documents + "/10002.sqlite"));
    center().logout();  // "Device" on top, as after a sign-out
    auto screen = show();
    ASSERT_EQ(screen->dataSource().size(), 2u);

    // Delete 13800000002 (row 1): the fields showing 13800000001 stay.
    ASSERT_TRUE(driver_.tap(screen->pullButton()));
    driver_.pass(0.4);
    ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("removeAccount_1")));
    driver_.settle();
    EXPECT_EQ(screen->loginNameTextField()->text(), "13800000001");
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(documents + "/10002.sqlite"));
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(documents + "/10001.sqlite"));
    EXPECT_TRUE(center().fetchAccountProperty("userId", "10002").isNull());
    EXPECT_TRUE(ZBAccountCredentialStore::credentialsForUserId("10002").isNull());
    EXPECT_FALSE(ZBAccountCredentialStore::credentialsForUserId("10001").isNull());
    EXPECT_EQ(center().listAllAccountId(),
              (std::vector<std::string>{"10001", AuthorizationCenter::deviceMarker}));
    EXPECT_EQ(screen->tableView()->alpha(), 1);

    // Deleting the last one, whose name is in the field, empties the fields and removes list and arrow,
    // leaving the buttons enabled although the list was open.
    ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("removeAccount_0")));
    driver_.settle();
    EXPECT_EQ(screen->loginNameTextField()->text(), "");
    EXPECT_EQ(screen->passwordTextField()->text(), "");
    EXPECT_FALSE(screen->tableView());
    EXPECT_FALSE(driver_.findViewWithAccessibilityIdentifier("pullButton"));
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    EXPECT_TRUE(screen->registerButton()->isEnabled());
    EXPECT_EQ(center().listAllAccountId(), std::vector<std::string>{AuthorizationCenter::deviceMarker});
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(documents + "/10001.sqlite"));
}

TEST_F(LoginScreenTest, EnvironmentPanelOnlyInADevelopmentBuildAndItsSwitchChoosesWhereTheLoginGoes) {
    auto& env = ZBEnvManager::sharedInstance();
    // Production is somewhere nothing answers; the test environment is the demo service.
    env.setProductionHosts({"http://127.0.0.1:9", "http://127.0.0.1:9/fe", "http://127.0.0.1:9"});
    env.setTestHosts({demo().baseURL(), demo().baseURL() + "/fe", demo().baseURL()});
    center().setIsDevelopment(false);
    const std::string released = AppConfig::version() + "." + AppConfig::build();

    // A store build (no profile in the package): no panel.
    ZVEnv::checkDevelopmentEnv(container_ + "/none.mobileprovision");
    auto store = show();
    EXPECT_FALSE(store->anonymousView());
    EXPECT_FALSE(driver_.findViewWithText(released));
    window_->setHidden(true);

    // A development build: the panel lies in the content area, at the bottom, with the version.
    const std::string profile = container_ + "/embedded.mobileprovision";
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(
        profile, std::string("<key>get-task-allow</key>\n<true/>")));
    ZVEnv::checkDevelopmentEnv(profile);
    env.setEnvironmentParams();
    ZBNetworkUtil::configNetWorkAdapater();
    EXPECT_EQ(PLXFireworkAdapter::sharedInstance().baseUrl(), "http://127.0.0.1:9");
    auto screen = show();
    auto panel = screen->anonymousView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), screen->contentView());
    EXPECT_EQ(panel->frame().origin.y, UIScreen::mainScreen().bounds().size.height - 20 - 44 - 80);
    EXPECT_TRUE(driver_.isVisible(*panel));
    EXPECT_TRUE(driver_.findViewWithText(released));

    // Its switch moves the app to the test environment at once: the next login goes there.
    ASSERT_TRUE(driver_.tap(panel->isDevelopmentEnvSwitch()));
    driver_.settle();
    EXPECT_TRUE(center().isDevelopment());
    EXPECT_TRUE(driver_.findViewWithText(released + "(测试)"));
    EXPECT_EQ(PLXFireworkAdapter::sharedInstance().baseUrl(), demo().baseURL());
    ASSERT_TRUE(typeInto("loginNameTextField", "13800000001"));
    ASSERT_TRUE(typeInto("passwordTextField", "123456"));
    ASSERT_TRUE(driver_.tapText("登录"));
    ASSERT_TRUE(waitFor([&] { return hidePosts_ == 1; }));
    EXPECT_EQ(center().account()->userId(), "10001");

    center().setIsDevelopment(false);
    ZVEnv::checkDevelopmentEnv(container_ + "/none.mobileprovision");
    env.resetToDefaults();
}

}  // namespace

// A remembered password stands as dots; the first key on it empties the field before it is applied.
TEST_F(LoginScreenTest, KeysOnTheRememberedPasswordStartATypedOne) {
    struct Case {
        const char* what;
        std::function<void(UIResponder&)> key;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Backspace", [](UIResponder& r) { r.deleteBackward(); }, ""},
        {"a typed character", [](UIResponder& r) { r.insertText("7"); }, "7"},
        {"a paste", [](UIResponder&) { WindowInputCommands::paste("密码😀"); }, "密码😀"},
    };
    remember("13800000001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = show();
        ASSERT_EQ(screen->passwordTextField()->text(), ZBLoginViewController::storedPasswordPlaceholder);
        ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("passwordTextField")));
        auto responder = UIResponder::currentFirstResponder();
        ASSERT_EQ(responder.get(), static_cast<UIResponder*>(screen->passwordTextField().get()));
        EXPECT_NO_THROW(c.key(*responder));
        EXPECT_EQ(screen->passwordTextField()->text(), c.expected);
        screen->view()->endEditing(true);
        window_->setHidden(true);
    }
}

// A paste past a field's limit goes in as far as it fits, and one toast names the field's limit.
TEST_F(LoginScreenTest, PastesPastTheFieldsLimitsGoInAsFarAsTheyFit) {
    auto screen = show();
    auto toasts = [&](const std::string& text) {
        long count = 0;
        for (auto& hud : driver_.findViewsOfClass<MBProgressHUD>())
            if (hud->detailsLabelText() == text) ++count;
        return count;
    };
    ASSERT_TRUE(typeInto("loginNameTextField", std::string(40, '1')));
    EXPECT_EQ(screen->loginNameTextField()->text(), std::string(30, '1'));
    EXPECT_EQ(toasts("登录名最多30个字"), 1);
    driver_.pass(3);  // the toast goes
    ASSERT_TRUE(typeInto("passwordTextField", std::string(40, 'p')));
    EXPECT_EQ(screen->passwordTextField()->text(), std::string(32, 'p'));
    EXPECT_EQ(toasts("密码最多32个字"), 1);
}

TEST_F(LoginScreenTest, EscapeClosesTheAccountListAndAnswersTheWrongPasswordAlert) {
    remember("13800000002");
    remember("13800000001");
    auto screen = show();
    ASSERT_TRUE(driver_.tap(screen->pullButton()));
    driver_.pass(0.4);
    ASSERT_EQ(screen->tableView()->alpha(), 1);
    EXPECT_TRUE(WindowInputCommands::goBack());
    driver_.pass(0.4);
    EXPECT_EQ(screen->tableView()->alpha(), 0);
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    EXPECT_EQ(screen->loginNameTextField()->text(), "13800000001") << "no row was chosen";

    // The alert of a wrong password has one button: Escape presses it.
    screen->passwordTextField()->setText("wrong");
    ASSERT_TRUE(driver_.tapText("登录"));
    RunLoop::main().runUntil([&] { return driver_.findViewWithText("确定") != nullptr; }, 5);
    ASSERT_TRUE(driver_.findViewWithText("确定"));
    EXPECT_TRUE(WindowInputCommands::goBack());
    driver_.pass(0.5);
    EXPECT_FALSE(driver_.findViewWithText("确定"));
    EXPECT_TRUE(screen->view()->window()) << "the login screen stays";
}
