/*
 * Gives each score test a fresh signed-in state and takes it down afterwards. ScoreFixture points
 * the hosts at the demo service, then signInAs sets the account, its login record and its
 * database; the refresh helpers start a request, run the main loop until a callback arrives, and
 * drain the database queue before returning a snapshot. ScoreScreenFixture adds a window and a
 * navigation stack on top. Teardown runs the other way: screens, queued database work, account,
 * demo service, container directory. The account center, database manager and analytics record are
 * shared instances, so whatever a test leaves in them would reach the next one.
 */
#pragma once
// Shared fixture of the score tests: a fresh demo service, a temporary app container, the request layer
// pointed at the demo, and a signed-in demo account with its account database open (王小明 by default).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "DemoPasswords.h"
#include "DemoScoreRoutes.h"
#include "DemoServiceFixture.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSHTTPCookieStorage.h"
#include "ScreenDriver.h"
#include "UIScreen.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "ZBApplicationContext.h"
#include "ZBDataBaseUtility.h"
#include "ZBDatabaseManager.h"
#include "ZBEnvManager.h"
#include "ZBNavigationController.h"
#include "ZBNetworkUtil.h"
#include "ZBRecordClasses.h"
#include "ZBScoreRankService.h"
#include "ZBViewController.h"

// userId selects the account, its database and its demo answers; loginName goes only into the
// login record that the request layer signs in with.
struct DemoLogin {
    const char* userId;
    const char* loginName;
};
inline constexpr DemoLogin kWangXiaoming{"10001", "13800000001"};
inline constexpr DemoLogin kNoStudent{"10002", "13800000002"};
inline constexpr DemoLogin kLiHua{"10004", "13800000004"};
// Unlike the other three, this login name is not made of digits alone.
inline constexpr DemoLogin kNoPhone{"10005", "qm-2014020303"};

class ScoreFixture : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        ZBLinkRecordClasses();
        std::string pattern = (std::filesystem::temp_directory_path() / "score-test-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so the path is final only
        // after this call and is copied to container_ afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        container_ = pattern;
        AppContainer::setRoot(container_);
        // The same demo address fills all three hosts, and both the production and the test set
        // get it, so whichever environment is active still reaches the demo.
        ZBEnvManager::Hosts hosts{demo().baseURL(), demo().baseURL(), demo().baseURL()};
        ZBEnvManager::sharedInstance().setProductionHosts(hosts);
        ZBEnvManager::sharedInstance().setTestHosts(hosts);
        ZBEnvManager::sharedInstance().setEnvironmentParams();
        NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
        ZBNetworkUtil::configNetWorkAdapater();
        AuthorizationCenter::defaultCenter().setNetworkState(2);
        // Comes last because opening the account database needs the container root set above.
        signInAs(kWangXiaoming);
    }
    void TearDown() override {
        // Blocks a test left on the queue must finish while the account and its databases are
        // still in place.
        drainDatabaseQueue();
        ZBDatabaseManager::sharedManager().unRegisteAll();
        AuthorizationCenter::defaultCenter().setAccount(nullptr);
        AuthorizationCenter::defaultCenter().setAccountPerferenceSetting(nullptr);
        DemoServiceFixture::TearDown();
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(container_, ignored);
    }

    // The account and its login record (the request layer signs in with it on the first request), and
    // its own account database.
    void signInAs(const DemoLogin& login) {
        // Without this, a session cookie of the previous account could go out with the new
        // account's requests when a test switches accounts.
        NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
        auto account = std::make_shared<ZBAccount>();
        account->setUserId(std::string(login.userId));
        auto& center = AuthorizationCenter::defaultCenter();
        center.setAccount(account);
        auto record = std::make_shared<ZBAccountPerferenceSetting>();
        record->setUserInputLoginName(login.loginName);
        record->setUserInputPassword(DemoPasswords::md5Hex("123456"));
        center.setAccountPerferenceSetting(record);
        // Closes the previous account's registration before opening the next, so a test can call
        // signInAs again halfway through.
        ZBDatabaseManager::sharedManager().unRegisteAll();
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(login.userId, false));
    }

    // Waits until every block queued on "zbdatabase_queue" so far has run, then runs the main queue.
    static void drainDatabaseQueue() {
        auto queue = ZBApplicationContext::sharedInstance().interactiveQueuePool()->uniqueQueueWithQueueName(
            "zbdatabase_queue");
        std::atomic<bool> done{false};
        // This marker block is queued behind the earlier ones, so once it has run they have too.
        // The main loop keeps running during the wait, and the idle run afterwards delivers what
        // those blocks posted to the main queue.
        queue->async([&] { done = true; });
        RunLoop::main().runUntil([&] { return done.load(); }, 10);
        RunLoop::main().runUntilIdle();
    }
    static bool waitFor(const std::function<bool()>& predicate) {
        return RunLoop::main().runUntil(predicate, 10);
    }

    // Sets what the account is served by the full-score request (JSON text).
    void serveFullScore(const DemoLogin& login, const std::string& answerJSON) {
        // A failed ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(DemoScoreRoutes::setAnswer(demo(), login.userId, answerJSON));
    }

    // Counts instead of flags let a test notice a callback that ran twice, or both kinds running
    // for one refresh.
    struct Refresh {
        int successes = 0, failures = 0;
        ZBScoreRankService::ExamList exams;
        bool changed = false;
        std::optional<ZBNetWorkError> error;
    };
    Refresh refreshAsync() {
        // The callbacks share ownership of the result, so one that arrives after this method has
        // returned still writes to live memory. The success callback carries no data here, so
        // exams and changed keep their defaults.
        auto result = std::make_shared<Refresh>();
        ZBScoreRankService::getExamInfosAsyncWithSuccess([result] { ++result->successes; },
                                                         [result](const ZBNetWorkError& e) {
                                                             ++result->failures;
                                                             result->error = e;
                                                         });
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(waitFor([&] { return result->successes + result->failures > 0; }));
        drainDatabaseQueue();
        return *result;
    }
    Refresh refreshSync() {
        auto result = std::make_shared<Refresh>();
        ZBScoreRankService::getExamInfosSyncWithSuccess(
            [result](const ZBScoreRankService::ExamList& exams, bool changed) {
                ++result->successes;
                result->exams = exams;
                result->changed = changed;
            },
            [result](const ZBNetWorkError& e) {
                ++result->failures;
                result->error = e;
            });
        EXPECT_TRUE(waitFor([&] { return result->successes + result->failures > 0; }));
        drainDatabaseQueue();
        // Returns a copy taken after the drain; later callbacks do not show up in it.
        return *result;
    }

    std::string container_;
};

