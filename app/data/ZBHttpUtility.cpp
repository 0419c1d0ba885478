/*
 * Sends one HTTP request per call, sorts the answer by its envelope code, and repeats a call after
 * signing in again when the code asks for it. The public verbs build a Call and pass it to send,
 * whose answers reach handleAnswer. A relogin code parks a copy of the call with the session's
 * coordinator, which is given startLogin as the way to begin a login. That login travels through
 * send as well, and its result goes to finishLogin, which settles the waiting calls.
 */
#include "ZBHttpUtility.h"

#include <memory>
#include <optional>

#include "NSHTTPCookieStorage.h"
#include "PLXFirework.h"
#include "ZBEnvManager.h"
#include "ZBNetworkUtil.h"
#include "ZBReloginCoordinator.h"
#include "ZBSessionManagerFactory.h"

namespace {

enum class Verb { GET, POST, Multipart, PUT, PATCH, DELETE };

struct FilePart {
    Bytes data;
    std::string name, fileName, mimeType;
};

// One call, kept whole so that it can be made again after a relogin.
struct Call {
    // The first six members are filled by position in start, POSTMutipartForm and startLogin, so a
    // new member belongs after them, with a default value.
    Verb verb;
    std::string path;
    Value params;
    std::optional<FilePart> file;
    ZBHttpUtility::Success success;
    ZBHttpUtility::Failure failure;
    bool relogged = false;       // already repeated after a relogin
    bool isLogin = false;        // the relogin's own login: never held back
    unsigned long sendMark = 0;  // taken when sent: see ZBReloginCoordinator::holdBack
};

ZBReloginCoordinator& relogin() {
    return ZBNetworkUtil::session()->relogin();
}

// Declared early because the functions form a loop: handleAnswer resends through send, and the
// callbacks made in send lead back to handleAnswer.
void send(std::shared_ptr<Call> call);
void startLogin();

void deliverFailure(const Call& call, const ZBNetWorkError& error) {
    if (call.failure) call.failure(error);
}

void handleAnswer(const std::shared_ptr<Call>& call, const std::shared_ptr<NSURLSessionDataTask>& task,
                  const Value& response) {
    // Cookies are handled before the envelope is looked at, so an answer that ends in a failure or
    // a relogin still has its cookie kept. Multipart answers skip this step.
    if (call->verb != Verb::Multipart && task) {
        if (auto answer = task->response()) ZBHttpUtility::handleCookie(*answer);
    }
    if (!response.isDictionary()) {
        deliverFailure(*call, ZBNetWorkError::serverAnswerWithoutEnvelope(ZBNetWorkError::noAnswerError()));
        return;
    }
    ZBNetWorkError error(Value::dictionary(
        {{"errorCode", response["code"]}, {"data", response["data"]}, {"msg", response["msg"]}}));
    const Value& code = response["code"];
    if (ZBNetWorkError::codeIsIn(code, ZBNetWorkError::reloginCode())) {
        // These three cases end the call instead of starting another login: it was already
        // repeated once, it is the login itself, or there is no stored record to sign in with.
        if (call->relogged || call->isLogin || !ZBNetworkUtil::session()->loginCredentials()) {
            deliverFailure(*call, error);
            return;
        }
        // The repeat is a copy with relogged set. If the first answer carries a relogin code, the
        // copy waits and is sent again; if the copy's answer carries one too, the check above
        // fails it, so a call cannot loop.
        auto again = std::make_shared<Call>(*call);
        again->relogged = true;
        relogin().holdBack(
            call->sendMark,
            {[again] { send(again); },
             [again](const ZBReloginCoordinator::Outcome& login) { deliverFailure(*again, login.error); },
             nullptr},
            [] { ZBHttpUtility::loginQueue().addOperationWithBlock(startLogin); });
        return;
    }
    // By the sets listed in the header, an answer with code 10 fails a GET but counts as a success
    // for a POST, which gets the whole envelope and must look at the code itself.
    const auto successCodes = call->verb == Verb::GET ? ZBNetWorkError::getBussinessSuccessCode()
                                                      : ZBNetWorkError::bussinessSuccessCode();
    if (ZBNetWorkError::codeIsIn(code, successCodes)) {
        if (call->success) call->success(response);
    } else {
        deliverFailure(*call, error);
    }
}

void send(std::shared_ptr<Call> call) {
    // Taken before the request goes out. A repeated call passes here again, so the mark copied
    // from its first attempt is replaced by a fresh one.
    call->sendMark = PLXFirework::takeSendMark();
    const std::string url = ZBHttpUtility::addBaseUrl(call->path);
    // Both callbacks hold the shared Call, which keeps its blocks and parameters alive until the
    // answer comes.
    auto onSuccess = [call](const AFHTTPSessionManager::DataTaskPtr& task, const Value& response) {
        handleAnswer(call, task, response);
    };
    auto onFailure = [call](const AFHTTPSessionManager::DataTaskPtr&, const NSError& error) {
        deliverFailure(*call, ZBNetWorkError(error));
    };
    // The certificate settings follow the verbs' rules; the HTTP client verifies certificates regardless.
    auto allowInvalid = [](const std::shared_ptr<AFHTTPSessionManager>& manager) {
        AFSecurityPolicy policy = manager->securityPolicy();
        policy.setAllowInvalidCertificates(true);
        manager->setSecurityPolicy(policy);
    };
    if (call->verb == Verb::GET) {
        auto manager = ZBSessionManagerFactory::basicManager();
        if (ZBEnvManager::sharedInstance().developmentInEffect()) allowInvalid(manager);
        manager->GET(url, call->params, onSuccess, onFailure);
        return;
    }
    auto manager = ZBSessionManagerFactory::jsonManager();
    if (call->verb != Verb::DELETE) allowInvalid(manager);
    switch (call->verb) {
        case Verb::POST:
            manager->POST(url, call->params, onSuccess, onFailure);
            break;
        case Verb::Multipart: {
            // Only POSTMutipartForm makes this verb and it fills the file in; the empty part is
            // just the fallback for an unset optional.
            FilePart file = call->file.value_or(FilePart{});
            manager->POST(
                url, call->params,
                [file](AFMultipartFormData& form) {
                    form.appendPartWithFileData(file.data, file.name, file.fileName, file.mimeType);
                },
                nullptr, onSuccess, onFailure);
            break;
        }
        case Verb::PUT:
            manager->PUT(url, call->params, onSuccess, onFailure);
            break;
        case Verb::PATCH:
            manager->PATCH(url, call->params, onSuccess, onFailure);
            break;
        case Verb::DELETE:
            manager->DELETE(url, call->params, onSuccess, onFailure);
            break;
        // Not reached, since GET returned above; it is listed so that the switch names each verb.
        case Verb::GET:
            break;
    }
}

void start(Verb verb, const std::string& path, const Value& params, ZBHttpUtility::Success success,
           ZBHttpUtility::Failure failure) {
    send(std::make_shared<Call>(
        Call{verb, path, params, std::nullopt, std::move(success), std::move(failure)}));
}

// The login's end: the coordinator repeats the waiting calls, or fails them all with the login's error.
void finishLogin(const std::optional<ZBNetWorkError>& loginError) {
    // The first field is true exactly when there is no error. On success the error slot is filled
    // with a default ZBNetWorkError that carries no meaning.
    relogin().finish({!loginError, loginError.value_or(ZBNetWorkError()), nullptr});
}

// The login's "showRank": 1 shows the account in rankings, 2 hides it, anything else leaves it as it is.
void applyShowRank(const Value& response) {
    const Value& showRank = response["data"]["showRank"];
    if (!showRank.isNumber()) return;
    if (showRank.longLongValue() == 1) ZBNetworkUtil::session()->setSignedInAllowRank(true);
    if (showRank.longLongValue() == 2) ZBNetworkUtil::session()->setSignedInAllowRank(false);
}

// Runs on the login queue once the coordinator asks for a login. Each path has to end in
// finishLogin, because the calls held back are only settled there. The record is read again here
// since loginAndRerequest does not check for one, and it may have gone since handleAnswer looked;
// that case is reported through the main queue, where callers expect their blocks.
void startLogin() {
    auto record = ZBNetworkUtil::session()->loginCredentials();
    if (!record) {
        DispatchQueue::main()->async([] { finishLogin(ZBNetWorkError()); });
        return;
    }
    // The record keeps only the MD5 text of the password, which is what the service expects as "pass".
    Value params = Value::dictionary(
        {{"account", record->loginName}, {"pass", record->passwordDigest}, {"deviceType", 2}});
    auto login = std::make_shared<Call>(Call{Verb::POST, ZBNetworkUtil::loginPath, params, std::nullopt,
                                             [](const Value& response) {
                                                 // The rank switch is set before finishLogin, so
                                                 // calls repeated after the login already see the new
                                                 // setting.
                                                 applyShowRank(response);
                                                 finishLogin(std::nullopt);
                                             },
                                             [](const ZBNetWorkError& error) { finishLogin(error); }});
    // Must be set before send. Without it a relogin code in the login's own answer would hold the
    // login back behind itself, and finishLogin would not be reached.
    login->isLogin = true;
    send(login);
}

}  // namespace

