// Start-up, automatic sign-in, the sign-in hooks and the application's life-cycle events against the demo
// service.
#include <algorithm>
#include <functional>

#include "AFNetworkReachabilityManager.h"
#include "ShellTestSupport.h"
#include "UIButton.h"
#include "UIDevice.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WindowInputCommands.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBAlertView.h"
#include "ZBDatabaseManager.h"
#include "ZBDebugViewController.h"
#include "ZBGuideView.h"
#include "ZBImproveViewController.h"
#include "ZBNetWorkError.h"
#include "ZBNotice.h"
#include "ZBQQGroup.h"
#include "ZBTabBarController.h"
#include "ZBWrongQuestionController.h"

namespace {

class StartUpTest : public ShellFixture {
protected:
    // Signs the demo student in, ends the app and overwrites the account database's header, as a failing
    // write leaves it; the next launch finds it damaged. `damagedBytes_` is what the file then holds.
    void signInAndDamageTheAccountDatabase() {
        launch();
        ASSERT_TRUE(signInOnLoginScreen());
        const std::string path = AppConfig::documentPath() + "/10001.sqlite";
        UIApplication::sharedApplication().terminate();
        resetApp();
        auto& files = NSFileManager::defaultManager();
        auto bytes = files.contentsAtPath(path);
        ASSERT_TRUE(bytes && bytes->size() > 100);
        std::fill(bytes->begin(), bytes->begin() + 100, std::uint8_t{'x'});
        ASSERT_TRUE(files.writeAtomically(path, *bytes));
        damagedBytes_ = *bytes;
    }
    Bytes damagedBytes_;
};

TEST_F(StartUpTest, FirstLaunchRunsTheStepsInOrderAndShowsTheLoginWindowAndIntroPages) {
    auto delegate = launch();
    const std::vector<std::string> expected = {
        "tableMargins",    "setupEnvironment",      "monitorNetworkStatus", "registerThirdPart",
        "sessionDelegate", "setupTabBarController", "setupLoginModule",     "setupLocalAccount",
        "setupPlugins",    "showClickJump"};
    EXPECT_EQ(delegate->launchTrace(), expected);

    // What each step leaves behind.
    EXPECT_TRUE(AnalyticsClient::sharedInstance().isStarted());
    EXPECT_EQ(AnalyticsClient::sharedInstance().reportPolicy(), 1);
    EXPECT_EQ(WeChatLinkClient::sharedInstance().registeredAppId(),
              ZBEnvManager::sharedInstance().clientCredentials().wechatAppId);
    EXPECT_EQ(SocialShareClient::sharedInstance().supportedInterfaceOrientations(), 30);
    EXPECT_EQ(AuthorizationCenter::defaultCenter().delegate(), delegate);
    auto tabBar = std::dynamic_pointer_cast<ZBTabBarController>(delegate->window()->rootViewController());
    ASSERT_TRUE(tabBar);
    EXPECT_EQ(delegate->tabBarController(), tabBar);
    EXPECT_EQ(tabBar->selectedIndex(), 0);
    EXPECT_EQ(ZBEnvManager::sharedInstance().baseURL(), demo().baseURL());

    // No recent account: the login window one level above the main one, no sign-in hook, the intro pages.
    auto& coordinator = ZBAppController::defaultController();
    ASSERT_TRUE(coordinator.loginWindow());
    EXPECT_EQ(coordinator.loginWindow()->windowLevel(), UIWindowLevelNormal + 1);
    EXPECT_TRUE(loginScreen());
    EXPECT_FALSE(PushServiceClient::sharedInstance().isStarted());
    ASSERT_TRUE(coordinator.introView());
    EXPECT_EQ(coordinator.introView()->pages().size(), 3u);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("kIsFirstShowVLTWelcomPage"), "no");
    coordinator.introView()->hideWithFadeOutDuration(0);
    driver_.pass(0.1);
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isTutorialFinished());
}

