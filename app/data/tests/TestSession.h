#pragma once
// TestSession: the signed-in session of the data layer's tests, in place of the account subsystem. It
// keeps the account's values and the login record as plain fields the test sets and reads, and while it
// lives it is the request policy's session (the one installed before it comes back when it goes).
//
// Threading: the fields are guarded by one mutex (the relogin reads the login record on the login queue).
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Value.h"
#include "ZBNetworkUtil.h"
#include "ZBReloginCoordinator.h"
#include "ZBSession.h"

class TestSession : public ZBSession {
public:
    // Makes a signed-in session and installs it. Without a user id the account keeps no answer cache.
    static std::shared_ptr<TestSession> install(const std::string& userId = "") {
        auto session = std::shared_ptr<TestSession>(new TestSession(userId, ZBNetworkUtil::session()));
        ZBNetworkUtil::setSession(session);
        return session;
    }
    // Puts the session installed before back.
    void uninstall() { ZBNetworkUtil::setSession(previous_); }

    void setLoginRecord(const std::string& loginName, const std::string& passwordDigest) {
        std::lock_guard lock(mutex_);
        credentials_ = LoginCredentials{loginName, passwordDigest};
    }
    void clearLoginRecord() {
        std::lock_guard lock(mutex_);
        credentials_.reset();
    }
    void setRegionCode(const std::string& code) {
        std::lock_guard lock(mutex_);
        regionCode_ = code;
    }
    bool allowRank() const {
        std::lock_guard lock(mutex_);
        return allowRank_;
    }
    void setNetworkState(long state) {
        std::lock_guard lock(mutex_);
        networkState_ = state;
    }

    ZBReloginCoordinator& relogin() override { return relogin_; }
    std::optional<LoginCredentials> loginCredentials() const override {
        std::lock_guard lock(mutex_);
        if (!credentials_ || credentials_->loginName.empty()) return std::nullopt;
        return credentials_;
    }
    std::string signedInUserId() const override {
        std::lock_guard lock(mutex_);
        return userId_;
    }
    Value sessionCookie() const override {
        std::lock_guard lock(mutex_);
        return cookie_;
    }
    void setSessionCookie(const Value& properties) override {
        std::lock_guard lock(mutex_);
        cookie_ = properties;
    }
    std::string signedInRegionCode() const override {
        std::lock_guard lock(mutex_);
        return regionCode_;
    }
    void setSignedInAllowRank(bool allow) override {
        std::lock_guard lock(mutex_);
        allowRank_ = allow;
    }
    long networkState() const override {
        std::lock_guard lock(mutex_);
        return networkState_;
    }

private:
    TestSession(std::string userId, std::shared_ptr<ZBSession> previous)
        : userId_(std::move(userId)), previous_(std::move(previous)) {}

    mutable std::mutex mutex_;
    std::string userId_;
    std::optional<LoginCredentials> credentials_;
    Value cookie_;
    std::string regionCode_;
    bool allowRank_ = false;
    long networkState_ = 0;
    ZBReloginCoordinator relogin_;
    std::shared_ptr<ZBSession> previous_;
};
