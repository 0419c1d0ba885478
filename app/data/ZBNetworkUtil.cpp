/*
 * Judges the API's answers and turns an expired sign-in into one shared login. An answer enters at
 * validateFirework, which delivers it, fails it, or passes it to reLoginWithReFirework; the
 * session's coordinator then queues startLogin when a new login is needed, and finishLogin
 * releases the waiting requests through resend or failWithLogin. The session and the cookie domain
 * are shared state, each behind its own mutex. configNetWorkAdapater has to run before answers are
 * judged, since it installs the validate block.
 */
#include "ZBNetworkUtil.h"

#include <mutex>

#include "AppConfig.h"
#include "PLXFirework.h"
#include "ZBEnvManager.h"
#include "ZBReloginCoordinator.h"

namespace {

// The service's cookie domain when set (a deployment value); empty: it follows the API host.
struct CookieDomain {
    std::mutex mutex;
    std::string domain;
};

CookieDomain& cookieDomainSetting() {
    static CookieDomain setting;
    return setting;
}

// Nobody signed in and no login record: what the policy serves before a session is handed in.
class SignedOutSession : public ZBSession {
public:
    ZBReloginCoordinator& relogin() override { return relogin_; }
    std::optional<LoginCredentials> loginCredentials() const override { return std::nullopt; }
    std::string signedInUserId() const override { return {}; }
    Value sessionCookie() const override { return Value(); }
    // Writes are dropped, so saveCookie and applyRankRule can call the session without first
    // checking that somebody is signed in.
    void setSessionCookie(const Value&) override {}
    std::string signedInRegionCode() const override { return {}; }
    void setSignedInAllowRank(bool) override {}
    long networkState() const override { return 0; }

private:
    ZBReloginCoordinator relogin_;
};

struct SessionSetting {
    std::mutex mutex;
    std::shared_ptr<ZBSession> session;
    // One instance is kept for the whole run, so the coordinator inside it keeps its waiting
    // requests and last outcome between calls.
    std::shared_ptr<ZBSession> signedOut = std::make_shared<SignedOutSession>();
};

SessionSetting& sessionSetting() {
    static SessionSetting setting;
    return setting;
}

ZBReloginCoordinator& relogin() {
    return ZBNetworkUtil::session()->relogin();
}

// Method and path must both match, so another kind of request to the same path can still be held
// back for a relogin.
bool isLoginRequest(const PLXFirework& firework) {
    return firework.httpMethod() == PLXRequestMethodPOST &&
           firework.relativeUrlString() == ZBNetworkUtil::loginPath;
}

std::optional<ZBSession::LoginCredentials> loginRecord() {
    return ZBNetworkUtil::session()->loginCredentials();
}

void applyRankRule(const Value& response) {
    const Value& showRank = response["data"]["showRank"];
    // Only the number 2 turns the rank off. A missing showRank, a text or another number such as 1
    // allows it.
    ZBNetworkUtil::session()->setSignedInAllowRank(!(showRank.isNumber() && showRank.longLongValue() == 2));
}

void failWithLogin(const std::shared_ptr<PLXFirework>& firework, const std::shared_ptr<PLXFirework>& login) {
    // The three receivers are copied out before any of them runs, so what one callback does to the
    // request cannot change who else is told.
    auto failure = firework->failureBlock();
    auto chain = firework->internalDelegate();
    auto observer = firework->delegate();
    // The caller maps the login's answer, so it reports why the relogin failed.
    if (failure) failure(login ? login : firework);
    // Unlike the failure block, the delegates get the original request, because they know that one
    // and not the login.
    if (chain) chain->fireworkFailed(firework);
    if (observer) observer->fireworkFailed(firework);
    // Comes last: the request is finished only after every receiver has been told.
    firework->clearRetainCycle();
}

// The login's end, on the main queue: the coordinator sends the waiting requests again or fails them all.
void finishLogin(bool succeeded, const std::shared_ptr<PLXFirework>& login) {
    // With a null login the mapping yields a default ZBNetWorkError, and failWithLogin then hands
    // the caller its own request instead.
    relogin().finish({succeeded, ZBNetworkUtil::filtedErrorWithOriginalResponse(login), login});
}

// Sends the held-back request again: judged by its own new answer, never by the relogin code it carried.
void resend(const std::shared_ptr<PLXFirework>& firework) {
    firework->setResponseJSONObject(Value());
    firework->setResponseError(std::nullopt);
    firework->resume();
}

void startLogin() {
    auto record = loginRecord();
    if (!record) {
        // The record went away since the request was held back.
        DispatchQueue::main()->async([] { finishLogin(false, nullptr); });
        return;
    }
    // The record keeps only the MD5 text of the password, which is what the service expects as "pass".
    Value parameters = Value::dictionary(
        {{"account", record->loginName}, {"pass", record->passwordDigest}, {"deviceType", 2}});
    auto login = PLXFirework::create(ZBNetworkUtil::loginPath, parameters, PLXRequestMethodPOST);
    // Both callbacks end in finishLogin. A path that skipped it would keep the login marked as
    // running, and every later relogin would queue behind it for good.
    login->resumeWithSuccessBlock(
        [](const std::shared_ptr<PLXFirework>& answered) {
            // The rank rule is stored before the waiting requests are released, so their answers
            // already meet the new setting.
            applyRankRule(answered->responseJSONObject());
            finishLogin(true, answered);
        },
        [](const std::shared_ptr<PLXFirework>& answered) { finishLogin(false, answered); });
}

}  // namespace