// The screens below the shell (features, account) reach it through the application context: the launch
// installs the coordinator there, so their guide requests, tab selections and debug menu are the shell's.
TEST_F(StartUpTest, LaunchInstallsTheShellWhereTheScreensBelowReachIt) {
    ZBApplicationContext::sharedInstance().setShellNavigator(nullptr);
    auto delegate = launch();
    const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator();
    ASSERT_TRUE(shell);
    auto& coordinator = ZBAppController::defaultController();
    EXPECT_EQ(shell->guideView(), coordinator.guideView());
    EXPECT_EQ(shell->mainTabBarController(), delegate->tabBarController());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBDebugViewController>(shell->makeDebugScreen()));
}

// Reachability is watched from launch on; each state it reports reaches the session centre.
TEST_F(StartUpTest, ReachabilityChangesReachTheSessionCentre) {
    auto& center = AuthorizationCenter::defaultCenter();
    center.setNetworkState(-1);
    launch();
    settle();
    EXPECT_EQ(center.networkState(), 2) << "loopback counts as Wi-Fi";
    auto& reachability = AFNetworkReachabilityManager::sharedManager();
    const struct {
        AFNetworkReachabilityStatus status;
        long state;
    } cases[] = {{AFNetworkReachabilityStatus::NotReachable, 0},
                 {AFNetworkReachabilityStatus::ReachableViaWWAN, 1},
                 {AFNetworkReachabilityStatus::Unknown, 0},
                 {AFNetworkReachabilityStatus::ReachableViaWiFi, 2}};
    for (const auto& c : cases) {
        reachability.forceStatus(c.status);
        settle();
        EXPECT_EQ(center.networkState(), c.state) << static_cast<int>(c.status);
    }
    reachability.forceStatus(std::nullopt);
    settle();
}

TEST_F(StartUpTest, IntroPagesHaveTheirPicturesOnPhonesAndLargeScreens) {
    const std::string model = UIDevice::currentDevice().model();
    for (const char* device : {"iPhone", "iPad"}) {
        resetApp();
        UIDevice::currentDevice().setModel(device);
        launch();
        auto intro = ZBAppController::defaultController().introView();
        ASSERT_TRUE(intro) << device;
        for (const auto& page : intro->pages()) {
            ASSERT_TRUE(page->bgImage()) << device;
            // Drawn for the screen's shape, not a stretched phone picture.
            const bool portraitTablet = page->bgImage()->size().width == 768;
            EXPECT_EQ(portraitTablet, std::string(device) == "iPad") << device;
        }
        intro->hideWithFadeOutDuration(0);
    }
    UIDevice::currentDevice().setModel(model);
}

TEST_F(StartUpTest, IntroPagesOnlyWhenTheStoredVersionDiffers) {
    struct Case {
        const char* stored;
        bool intro;
    };
    for (const Case& c : {Case{"3.1.0", true}, Case{nullptr, true}, Case{"", true}}) {
        resetApp();
        auto& defaults = NSUserDefaults::standardUserDefaults();
        if (c.stored)
            defaults.setString(c.stored, "appVersion");
        else
            defaults.removeObjectForKey("appVersion");
        launch();
        EXPECT_EQ(ZBAppController::defaultController().introView() != nullptr, c.intro)
            << (c.stored ? c.stored : "none");
    }
    resetApp();
    NSUserDefaults::standardUserDefaults().setString(AppConfig::version(), "appVersion");
    launch();
    EXPECT_FALSE(ZBAppController::defaultController().introView());
}

