#include "PushServiceClient.h"

#include "Dispatch.h"
#include "Log.h"

PushServiceClient& PushServiceClient::sharedInstance() {
    static PushServiceClient instance;
    return instance;
}

std::shared_ptr<PushServiceClientDelegate> PushServiceClient::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void PushServiceClient::record(std::string name, std::string argument) {
    calls_.push_back({std::move(name), std::move(argument)});
}

void PushServiceClient::startWithAppId(const std::string& appId, const std::string& appKey,
                                       const std::string& appSecret,
                                       std::weak_ptr<PushServiceClientDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
    if (appId.empty() || appKey.empty() || appSecret.empty()) {
        QLOG_WARN("push: start without complete credentials ignored");
        DispatchQueue::main()->async([weak = delegate_] {
            if (auto d = weak.lock())
                d->pushClientDidFail(NSError::make("PushServiceErrorDomain", 1, "Missing push credentials"));
        });
        return;
    }
    started_ = true;
    appId_ = appId;
    appKey_ = appKey;
    appSecret_ = appSecret;
    record("start", appId);
}

void PushServiceClient::registerDeviceToken(const std::string& tokenHex) {
    std::lock_guard lock(mutex_);
    token_ = tokenHex;
    record("registerDeviceToken", tokenHex);
}

void PushServiceClient::bindAlias(const std::string& alias) {
    std::lock_guard lock(mutex_);
    alias_ = alias;
    record("bindAlias", alias);
}

void PushServiceClient::unbindAlias(const std::string& alias) {
    std::lock_guard lock(mutex_);
    // Unbinding another alias than the bound one leaves the bound one in place.
    if (alias_ == alias) alias_.clear();
    record("unbindAlias", alias);
}

void PushServiceClient::resume() {
    std::lock_guard lock(mutex_);
    record("resume", "");
}

bool PushServiceClient::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::string PushServiceClient::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

bool PushServiceClient::isStartedWithCredentials(const std::string& appId, const std::string& appKey,
                                                 const std::string& appSecret) const {
    std::lock_guard lock(mutex_);
    return started_ && appId_ == appId && appKey_ == appKey && appSecret_ == appSecret;
}

std::string PushServiceClient::deviceToken() const {
    std::lock_guard lock(mutex_);
    return token_;
}

std::string PushServiceClient::alias() const {
    std::lock_guard lock(mutex_);
    return alias_;
}

std::vector<PushServiceClient::Call> PushServiceClient::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void PushServiceClient::deliverPayloadForTesting(const Value& payload) {
    DispatchQueue::main()->async([this, payload] {
        if (auto d = delegate()) d->pushClientDidReceivePayload(payload);
    });
}

void PushServiceClient::reset() {
    std::lock_guard lock(mutex_);
    started_ = false;
    appId_.clear();
    appKey_.clear();
    appSecret_.clear();
    delegate_.reset();
    token_.clear();
    alias_.clear();
    calls_.clear();
}
