#pragma once
// Shared fixture of the account tests: a fresh demo service, a temporary app container, the app's request
// policy pointed at the demo, and a signed-out session centre with a recording delegate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

class AccountFixture : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "account-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        container_ = pattern;
        AppContainer::setRoot(container_);
        ZBNetworkUtil::configNetWorkAdapater();
        PLXFireworkAdapter::sharedInstance().setBaseUrl(demo().baseURL());
        center().setAccount(nullptr);
        center().setAccountPerferenceSetting(nullptr);
        delegate_ = std::make_shared<RecordingDelegate>();
        center().setDelegate(delegate_);
        center().setReviewReminderScheduler([this] { ++remindersScheduled_; });
    }
    void TearDown() override {
        center().setDelegate(nullptr);
        center().setReviewReminderScheduler(nullptr);
        center().setAccount(nullptr);
        center().setAccountPerferenceSetting(nullptr);
        // A cache folder of this test's container must not outlive it.
        PLXFireworkAdapter::sharedInstance().disableFreshnessCache();
        DemoServiceFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(container_, ignored);
    }

    static AuthorizationCenter& center() { return AuthorizationCenter::defaultCenter(); }
    static std::string md5(const std::string& text) { return md5Hex(text); }

    // Runs the main queue until the predicate holds (false after 10 s).
    static bool waitFor(const std::function<bool()>& predicate) {
        return RunLoop::main().runUntil(predicate, 10);
    }

    std::size_t requestsTo(const std::string& path) {
        std::size_t n = 0;
        for (const auto& request : demo().requests()) n += request.path == path;
        return n;
    }
    std::string lastCode(const std::string& phone) {
        return DemoAccountCentreRoutes::lastVerifyCode(demo(), phone).value_or("");
    }
    std::string readFile(const std::string& path) {
        auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    std::string container_;
    std::shared_ptr<RecordingDelegate> delegate_;
    int remindersScheduled_ = 0;
};