TEST_F(StartUpTest, ManualThenAutomaticSignInRunTheHooks) {
    launch();
    ASSERT_TRUE(signInOnLoginScreen());
    // One hook for the manual login: database, notification registration, push client, alias, config.
    auto account = AuthorizationCenter::defaultCenter().account();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->userId(), "10001");
    EXPECT_TRUE(
        NSFileManager::defaultManager().fileExistsAtPath(AppConfig::documentPath() + "/10001.sqlite"));
    EXPECT_TRUE(ZBNotice::isTableExists());
    EXPECT_EQ(pushCalls("start").size(), 1u);
    EXPECT_EQ(pushCalls("bindAlias"), std::vector<std::string>{"10001"});
    EXPECT_TRUE(PushServiceClient::sharedInstance().isStartedWithCredentials(
        ZBEnvManager::sharedInstance().clientCredentials().pushProductionAppId,
        ZBEnvManager::sharedInstance().clientCredentials().pushProductionAppKey,
        ZBEnvManager::sharedInstance().clientCredentials().pushProductionAppSecret));
    EXPECT_TRUE(UIApplication::sharedApplication().isRegisteredForRemoteNotifications());
    EXPECT_TRUE(waitFor([&] { return requestsTo("/v1/config/event-url") == 1; }));
    EXPECT_FALSE(ZBAppController::defaultController().loginWindow());

    // Termination stores the version; the next launch signs in automatically.
    UIApplication::sharedApplication().terminate();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("appVersion"), AppConfig::version());
    resetApp();
    demo().clearRequests();
    bool autoFinished = false, productConfig = false;
    int observer = 0;
    auto& notifications = NSNotificationCenter::defaultCenter();
    notifications.addObserver(&observer, ZBAutoLoginFinishedNotification,
                              [&](const NSNotification&) { autoFinished = true; });
    notifications.addObserver(&observer, ZBProductConfigURLNotification,
                              [&](const NSNotification& n) { productConfig = n.userInfo["url"].isString(); });
    // The login answer is held back so that what happens before it can be seen.
    DemoServer::Fault heldLogin;
    heldLogin.heldUntilReleased = true;
    demo().setFault("/v1/user/user-session", heldLogin);
    launch();
    // The stored record signs in at once (first hook), before any network answer.
    ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
    EXPECT_EQ(pushCalls("bindAlias"), std::vector<std::string>{"10001"});
    EXPECT_FALSE(ZBAppController::defaultController().loginWindow());
    EXPECT_FALSE(ZBAppController::defaultController().introView());
    demo().clearFaults();
    ASSERT_TRUE(releaseHeldRequests("/v1/user/user-session"));
    ASSERT_TRUE(waitFor([&] { return autoFinished; }));
    // The second hook with the account of the login answer; event-url from both hooks and the handler.
    EXPECT_EQ(pushCalls("bindAlias"), (std::vector<std::string>{"10001", "10001"}));
    EXPECT_TRUE(waitFor([&] { return requestsTo("/v1/config/event-url") == 3 && productConfig; }));
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isAutoLogInSuccess());
    // The next boot page is asked for once; the demo school has none.
    EXPECT_TRUE(waitFor([&] { return requestsTo("/v1/config/boot-page/") == 1; }));
    notifications.removeObserver(&observer);
}

TEST_F(StartUpTest, ADamagedAccountDatabaseIsMovedAsideAndMadeAgainWithAMessage) {
    ASSERT_NO_FATAL_FAILURE(signInAndDamageTheAccountDatabase());
    auto& files = NSFileManager::defaultManager();

    // The automatic sign-in finds it, keeps it aside and works on a new one; the person is told.
    launch();
    ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
    EXPECT_TRUE(waitFor([&] {
        driver_.settle();
        return driver_.findViewWithText(AppDelegate::databaseRebuiltToast) != nullptr;
    }));
    // Damaged, not another account's.
    EXPECT_FALSE(driver_.findViewWithText(AppDelegate::anotherAccountsFileToast));
    std::vector<std::string> damaged;
    for (const auto& name : files.contentsOfDirectoryAtPath(AppConfig::documentPath()))
        if (name.rfind("10001.sqlite.damaged-", 0) == 0) damaged.push_back(name);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(files.contentsAtPath(AppConfig::documentPath() + "/" + damaged.front()), damagedBytes_);
    EXPECT_TRUE(ZBNotice::isTableExists());
    EXPECT_TRUE(ZBDatabaseManager::sharedManager().connectionWithClassName("ZBNotice"));
}

