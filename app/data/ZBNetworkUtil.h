#pragma once
// ZBNetworkUtil: the app's policy on top of the request framework. It configures the framework for the
// environment and the signed-in account, and its validate block judges every answer by the service's
// envelope {code, msg, data}: success codes deliver, relogin codes (3001, 3004) hold the request back,
// sign in again with the stored login record and send it again, every other code fails. It keeps the
// session cookie with the signed-in account, restores it at automatic sign-in, sets the "region" cookie
// and maps a failed request to the ZBNetWorkError that feature services report.
//
// Relogin (the session's ZBReloginCoordinator, shared with ZBHttpUtility): one login at a time; requests
// held back meanwhile wait for that login's answer and are sent again only when it succeeds (a failed
// login fails them all with the login's error). A request is sent again after a relogin at most once: a
// second relogin code is its failure. The login request itself is never held back, and without a stored
// login record a relogin code fails the request at once.
//
// The session it serves (the account's values, the login record, the relogin) is handed in with
// `setSession`; the account subsystem installs its session centre.
//
// Threading: the session is set and read under a lock from any thread. The validate block, the cookie calls
// and the failure mapping run on the main thread (the framework's deliveries); the login request is built and
// started on the login queue; held-back requests are sent again from the main queue.
#include <memory>
#include <string>

#include "Dispatch.h"
#include "PLXFireworkAdapter.h"
#include "ZBNetWorkError.h"
#include "ZBSession.h"

class PLXFirework;

class ZBNetworkUtil {
public:
    // The signed-in session both roads to the API serve. Until one is set (or after a null one), a
    // signed-out session of the policy's own: no account, no login record, no network known.
    static std::shared_ptr<ZBSession> session();
    static void setSession(std::shared_ptr<ZBSession> session);

    // The relogin queue: one operation at a time, created on first use.
    static NSOperationQueue& loginQueue();
    // Base URL, content types, the account's freshness cache folder and the validate block.
    static void configNetWorkAdapater();
    // Holds the request back for a relogin (called by the validate block).
    static void reLoginWithReFirework(const std::shared_ptr<PLXFirework>& firework);
    // The error to report for a failed request: the envelope's code, msg and data; for a body that is not
    // an envelope, an error without a code (the server-busy text); without a body, the transport error.
    static ZBNetWorkError filtedErrorWithOriginalResponse(const std::shared_ptr<PLXFirework>& firework);
    static void setCookieForLocallyLogin();
    static void saveCookie();
    static void manuallySetCookie();

    // The envelope check installed as the framework's validate block (a PLXValidateResult).
    static long validateFirework(const std::shared_ptr<PLXFirework>& firework);

    // The service's cookie domain for the "region" cookie (a deployment value). Unset, it follows the
    // environment's API host: a name host gives its parent domain with a leading dot, an address or a
    // one-label host gives itself.
    static std::string cookieDomain();
    static void setCookieDomain(std::string domain);
    static std::string cookieDomainForBaseURL(const std::string& baseURL);

    static constexpr const char* loginPath = "/v1/user/user-session";
};

// A parameter adapter that marks every request with "type" = 2. The app does not install it.
class ZBParametersFilter : public PLXParametersAdapterProtocol {
public:
    Value adaptedParametersWithOriginalParameters(const Value& parameters) override;
};
