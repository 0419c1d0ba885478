#pragma once
// Fixture of the college tests: the app test set-up with a fresh demo service and a key window, sign-in
// to the demo as a seeded student (the account database opens through the session delegate, as the
// app's sign-in hook does), the demo's request log by path and its fault switches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnalyticsClient.h"
#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "DemoServer.h"
#include "SocialShareClient.h"
#include "UIWindow.h"
#include "ZBDataBaseUtility.h"
#include "ZBEnvManager.h"

class CollegeSessionDelegate : public AuthorizationCenterDelegate {
public:
    void accountDidSignedIn(const std::shared_ptr<ZBAccount>& account) override {
        ZBDataBaseUtility::setUpDataBaseWithAccount(account->userId(), false);
    }
    void accountDidSignedOut(const std::shared_ptr<ZBAccount>&) override {}
};

class CollegeFixture : public AppTest {
protected:
    CollegeFixture() : AppTest({.demoService = true, .keyWindow = true}) {}

    void SetUp() override {
        AppTest::SetUp();
        // The web front end's pages come from the demo service too.
        ZBEnvManager::sharedInstance().setEnvironmentParams();
        delegate_ = std::make_shared<CollegeSessionDelegate>();
        AuthorizationCenter::defaultCenter().setDelegate(delegate_);
    }

    // Signs in (王小明 unless told otherwise) and clears the request log, so that tests see their own.
    bool signInToDemo(const DemoAccount& account = DemoAccounts::student) {
        const bool answered = AppTest::signInToDemo(account);
        demo().clearRequests();
        return answered;
    }

    // The requests to `path` logged by the demo since sign-in.
    std::vector<DemoServer::LoggedRequest> requestLog(const std::string& path) {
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
    // The next request is held until the test calls releaseHeldRequests.
    static DemoServer::Fault heldFault() {
        DemoServer::Fault fault;
        fault.heldUntilReleased = true;
        fault.times = 1;
        return fault;
    }

    std::shared_ptr<CollegeSessionDelegate> delegate_;
};