// The signed-out student removed from the login screen's list, database and all, signs in again: what
// they store from then on goes into a new file and is there after a restart.
TEST_F(StartUpTest, AnAccountRemovedAndSignedInAgainKeepsWhatItStores) {
    launch();
    ASSERT_TRUE(signInOnLoginScreen());
    // The first-use guide over the tabs is closed first, as a person does.
    ASSERT_TRUE(closeFirstUseGuide());
    const std::string path = AppConfig::documentPath() + "/10001.sqlite";
    ASSERT_TRUE(signOutAndRemoveSavedAccount());
    ASSERT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path));

    ASSERT_TRUE(signInOnLoginScreen());
    auto group = ZBQQGroup::object();
    group->setGroupNumber("123456789");
    group->setGroupKey("key");
    EXPECT_TRUE(group->insertOrReplace());
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(path));

    UIApplication::sharedApplication().terminate();
    resetApp();
    launch();
    ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
    const auto groups = ZBQQGroup::listAllObjects();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front()->groupNumber(), "123456789");
}

// With a stored session the desktop window opens right after the launch, before the service answers the
// automatic sign-in: its first frame shows the tab bar and the notice that the damaged database was made
// again, and the sign-in finishes in the open window.
TEST_F(StartUpTest, TheWindowOpensBeforeTheAutomaticSignInAnswersAndShowsTheRebuiltDatabaseNotice) {
    ASSERT_NO_FATAL_FAILURE(signInAndDamageTheAccountDatabase());
    DemoServer::Fault heldLogin;
    heldLogin.heldUntilReleased = true;
    demo().setFault("/v1/user/user-session", heldLogin);

    const TimeInterval startedAt = Clock::current().now();
    struct FirstFrame {
        bool shown = false, waitedBefore = true, answered = true, tabBar = false, notice = false;
    } first;
    bool signedIn = false;
    AppLauncher::Options options;
    options.window = true;
    const int status = AppLauncher::launchAndRun(options, [&](int) {
        // The window's first round: what is ready on the main queue, then the frame.
        RunLoop::main().runUntilIdle();
        first.shown = true;
        // The manual clock moves only while something is waited for.
        first.waitedBefore = Clock::current().now() != startedAt;
        first.answered = ZBApplicationContext::sharedInstance().isAutoLogInSuccess();
        first.tabBar = ZBAppController::defaultController().tabBarController() &&
                       !ZBAppController::defaultController().loginWindow();
        first.notice = driver_.findViewWithText(AppDelegate::databaseRebuiltToast) != nullptr;
        // The service answers while the window is open.
        demo().clearFaults();
        EXPECT_TRUE(releaseHeldRequests("/v1/user/user-session"));
        signedIn = waitFor([] { return ZBApplicationContext::sharedInstance().isAutoLogInSuccess(); });
        return 0;
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(first.shown);
    EXPECT_FALSE(first.waitedBefore);
    EXPECT_FALSE(first.answered);
    EXPECT_TRUE(first.tabBar);
    EXPECT_TRUE(first.notice);
    EXPECT_TRUE(signedIn);
}

// `make run` opens the window with --login: the window comes up at once on the login screen, before
// anything is sent; the sign-in is typed and tapped in the open window, whose loop goes on while the
// answer is held; the answer then signs the student in there.
TEST_F(StartUpTest, AWindowStartWithALoginOpensAtOnceAndSignsInInTheOpenWindow) {
    const std::string path = "/v1/user/user-session";
    DemoServer::Fault heldLogin;
    heldLogin.heldUntilReleased = true;
    demo().setFault(path, heldLogin);

    struct Seen {
        bool shown = false, loginScreen = false;
        std::size_t sentBeforeFirstFrame = 0;
        bool sent = false, typedInWindow = false, awaitedInWindow = false, signedIn = false;
    } seen;
    AppLauncher::Options options;
    options.window = true;
    options.login = DemoAccounts::student.login;
    options.password = DemoAccounts::student.password;
    const int status = AppLauncher::launchAndRun(options, [&](int) {
        RunLoop::main().runUntilIdle();
        seen.shown = true;
        seen.loginScreen = loginScreen() != nullptr;
        seen.sentBeforeFirstFrame = requestsTo(path);
        // The window's rounds go on, time passing as they do (the driver moves the manual clock).
        seen.sent = driver_.waitFor([&] { return requestsTo(path) == 1; }, 10);
        auto screen = loginScreen();
        seen.typedInWindow = screen && screen->loginNameTextField()->text() == DemoAccounts::student.login;
        seen.awaitedInWindow = ZBAppController::defaultController().loginWindow() &&
                               !AuthorizationCenter::defaultCenter().account();
        demo().clearFaults();
        EXPECT_TRUE(releaseHeldRequests(path));
        seen.signedIn = driver_.waitFor(
            [] {
                return !ZBAppController::defaultController().loginWindow() &&
                       AuthorizationCenter::defaultCenter().account() &&
                       ZBApplicationContext::sharedInstance().isManuallyLogInSuccess();
            },
            10);
        return 0;
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.loginScreen);
    EXPECT_EQ(seen.sentBeforeFirstFrame, 0u) << "the window waited for the sign-in";
    EXPECT_TRUE(seen.sent) << "the sign-in was not made in the window";
    EXPECT_TRUE(seen.typedInWindow);
    EXPECT_TRUE(seen.awaitedInWindow);
    EXPECT_TRUE(seen.signedIn);
}

// A refused sign-in of such a start leaves its message in the open window, over the login screen it
// stays on: the wrong password's alert and a failing service's toast alike.
TEST_F(StartUpTest, ARefusedSignInOfAWindowStartShowsItsMessageInTheOpenWindow) {
    struct Case {
        const char* what;
        std::string password;
        int httpStatus;  // of the sign-in's answer; 0: as the service answers
        std::function<bool(ScreenDriver&)> messageShown;
    };
    const std::vector<Case> cases = {
        {"a wrong password: an alert", "wrong-password", 0,
         [](ScreenDriver& driver) {
             for (const auto& alert : driver.findViewsOfClass<ZBAlertView>())
                 if (!alert->contentLabel()->text().empty()) return true;
             return false;
         }},
        {"the service failing: a toast", DemoAccounts::student.password, 503,
         [](ScreenDriver& driver) {
             return driver.findViewWithText(ZBNetWorkError::serverBusyText) != nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetApp();
        demo().clearFaults();
        demo().clearRequests();
        if (c.httpStatus) {
            DemoServer::Fault failing;
            failing.httpStatus = c.httpStatus;
            demo().setFault("/v1/user/user-session", failing);
        }
        bool shown = false, stillOnLogin = false;
        AppLauncher::Options options;
        options.window = true;
        options.login = DemoAccounts::student.login;
        options.password = c.password;
        AppLauncher::launchAndRun(options, [&](int) {
            shown = driver_.waitFor([&] { return c.messageShown(driver_); }, 10);
            stillOnLogin = loginScreen() != nullptr;
            return 0;
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(stillOnLogin);
    }
}

TEST_F(StartUpTest, ARecentAccountWithoutItsStoredLoginShowsTheLoginWindow) {
    // A stack entry whose record was lost: nothing to sign in with.
    AuthorizationCenter::defaultCenter().updateAccountInStackWithAccountId("10001");
    launch();
    EXPECT_TRUE(ZBAppController::defaultController().loginWindow());
    EXPECT_FALSE(AuthorizationCenter::defaultCenter().account());
    EXPECT_EQ(requestsTo("/v1/user/user-session"), 0u);
}

TEST_F(StartUpTest, SignOutCancelsLocalNotificationsAndUnbindsTheAlias) {
    launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto& application = UIApplication::sharedApplication();
    auto reminder = std::make_shared<UILocalNotification>();
    reminder->setAlertBody("复习时间到啦！");
    reminder->setFireDate(Clock::current().wallNow() + 3600);
    application.scheduleLocalNotification(reminder);
    auto other = std::make_shared<UILocalNotification>();
    other->setAlertBody("another");
    other->setFireDate(Clock::current().wallNow() + 7200);
    application.scheduleLocalNotification(other);
    // The first sign-in of the bound student scheduled the default review reminder already.
    ASSERT_EQ(application.scheduledLocalNotifications().size(), 3u);

    AuthorizationCenter::defaultCenter().logout();
    EXPECT_TRUE(application.scheduledLocalNotifications().empty());
    EXPECT_EQ(pushCalls("unbindAlias"), std::vector<std::string>{"10001"});
    EXPECT_EQ(PushServiceClient::sharedInstance().alias(), "");
}

TEST_F(StartUpTest, ATappedReminderOpensTheBookOnTheFirstTabOnlyForASignedInAccount) {
    auto reminderLaunch = [] {
        UIApplicationLaunchOptions options;
        options.localNotification = std::make_shared<UILocalNotification>();
        options.localNotification->setAlertBody("复习时间到啦！");
        return options;
    };
    auto firstStack = [](const std::shared_ptr<AppDelegate>& delegate) {
        return std::dynamic_pointer_cast<UINavigationController>(
            delegate->tabBarController()->viewControllers().front());
    };
    // Signed out: the flag, but no book.
    auto delegate = launch(reminderLaunch());
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isLanuchFromNotification());
    EXPECT_EQ(firstStack(delegate)->viewControllers().size(), 1u);
    const auto& trace = delegate->launchTrace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "reviewReminderLaunch"), trace.end());

    ASSERT_TRUE(signInOnLoginScreen());
    UIApplication::sharedApplication().terminate();
    resetApp();
    delegate = launch(reminderLaunch());
    ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isLanuchFromNotification());
    auto stack = firstStack(delegate);
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBWrongQuestionController>(stack->viewControllers().back()));
}

TEST_F(StartUpTest, LifeCycleEvents) {
    auto delegate = launch();
    auto& application = UIApplication::sharedApplication();
    int foreground = 0;
    int observer = 0;
    NSNotificationCenter::defaultCenter().addObserver(&observer, ZBDidReturnToForegroundNotification,
                                                      [&](const NSNotification&) { ++foreground; });
    application.enterBackground();
    application.enterForeground();
    EXPECT_EQ(foreground, 1);
    NSNotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_GE(SocialShareClient::sharedInstance().becameActiveCount(), 1);

    // A remote notification raises the icon number only with an "aps" dictionary and badges allowed;
    // an inactive app still completes.
    application.registerUserNotificationSettings(UIUserNotificationTypeBadge);
    driver_.settle();
    application.setApplicationIconBadgeNumber(0);
    int completions = 0;
    application.receiveRemoteNotification(
        Value::dictionary({{"aps", Value::emptyDictionary()}}),
        [&](UIBackgroundFetchResult r) { completions += r == UIBackgroundFetchResult::NoData; });
    EXPECT_EQ(application.applicationIconBadgeNumber(), 1);
    application.resignActive();
    application.receiveRemoteNotification(
        Value::dictionary({{"aps", Value::emptyDictionary()}}),
        [&](UIBackgroundFetchResult r) { completions += r == UIBackgroundFetchResult::NoData; });
    EXPECT_EQ(application.applicationIconBadgeNumber(), 1);
    EXPECT_EQ(completions, 2);

    // URLs: the share client answers handleOpenURL.
    EXPECT_TRUE(
        application.receiveURL(ZBEnvManager::sharedInstance().clientCredentials().wechatAppId + "://oauth"));
    EXPECT_EQ(WeChatLinkClient::sharedInstance().handledURLs().size(), 1u);

    // Termination writes the version only when it changed.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString("1.0.0", "appVersion");
    application.terminate();
    EXPECT_EQ(defaults.stringForKey("appVersion"), AppConfig::version());
    (void)delegate;
}

}  // namespace

namespace {

TEST_F(StartUpTest, AfterSignInTheScoreTabGuidesToTheSecondTab) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto guide = ZBAppController::defaultController().guideView();
    ASSERT_TRUE(waitFor([&] { return !guide->overlayWindow()->isHidden(); }));
    auto tabBar = delegate->tabBarController();
    EXPECT_EQ(tabBar->selectedIndex(), 0);
    // The highlighted box sits on the middle tab item.
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    driver_.tapPoint(CGPointMake(screen.width / 2, screen.height - 24.5));
    driver_.settle();
    EXPECT_EQ(tabBar->selectedIndex(), 1);
    // The improve tab takes the overlay for the second step, on its self-practice row.
    EXPECT_FALSE(guide->overlayWindow()->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBImproveViewController>(
        std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController())
            ->viewControllers()
            .front()));
}