NSOperationQueue& ZBHttpUtility::loginQueue() {
    static NSOperationQueue* queue = [] {
        auto* q = new NSOperationQueue();  // lives for the whole run
        q->setMaxConcurrentOperationCount(1);
        q->setName("ZBHttpUtility.loginQueue");
        return q;
    }();
    return *queue;
}

void ZBHttpUtility::GET(const std::string& path, const Value& params, Success success, Failure failure) {
    start(Verb::GET, path, params, std::move(success), std::move(failure));
}

void ZBHttpUtility::POST(const std::string& path, const Value& params, Success success, Failure failure) {
    start(Verb::POST, path, params, std::move(success), std::move(failure));
}

void ZBHttpUtility::POSTMutipartForm(const std::string& path, const Value& params, const Bytes& fileData,
                                     const std::string& name, const std::string& fileName,
                                     const std::string& mimeType, Success success, Failure failure) {
    // Goes to send directly because start leaves the file part empty.
    send(std::make_shared<Call>(Call{Verb::Multipart, path, params,
                                     FilePart{fileData, name, fileName, mimeType}, std::move(success),
                                     std::move(failure)}));
}

void ZBHttpUtility::PUT(const std::string& path, const Value& params, Success success, Failure failure) {
    start(Verb::PUT, path, params, std::move(success), std::move(failure));
}

