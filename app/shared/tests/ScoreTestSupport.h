#pragma once
// Shared fixture of the score tests, on the app's test fixture (fresh demo service, temporary container, the
// request layer pointed at the demo): a signed-in demo account with its account database open (王小明 by
// default), the database queue drained, the full-score answer switch and both refresh forms.
#include <gtest/gtest.h>

#include <string>

#include "AnalyticsClient.h"
#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "DemoPasswords.h"
#include "DemoScoreRoutes.h"
#include "Dispatch.h"
#include "NSHTTPCookieStorage.h"
#include "ScreenDriver.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "ZBApplicationContext.h"
#include "ZBDataBaseUtility.h"
#include "ZBDatabaseManager.h"
#include "ZBEnvManager.h"
#include "ZBNavigationController.h"
#include "ZBNetworkUtil.h"
#include "ZBScoreRankService.h"
#include "ZBViewController.h"

class ScoreFixture : public AppTest {
protected:
    ScoreFixture() : AppTest({.demoService = true}) {}

    void SetUp() override {
        AppTest::SetUp();
        if (HasFatalFailure()) return;
        linkRecordClasses();
        // The score service's requests go to the environment's API base, as after the app's start-up.
        ZBEnvManager::sharedInstance().setEnvironmentParams();
        ZBNetworkUtil::configNetWorkAdapater();
        AuthorizationCenter::defaultCenter().setNetworkState(2);
        signInAs(DemoAccounts::student);
    }
    void TearDown() override {
        drainDatabaseQueue();
        ZBDatabaseManager::sharedManager().unRegisteAll();
        AppTest::TearDown();
    }

    // The account and its login record (the request layer signs in with it on the first request), and
    // its own account database.
    void signInAs(const DemoAccount& login) {
        NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
        auto account = std::make_shared<ZBAccount>();
        account->setUserId(std::string(login.userId));
        auto& center = AuthorizationCenter::defaultCenter();
        center.setAccount(account);
        auto record = std::make_shared<ZBAccountPerferenceSetting>();
        record->setUserInputLoginName(login.login);
        record->setUserInputPassword(DemoPasswords::md5Hex(login.password));
        center.setAccountPerferenceSetting(record);
        ZBDatabaseManager::sharedManager().unRegisteAll();
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(login.userId, false));
    }

    // Waits until every block queued on "zbdatabase_queue" so far has run, then runs the main queue.
    static void drainDatabaseQueue() {
        auto queue = ZBApplicationContext::sharedInstance().interactiveQueuePool()->uniqueQueueWithQueueName(
            "zbdatabase_queue");
        std::atomic<bool> done{false};
        queue->async([&] { done = true; });
        RunLoop::main().runUntil([&] { return done.load(); }, 10);
        RunLoop::main().runUntilIdle();
    }
    // Sets what the account is served by the full-score request (JSON text).
    void serveFullScore(const DemoAccount& login, const std::string& answerJSON) {
        ASSERT_TRUE(DemoScoreRoutes::setAnswer(demo(), login.userId, answerJSON));
    }

    struct Refresh {
        int successes = 0, failures = 0;
        ZBScoreRankService::ExamList exams;
        bool changed = false;
        std::optional<ZBNetWorkError> error;
    };
    Refresh refreshAsync() {
        auto result = std::make_shared<Refresh>();
        ZBScoreRankService::getExamInfosAsyncWithSuccess([result] { ++result->successes; },
                                                         [result](const ZBNetWorkError& e) {
                                                             ++result->failures;
                                                             result->error = e;
                                                         });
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
        return *result;
    }
};

// Screens on top: a key window with a navigation controller, the analytics record.
class ScoreScreenFixture : public ScoreFixture {
protected:
    ScoreScreenFixture() { needs_.keyWindow = true; }
    void SetUp() override {
        ScoreFixture::SetUp();
        AnalyticsClient::sharedInstance().reset();
    }
    void TearDown() override {
        navigation_.reset();
        ScoreFixture::TearDown();
    }
    // Pushes the screen over a plain root screen, so it has a back button as it does in the app.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation_ = ZBNavigationController::create(std::make_shared<ZBViewController>());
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
        return done;
    }
    std::vector<std::string> analyticsEvents() {
        std::vector<std::string> names;
        for (const auto& event : AnalyticsClient::sharedInstance().events()) names.push_back(event.name);
        return names;
    }

    std::shared_ptr<ZBNavigationController> navigation_;
};
