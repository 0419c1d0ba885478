#pragma once
// ZBHttpUtility: the second, simpler road to the HTTP API, beside the request framework: one call per
// HTTP verb that sends a path with parameters on a shared session manager and hands the whole envelope
// dictionary to the success block, or a ZBNetWorkError to the failure block. GET succeeds on the codes
// {0, 9999, 9928, 9936}, the other verbs also on 10 and 11. It keeps the session cookie of answers that
// set one. Its relogin is the session's (ZBReloginCoordinator), shared with the request framework's
// requests, with the rules of ZBNetworkUtil: one login at a time, calls that meet a relogin code meanwhile
// wait for its answer, a call is repeated after a relogin at most once, the login itself is never
// relogged, and without a stored login record the call fails at once. A login this utility sends keeps
// its own rank rule (showRank 1 or 2 sets the rank switch, anything else leaves it).
//
// Threading: call from any thread; the blocks run on the main queue. The login is sent from the login
// queue.
#include <functional>
#include <string>

#include "Dispatch.h"
#include "NSHTTPURLResponse.h"
#include "Value.h"
#include "ZBNetWorkError.h"

class ZBHttpUtility {
public:
    using Success = std::function<void(const Value& response)>;
    using Failure = std::function<void(const ZBNetWorkError& error)>;

    static NSOperationQueue& loginQueue();

    static void GET(const std::string& path, const Value& params, Success success, Failure failure);
    static void POST(const std::string& path, const Value& params, Success success, Failure failure);
    static void POSTMutipartForm(const std::string& path, const Value& params, const Bytes& fileData,
                                 const std::string& name, const std::string& fileName,
                                 const std::string& mimeType, Success success, Failure failure);
    static void PUT(const std::string& path, const Value& params, Success success, Failure failure);
    static void PATCH(const std::string& path, const Value& params, Success success, Failure failure);
    static void DELETE(const std::string& path, const Value& params, Success success, Failure failure);

    // Signs in again with the stored login record, then runs `retry`; a failed login calls `failure` with
    // the login's error.
    static void loginAndRerequest(std::function<void()> retry, Failure failure);
    // A path beginning with "http" is kept; any other is appended to the environment's API base URL.
    static std::string addBaseUrl(const std::string& path);
    // Keeps the session cookie in the signed-in account when the answer set a cookie.
    static void handleCookie(const NSHTTPURLResponse& response);
    // The "region" cookie, as ZBNetworkUtil::manuallySetCookie sets it.
    static void manuallySetCookie();
};
