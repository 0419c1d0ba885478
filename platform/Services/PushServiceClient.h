#pragma once
// The push-service client: started with an app id, an app key and an app secret (the development or
// the production set, chosen by the caller) and a delegate; takes the device token as hexadecimal
// text; binds and unbinds the signed-in user's id as the device's alias; resumes on background fetch.
// Nothing leaves the process: every call is recorded (`calls()`, secrets never included) so tests can
// check what the app asked for, and tests deliver payloads through `deliverPayloadForTesting`.
// The key and the secret are never logged or handed out; `isStartedWithCredentials` lets a test check
// which set was used.
//
// Threading: calls are safe from any thread; delegate callbacks run on the main queue.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NSError.h"
#include "Value.h"

class PushServiceClientDelegate {
public:
    virtual ~PushServiceClientDelegate() = default;
    virtual void pushClientDidFail(const NSError& /*error*/) {}
    virtual void pushClientDidReceivePayload(const Value& /*payload*/) {}
};

class PushServiceClient {
public:
    struct Call {
        std::string name;      // "start", "registerDeviceToken", "bindAlias", "unbindAlias", "resume"
        std::string argument;  // the app id, the token, the alias; "" for resume
    };

    static PushServiceClient& sharedInstance();

    void startWithAppId(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                        std::weak_ptr<PushServiceClientDelegate> delegate);
    // The token as hexadecimal text without brackets or spaces.
    void registerDeviceToken(const std::string& tokenHex);
    void bindAlias(const std::string& alias);
    void unbindAlias(const std::string& alias);
    void resume();

    bool isStarted() const;
    std::string appId() const;
    bool isStartedWithCredentials(const std::string& appId, const std::string& appKey,
                                  const std::string& appSecret) const;
    std::string deviceToken() const;
    std::string alias() const;  // "" when none is bound
    std::vector<Call> calls() const;

    // Tests: hands `payload` to the delegate (on the main queue) as if it arrived through the client's
    // own channel.
    void deliverPayloadForTesting(const Value& payload);
    void reset();

private:
    std::shared_ptr<PushServiceClientDelegate> delegate() const;
    void record(std::string name, std::string argument);

    mutable std::mutex mutex_;
    bool started_ = false;
    std::string appId_, appKey_, appSecret_;
    std::weak_ptr<PushServiceClientDelegate> delegate_;
    std::string token_;
    std::string alias_;
    std::vector<Call> calls_;
};