// Escape on the score tab's guide step ends the guide for the account: signed out and in again, as the
// settings screen and the login screen do it, the guide does not come back.
TEST_F(StartUpTest, AScoreGuideClosedWithEscapeStaysClosedAfterSigningOutAndIn) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto guideShown = [] { return guideWindow() != nullptr; };
    ASSERT_TRUE(waitFor(guideShown));
    EXPECT_TRUE(WindowInputCommands::goBack());
    driver_.settle();
    EXPECT_FALSE(guideShown());
    EXPECT_EQ(delegate->tabBarController()->selectedIndex(), 0) << "Escape ran the tap's tab switch";

    AuthorizationCenter::defaultCenter().logout();
    ZBApplicationContext::sharedInstance().setIsManuallyLogInSuccess(false);
    NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification);
    driver_.settle();
    // The login screen offers the account just signed out, its password remembered.
    ASSERT_TRUE(driver_.tapText("登录"));
    ASSERT_TRUE(waitFor([] { return ZBApplicationContext::sharedInstance().isManuallyLogInSuccess(); }));
    driver_.pass(1);
    EXPECT_FALSE(ZBAppController::defaultController().loginWindow());
    EXPECT_FALSE(guideShown());
}

}  // namespace

namespace {

// The first-use guide as a person with a finger meets it, at every sign-in of one run.
class GuideByTapsTest : public StartUpTest {
protected:
    // Taps the middle of each step's highlighted box, waiting for what a tap starts, until the overlay is
    // gone. The boxes tapped, in screen coordinates; the overlay still shows after five taps when stuck.
    std::vector<CGRect> passGuideByTaps() {
        std::vector<CGRect> boxes;
        for (int taps = 0; taps < 5 && guideWindow(); ++taps) {
            std::shared_ptr<UIView> target;
            for (const auto& view : ZBAppController::defaultController().guideView()->mainView()->subviews())
                if (std::dynamic_pointer_cast<UIButton>(view)) target = view;
            if (!target) break;
            const CGRect box = target->convertRectToScreen(target->bounds());
            boxes.push_back(box);
            EXPECT_TRUE(driver_.tapPoint(CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box))));
            waitUntilNothingInFlight();
            driver_.pass(1);
            waitUntilNothingInFlight();
            driver_.settle();
        }
        return boxes;
    }
    // Signs the account in on the login screen on show, its fields emptied first, and waits for the guide.
    void signInAndMeetTheGuide(const DemoAccount& account) {
        auto screen = loginScreen();
        ASSERT_TRUE(screen);
        screen->loginNameTextField()->setText("");
        screen->passwordTextField()->setText("");
        ASSERT_TRUE(signInOnLoginScreen(account.login, account.password)) << account.login;
        ASSERT_TRUE(waitFor([] { return guideWindow() != nullptr; })) << account.login;
    }
    // Signs out on the settings screen of the me tab, as a person does.
    void signOutInSettings() {
        ASSERT_TRUE(driver_.tapTab(2));
        ASSERT_TRUE(driver_.tapText("设置"));
        driver_.pass(0.5);
        ASSERT_TRUE(driver_.tapText("退出"));
        driver_.pass(0.5);
        ASSERT_TRUE(loginScreen());
    }
    // Removes the first account of the login screen's list (its stored data with it), then folds the
    // list of the accounts left.
    void removeFirstListedAccount() {
        ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("pullButton")));
        driver_.pass(0.4);
        ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("removeAccount_0")));
        driver_.settle();
        if (auto pull = driver_.findViewWithAccessibilityIdentifier("pullButton")) {
            ASSERT_TRUE(driver_.tap(pull));
            driver_.pass(0.4);
        }
    }
};

