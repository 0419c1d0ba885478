#pragma once
// ZBSession: what the request policy (ZBNetworkUtil, ZBHttpUtility) and the failure texts (ZBNetWorkError)
// need of the signed-in session, kept below the account subsystem that implements it (AuthorizationCenter):
// the session's relogin, the stored login record that the relogin signs in with, the account's user id,
// session cookie, region and rank switch, and the device's network state. Installed with
// ZBNetworkUtil::setSession; until one is, the policy sees a signed-out session of its own.
//
// Signed out, the account's values read as empty and setting them changes nothing.
//
// Threading: an implementation's calls are safe from any thread; the relogin coordinator keeps its own
// contract (ZBReloginCoordinator.h).
#include <optional>
#include <string>

#include "Value.h"

class ZBReloginCoordinator;

class ZBSession {
public:
    // The stored login record the relogin signs in with.
    struct LoginCredentials {
        std::string loginName;
        std::string passwordDigest;  // the lower-case MD5 text the service expects as "pass"
    };

    // The region asked about for an account without one, or with nobody signed in.
    static constexpr const char* defaultRegionCode = "001011";

    // A user id the app accepts from the service: 1 to 64 of [A-Za-z0-9_-] (it names files).
    static bool isValidUserId(const std::string& userId);

    virtual ~ZBSession() = default;

    // The one relogin of the session, shared by both roads to the API.
    virtual ZBReloginCoordinator& relogin() = 0;
    // The stored login record; none without one or with an empty login name.
    virtual std::optional<LoginCredentials> loginCredentials() const = 0;

    // The signed-in account's user id ("" signed out).
    virtual std::string signedInUserId() const = 0;
    // The session cookie's property dictionary kept with the account (null when none).
    virtual Value sessionCookie() const = 0;
    virtual void setSessionCookie(const Value& properties) = 0;
    // The account's region code ("" when it has none).
    virtual std::string signedInRegionCode() const = 0;
    // Whether the account is shown in rankings, as the login's answer says.
    virtual void setSignedInAllowRank(bool allow) = 0;

    // 0 no network or not yet known, 1 mobile data, 2 Wi-Fi.
    virtual long networkState() const = 0;
};
