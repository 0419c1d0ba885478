#pragma once
// Shared fixture of the account tests: the app test set-up with a fresh demo service the app's request
// policy points at, and a signed-out session centre with a recording delegate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "Crypto.h"
#include "DemoAccountCentreRoutes.h"
#include "DemoServiceFixture.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "PLXFireworkAdapter.h"
#include "ZBDataBaseUtility.h"
#include "ZBNetWorkError.h"
#include "ZBNetworkUtil.h"

// Records what the session centre reports; opens the account database as the app's sign-in hook does.
class RecordingDelegate : public AuthorizationCenterDelegate {
public:
    void accountDidSignedIn(const std::shared_ptr<ZBAccount>& account) override {
        signedIn.push_back(account->userId());
        ZBDataBaseUtility::setUpDataBaseWithAccount(
            account->userId(), AuthorizationCenter::defaultCenter().isDevelopmentInEffect());
    }
    void accountDidSignedOut(const std::shared_ptr<ZBAccount>& account) override {
        signedOut.push_back(account->userId());
    }
    std::vector<std::string> signedIn, signedOut;
};

// The outcome of a service call: which block ran, and the error it got.
struct Outcome {
    int successes = 0, failures = 0;
    std::optional<ZBNetWorkError> error;
    bool done() const { return successes + failures > 0; }
    std::function<void()> success() {
        return [this] { ++successes; };
    }
    std::function<void(const ZBNetWorkError&)> failure() {
        return [this](const ZBNetWorkError& e) {
            ++failures;
            error = e;
        };
    }
};

class AccountFixture : public AppTest {
protected:
    AccountFixture() : AppTest({.demoService = true}) {}

    void SetUp() override {
        AppTest::SetUp();
        delegate_ = std::make_shared<RecordingDelegate>();
        center().setDelegate(delegate_);
        center().setReviewReminderScheduler([this] { ++remindersScheduled_; });
    }
    void TearDown() override {
        center().setReviewReminderScheduler(nullptr);
        AppTest::TearDown();
    }

    static AuthorizationCenter& center() { return AuthorizationCenter::defaultCenter(); }
    static std::string md5(const std::string& text) { return md5Hex(text); }

    std::string lastCode(const std::string& phone) {
        return DemoAccountCentreRoutes::lastVerifyCode(demo(), phone).value_or("");
    }
    std::string readFile(const std::string& path) {
        auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    std::shared_ptr<RecordingDelegate> delegate_;
    int remindersScheduled_ = 0;
};