std::shared_ptr<ZBSession> ZBNetworkUtil::session() {
    auto& setting = sessionSetting();
    std::lock_guard lock(setting.mutex);
    // Callers get a shared pointer and never null, so a session replaced meanwhile lives on for as
    // long as they hold that pointer.
    return setting.session ? setting.session : setting.signedOut;
}

void ZBNetworkUtil::setSession(std::shared_ptr<ZBSession> session) {
    auto& setting = sessionSetting();
    std::lock_guard lock(setting.mutex);
    setting.session = std::move(session);
}

NSOperationQueue& ZBNetworkUtil::loginQueue() {
    static NSOperationQueue* queue = [] {
        auto* q = new NSOperationQueue();  // lives for the whole run
        q->setMaxConcurrentOperationCount(1);
        q->setName("ZBNetworkUtil.loginQueue");
        return q;
    }();
    return *queue;
}

void ZBNetworkUtil::configNetWorkAdapater() {
    auto& adapter = PLXFireworkAdapter::sharedInstance();
    adapter.setBaseUrl(ZBEnvManager::sharedInstance().baseURL());
    // Kept as the framework's setting; the HTTP client verifies certificates whatever it says.
    adapter.setAllowInvalidCertificates(true);
    adapter.setAcceptableContentTypes(
        std::set<std::string>{"application/json", "text/json", "text/javascript", "image/jpeg"});
    const std::string userId = session()->signedInUserId();
    if (!userId.empty()) {
        // The id becomes part of a folder name, so it is checked first. An id that fails the check
        // gets no cache at all rather than a folder at an unexpected path.
        if (ZBSession::isValidUserId(userId)) {
            adapter.enableCacheWithFreshnessCachePatternDirectory(
                AppConfig::documentPath() + "/network_cache_" + userId, 10, 2097152);
        } else {
            adapter.disableFreshnessCache();
        }
    }
    adapter.setValidateBlock(&ZBNetworkUtil::validateFirework);
}

long ZBNetworkUtil::validateFirework(const std::shared_ptr<PLXFirework>& firework) {
    const Value& body = firework->responseJSONObject();
    if (body.isNull()) {
        // Even an answer without a body uses up the resent note. Left behind, it would make a
        // later sending of the same request object count as already retried.
        relogin().takeResent(firework);
        return PLXValidateResultFailure;
    }
    const Value& code = body["code"];
    if (ZBNetWorkError::codeIsIn(code, ZBNetWorkError::reloginCode())) {
        // Taken before the other tests, so the note is cleared whichever of them decides.
        bool resent = relogin().takeResent(firework);
        // A login, a request already sent again after a relogin, or no login record: a failure.
        if (resent || isLoginRequest(*firework) || !loginRecord()) return PLXValidateResultFailure;
        reLoginWithReFirework(firework);
        return PLXValidateResultHeldBack;
    }
    relogin().takeResent(firework);
    if (ZBNetWorkError::codeIsIn(code, ZBNetWorkError::bussinessSuccessCode())) {
        // Runs at every success, not just after a login, so a session cookie the server renews
        // along the way reaches the stored account too.
        saveCookie();
        return PLXValidateResultSuccess;
    }
    return PLXValidateResultFailure;
}