// Screens on top: a window with a navigation controller, the screen driver, the analytics record.
class ScoreScreenFixture : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        // Drops events recorded by earlier tests, so analyticsEvents starts from nothing.
        AnalyticsClient::sharedInstance().reset();
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        driver_.settle();
    }
    void TearDown() override {
        for (auto& window : UIWindow::visibleWindows()) window->setHidden(true);
        // Lets work triggered by hiding the windows run while the navigation controller, account
        // and database still exist.
        RunLoop::main().runUntilIdle();
        navigation_.reset();
        ScoreFixture::TearDown();
    }
    // Pushes the screen over a plain root screen, so it has a back button as it does in the app.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation_ = ZBNavigationController::create(std::make_shared<ZBViewController>());
        // The root is installed and settled before the push, so the screen lands second in the
        // stack. Each call builds a new navigation controller in place of the last one.
        setRootViewController(window_, navigation_);
        driver_.settle();
        navigation_->pushViewController(screen, false);
        driver_.settle();
        return screen;
    }
    // Runs the main loop until the predicate holds, then lets the screens settle.
    bool settleUntil(const std::function<bool()>& predicate) {
        bool done = RunLoop::main().runUntil(predicate, 10);
        drainDatabaseQueue();
        driver_.settle();
        // Tells whether the predicate held when the wait ended, not whether it still holds after
        // the drain and settling.
        return done;
    }
    std::vector<std::string> analyticsEvents() {
        std::vector<std::string> names;
        for (const auto& event : AnalyticsClient::sharedInstance().events()) names.push_back(event.name);
        return names;
    }
    std::size_t requestsTo(const std::string& path) {
        std::size_t n = 0;
        // The comparison adds 1 or 0, and the path must match exactly.
        for (const auto& request : demo().requests()) n += request.path == path;
        return n;
    }

    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<ZBNavigationController> navigation_;
    ScreenDriver driver_;
};
