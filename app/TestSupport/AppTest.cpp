#include "AppTest.h"

#include "AppLauncher.h"
#include "AppReset.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NetEngine.h"
#include "PLXFireworkAdapter.h"
#include "TemporaryContainer.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "ZBAccount.h"
#include "ZBEnvManager.h"
#include "ZBLogInAndOutService.h"
#include "ZBNetWorkError.h"
#include "ZBNetworkUtil.h"
#include "ZBRecordClasses.h"

AppTest::AppTest() = default;
AppTest::AppTest(Needs needs) : needs_(needs) {}
AppTest::~AppTest() = default;

void AppTest::SetUp() {
    if (needs_.demoService) {
        ASSERT_TRUE(demo_.start(demoOptions())) << demo_.lastError();
    }
    folder_ = std::make_unique<TemporaryContainer>();
    ASSERT_FALSE(folder_->path().empty()) << "cannot make a temporary container";
    container_ = folder_->path();
    AppReset::resetApp();
    ZBEnvManager::sharedInstance().resetToDefaults();
    if (needs_.demoService) pointAppAtDemo();
    if (needs_.manualClock) clock_ = std::make_unique<ScopedManualClock>();
    if (needs_.keyWindow) {
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        driver_.settle();
    }
}

void AppTest::TearDown() {
    // Requests the test left in flight end here, against its own service and screens: answered after
    // the service stopped, they would fail in the next test and toast over its windows.
    waitUntilNothingInFlight();
    for (auto& window : UIWindow::windows()) window->setHidden(true);
    RunLoop::main().runUntilIdle();
    window_.reset();
    AppReset::resetApp();
    // The environment back at its defaults; the switch is stored in this test's container, before it goes.
    ZBEnvManager::sharedInstance().resetToDefaults();
    AuthorizationCenter::defaultCenter().setIsDevelopment(false);
    // A cache folder of this test's container must not outlive it.
    PLXFireworkAdapter::sharedInstance().disableFreshnessCache();
    RunLoop::main().runUntilIdle();
    clock_.reset();
    demo_.stop();
    folder_.reset();
}

void AppTest::restartDemo(bool reset) {
    ASSERT_TRUE(demo_.restart(reset)) << demo_.lastError();
    pointAppAtDemo();
}

void AppTest::pointAppAtDemo() {
    const auto url = demo().baseURL();
    AppLauncher::useService(url);
    // The values in use follow the new hosts: requests, the picture store's name service and uploads all
    // go to the demo.
    ZBEnvManager::sharedInstance().setEnvironmentParams();
    ZBNetworkUtil::configNetWorkAdapater();
    PLXFireworkAdapter::sharedInstance().setBaseUrl(url);
}

void AppTest::useService(const std::string& url) {
    AppLauncher::useService(url);
}

void AppTest::linkRecordClasses() {
    ZBLinkRecordClasses();
}

std::size_t AppTest::requestsTo(const std::string& path) {
    std::size_t n = 0;
    for (const auto& request : demo().requests()) n += request.path == path;
    return n;
}

bool AppTest::releaseHeldRequests(const std::string& path, std::size_t count) {
    // The service logs a request after it has taken its fault, so one in the log is held by now.
    const bool came = waitFor([&] { return requestsTo(path) >= count; });
    demo().releaseHeld();
    return came;
}

bool AppTest::waitFor(const std::function<bool()>& predicate, double timeout) {
    return RunLoop::main().runUntil(predicate, timeout);
}

bool AppTest::waitUntilNothingInFlight(double timeout) {
    return waitFor(
        [] {
            RunLoop::main().runUntilIdle();
            return NetEngine::shared().transfersInFlight() == 0;
        },
        timeout);
}

bool AppTest::waitUntilResting(double timeout) {
    int restingRounds = 0;
    return waitFor(
        [&] {
            RunLoop::main().runUntilIdle();
            const bool resting = NetEngine::shared().transfersInFlight() == 0 &&
                                 DispatchQueue::backgroundBlocksInProgress() == 0;
            restingRounds = resting ? restingRounds + 1 : 0;
            return restingRounds >= 3;
        },
        timeout);
}

void AppTest::settle() {
    driver_.settle();
    RunLoop::main().runUntilIdle();
    driver_.settle();
}

void AppTest::advance(double seconds) {
    if (!clock_) {
        ADD_FAILURE() << "advance needs the manual clock";
        return;
    }
    clock_->advance(seconds);
    driver_.settle();
}

void AppTest::passTime(double seconds) {
    driver_.pass(seconds);
    settle();
}

std::shared_ptr<ZBAccount> AppTest::signInLocally(const std::string& userId, const std::string& nickname) {
    auto account = std::make_shared<ZBAccount>();
    account->setUserId(userId);
    account->setNickname(nickname);
    AuthorizationCenter::defaultCenter().setAccount(account);
    return account;
}

bool AppTest::signInToDemo(const DemoAccount& account) {
    bool done = false, ok = false;
    ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
        account.login, account.password, [] {}, [&](const ZBNetWorkError&) { done = true; },
        [&] { done = ok = true; }, [&](const ZBNetWorkError&) { done = true; });
    return waitFor([&] { return done; }) && ok;
}