// Each step of the guide passes with one tap on its box (score tab, improve tab, self-practice list),
// for the first sign-in of the run and for the ones after a sign-out: another student, and the same one
// again once removed from the list.
TEST_F(GuideByTapsTest, EveryStepPassesByTapsAtEverySignInOfTheRun) {
    auto delegate = launch();
    struct {
        const char* sign_in;
        std::function<void()> before;
        DemoAccount account;
    } cases[] = {
        {"first of the run", [] {}, DemoAccounts::student},
        {"another student after signing out", [&] { signOutInSettings(); }, DemoAccounts::freeChoiceStudent},
        {"the same student again, removed from the list",
         [&] {
             signOutInSettings();
             removeFirstListedAccount();
         },
         DemoAccounts::freeChoiceStudent},
        {"after the improve tab was left at its root",
         [&] {
             ASSERT_TRUE(driver_.tapTab(1));
             while (driver_.tapBack()) driver_.pass(0.5);
             signOutInSettings();
             removeFirstListedAccount();
         },
         DemoAccounts::freeChoiceStudent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sign_in);
        ASSERT_NO_FATAL_FAILURE(c.before());
        ASSERT_NO_FATAL_FAILURE(signInAndMeetTheGuide(c.account));
        auto tabBar = delegate->tabBarController();
        EXPECT_EQ(tabBar->selectedIndex(), 0);
        const auto boxes = passGuideByTaps();
        EXPECT_FALSE(guideWindow()) << "still up after " << boxes.size() << " taps";
        ASSERT_EQ(boxes.size(), 3u);
        // One box per step: the middle tab, then the self-practice row, then the list's first subject.
        EXPECT_FALSE(CGRectEqualToRect(boxes[0], boxes[1]));
        EXPECT_FALSE(CGRectEqualToRect(boxes[1], boxes[2]));
        EXPECT_EQ(tabBar->selectedIndex(), 1);
        auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
        ASSERT_TRUE(setting);
        EXPECT_TRUE(setting->userKeyValue().contains(ZBImproveViewController::guideKey));
    }
}

}  // namespace

namespace {

// A clean end writes what the last second changed, signed in or not, even when the version was stored
// before: the store's own write would come a second later, after the process is gone.
TEST_F(StartUpTest, ACleanEndWritesTheLastChangesSignedOut) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(AppConfig::version(), "appVersion");
    ASSERT_TRUE(defaults.synchronize());
    launch();
    ASSERT_TRUE(ZBAppController::defaultController().loginWindow());
    defaults.setString("kept", "changedJustBeforeTheEnd");
    UIApplication::sharedApplication().terminate();
    NSUserDefaults onDisk(defaults.path());  // what the next start reads
    EXPECT_EQ(onDisk.stringForKey("changedJustBeforeTheEnd"), "kept");
}

}  // namespace