void ZBNetworkUtil::reLoginWithReFirework(const std::shared_ptr<PLXFirework>& firework) {
    // Both callbacks capture the request, which keeps it alive while it waits. It is also passed
    // as the waiter's own member so that the coordinator can note it as sent again. The last
    // argument runs only when no login is under way and the last one does not answer for this
    // request.
    relogin().holdBack(
        firework->sendMark(),
        {[firework] { resend(firework); },
         [firework](const ZBReloginCoordinator::Outcome& login) { failWithLogin(firework, login.login); },
         firework},
        [] { loginQueue().addOperationWithBlock(startLogin); });
}

ZBNetWorkError ZBNetworkUtil::filtedErrorWithOriginalResponse(const std::shared_ptr<PLXFirework>& firework) {
    if (!firework) return ZBNetWorkError();
    const Value& body = firework->responseJSONObject();
    // The envelope is looked at before the transport error, so the service's own code and message
    // win when both are present.
    if (body.isDictionary()) {
        return ZBNetWorkError(
            Value::dictionary({{"errorCode", body["code"]}, {"data", body["data"]}, {"msg", body["msg"]}}));
    }
    const auto& transport = firework->responseError();
    // A body that is no dictionary, such as an array, still proves that something answered. It is
    // therefore kept apart from the case without a body, and noAnswerError fills in when there is
    // no transport error.
    if (!body.isNull()) {
        return ZBNetWorkError::serverAnswerWithoutEnvelope(transport ? *transport
                                                                     : ZBNetWorkError::noAnswerError());
    }
    return transport ? ZBNetWorkError(*transport) : ZBNetWorkError();
}

void ZBNetworkUtil::setCookieForLocallyLogin() {
    const Value cookie = session()->sessionCookie();
    // A session without a stored cookie, like the signed-out one, leaves the framework's cookies
    // as they are.
    if (!cookie.isDictionary()) return;
    PLXFireworkAdapter::sharedInstance().setCookieWithProperties(cookie);
}

void ZBNetworkUtil::saveCookie() {
    auto& adapter = PLXFireworkAdapter::sharedInstance();
    auto cookie = adapter.cookieWithcookieName("vlt-session-id");
    // The second name is tried only when the first is absent. With neither present, the cookie
    // already stored with the session is kept.
    if (!cookie) cookie = adapter.cookieWithcookieName("vlt-test-session-id");
    if (cookie) session()->setSessionCookie(cookie->properties());
}

void ZBNetworkUtil::manuallySetCookie() {
    const std::string region = session()->signedInRegionCode();
    std::string value = !region.empty() ? region : ZBSession::defaultRegionCode;
    PLXFireworkAdapter::sharedInstance().setCookieWithCookieDomain(cookieDomain(), "", "region", value, "/",
                                                                   std::nullopt, std::nullopt);
}

std::string ZBNetworkUtil::cookieDomain() {
    {
        auto& setting = cookieDomainSetting();
        std::lock_guard lock(setting.mutex);
        if (!setting.domain.empty()) return setting.domain;
    }
    return cookieDomainForBaseURL(ZBEnvManager::sharedInstance().baseURL());
}

void ZBNetworkUtil::setCookieDomain(std::string domain) {
    auto& setting = cookieDomainSetting();
    std::lock_guard lock(setting.mutex);
    setting.domain = std::move(domain);
}

std::string ZBNetworkUtil::cookieDomainForBaseURL(const std::string& baseURL) {
    std::string host = baseURL;
    if (auto scheme = host.find("://"); scheme != std::string::npos) host = host.substr(scheme + 3);
    // The path goes before the search for '@', so an '@' inside a path or query is not taken for
    // the end of the user part.
    host = host.substr(0, host.find_first_of("/?#"));
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    // Has to precede the port cut, because the address itself contains colons: "[::1]:8080" gives
    // "[::1]".
    if (!host.empty() && host.front() == '[') return host.substr(0, host.find(']') + 1);  // IPv6 literal
    host = host.substr(0, host.find(':'));
    bool address = !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
    auto firstDot = host.find('.');
    // A host with fewer than two dots stays whole: "school.example" would otherwise shrink to
    // ".example", a domain far too wide for a cookie.
    if (address || firstDot == std::string::npos || host.find('.', firstDot + 1) == std::string::npos)
        return host;
    return host.substr(firstDot);  // ".school.example" for "api.school.example"
}

Value ZBParametersFilter::adaptedParametersWithOriginalParameters(const Value& parameters) {
    // Anything but a dictionary is replaced by an empty one, so the result can always take the
    // key. A "type" the caller supplied is overwritten.
    Value adapted = parameters.isDictionary() ? parameters : Value::emptyDictionary();
    adapted.set("type", 2);
    return adapted;
}