void ZBHttpUtility::PATCH(const std::string& path, const Value& params, Success success, Failure failure) {
    start(Verb::PATCH, path, params, std::move(success), std::move(failure));
}

void ZBHttpUtility::DELETE(const std::string& path, const Value& params, Success success, Failure failure) {
    start(Verb::DELETE, path, params, std::move(success), std::move(failure));
}

// Unlike the verbs, this starts from a caller that already knows it needs a login, so no answer
// code is examined. The retry is the caller's own function and not a Call, so the once-only rule
// of relogged does not cover it; the caller must limit its own repeats.
void ZBHttpUtility::loginAndRerequest(std::function<void()> retry, Failure failure) {
    // Taken now: a login that finished before this call does not answer for it.
    relogin().holdBack(PLXFirework::takeSendMark(),
                       {std::move(retry),
                        [failure = std::move(failure)](const ZBReloginCoordinator::Outcome& login) {
                            if (failure) failure(login.error);
                        },
                        nullptr},
                       [] { loginQueue().addOperationWithBlock(startLogin); });
}

std::string ZBHttpUtility::addBaseUrl(const std::string& path) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. No slash is added when joining: the base URL and the path must supply it between them.
    if (path.rfind("http", 0) == 0) return path;
    return ZBEnvManager::sharedInstance().baseURL() + path;
}

void ZBHttpUtility::handleCookie(const NSHTTPURLResponse& response) {
    // The header only tells that something changed; the cookie itself is read from the shared
    // cookie storage, which holds it in parsed form.
    if (response.valueForHTTPHeaderField("Set-Cookie").empty()) return;
    auto session = ZBNetworkUtil::session();
    for (const auto& cookie : NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies()) {
        if (cookie.name() == "vlt-session-id" || cookie.name() == "vlt-test-session-id") {
            session->setSessionCookie(cookie.properties());
        }
    }
}

void ZBHttpUtility::manuallySetCookie() {
    ZBNetworkUtil::manuallySetCookie();
}
