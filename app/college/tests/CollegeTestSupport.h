#pragma once
// Fixture of the college tests: a fresh demo service, a temporary app container, a key window with a
// screen driver, the outside-client stand-ins reset, and sign-in to the demo as a seeded student (the
// account database opens through the session delegate).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AnalyticsClient.h"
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
#include "ZBNetworkUtil.h"

class CollegeSessionDelegate : public AuthorizationCenterDelegate {
public:
    void accountDidSignedIn(const std::shared_ptr<ZBAccount>& account) override {
        ZBDataBaseUtility::setUpDataBaseWithAccount(account->userId(), false);
    }
    void accountDidSignedOut(const std::shared_ptr<ZBAccount>&) override {}
};

class CollegeFixture : public DemoServiceFixture {
protected:
    static constexpr const char* studentPhone = "13800000001";  // 王小明, two targets
    static constexpr const char* liHuaPhone = "13800000004";    // five targets

    void SetUp() override {
        DemoServiceFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "college-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        container_ = pattern;
        AppContainer::setRoot(container_);
        UIApplication::sharedApplication().resetForTesting();
        AnalyticsClient::sharedInstance().reset();
        SocialShareClient::sharedInstance().reset();
        auto& center = AuthorizationCenter::defaultCenter();
        center.setAccount(nullptr);
        center.setAccountPerferenceSetting(nullptr);
        delegate_ = std::make_shared<CollegeSessionDelegate>();
        center.setDelegate(delegate_);
        ZBNetworkUtil::configNetWorkAdapater();
        PLXFireworkAdapter::sharedInstance().setBaseUrl(demo().baseURL());
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        driver_.settle();
    }
    void TearDown() override {
        for (auto& window : UIWindow::visibleWindows()) window->setHidden(true);
        RunLoop::main().runUntilIdle();
        ZBAppController::defaultController().resetForTesting();
        auto& center = AuthorizationCenter::defaultCenter();
        center.setDelegate(nullptr);
        center.setAccount(nullptr);
        center.setAccountPerferenceSetting(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(container_, ignored);
        DemoServiceFixture::TearDown();
    }

    static bool waitFor(const std::function<bool()>& predicate) {
        return RunLoop::main().runUntil(predicate, 10);
    }

    bool signInToDemo(const std::string& phone = studentPhone) {
        bool done = false, ok = false;
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            phone, "123456", [] {}, [&](const ZBNetWorkError&) { done = true; }, [&] { done = ok = true; },
            [&](const ZBNetWorkError&) { done = true; });
        const bool answered = waitFor([&] { return done; }) && ok;
        demo().clearRequests();
        return answered;
    }

    // The requests to `path` logged by the demo since sign-in.
    std::vector<DemoServer::LoggedRequest> requestsTo(const std::string& path) {
        std::vector<DemoServer::LoggedRequest> found;
        for (auto& request : demo().requests())
            if (request.path == path) found.push_back(request);
        return found;
    }

    static DemoServer::Fault httpStatusFault(int status) {
        DemoServer::Fault fault;
        fault.httpStatus = status;
        return fault;
    }
    static DemoServer::Fault envelopeFault(int code) {
        DemoServer::Fault fault;
        fault.envelopeCode = code;
        return fault;
    }
    static DemoServer::Fault malformedFault() {
        DemoServer::Fault fault;
        fault.malformedJSON = true;
        return fault;
    }

    std::string container_;
    std::shared_ptr<CollegeSessionDelegate> delegate_;
    std::shared_ptr<UIWindow> window_;
    ScreenDriver driver_;
};
