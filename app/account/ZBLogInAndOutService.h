#pragma once
// ZBLogInAndOutService: signs a user in over the network. One chain of two requests: the login
// (POST "/v1/user/user-session"), after which a fresh ZBAccount and preference record are handed to
// AuthorizationCenter and stored, and the account information (GET "/mapi/v1/user-center/account-info"),
// which fills the profile, school, study information, region and bindings and stores the account again.
//
// The password is sent, and kept, only as the lower-case MD5 text of its UTF-8 bytes. A remembered
// account (automatic sign-in, the login drop-down) has only that text: pass it as a ZBPasswordDigest.
// The service's user id is accepted only when it is fit for AuthorizationCenter (1 to 64 of
// [A-Za-z0-9_-]); otherwise the login fails with an error showing the server-busy text.
//
// Threading: may be started from any thread; every block, and every change of the session centre made
// here, runs on the main queue.
#include <functional>
#include <string>

#include "Value.h"
#include "ZBNetWorkError.h"

class ZBAccount;

// The MD5 text of a password, as remembered for an account.
struct ZBPasswordDigest {
    std::string md5;
};

class ZBLogInAndOutService {
public:
    using Block = std::function<void()>;
    using FailureBlock = std::function<void(const ZBNetWorkError&)>;

    // The `msg` and code of the error made for a refused parent account.
    static const std::string selfDefinedErrorMessage;  // "自己定义的容错处理"
    static constexpr long parentAccountRefusedCode = -2;
    // Whether a login failure is the refusal of a parent account.
    static bool isParentAccountRefusal(const ZBNetWorkError& error);

    // How long each request of the chain waits without an answer before it fails as unanswered (seconds
    // without progress): a person at the login screen is told within that time, not after a minute.
    static constexpr double kAnswerTimeout = 15;

    // `password` as typed. Exactly one of the login blocks runs; the account-info blocks run only after
    // loginSuccess, and then exactly one of them.
    static void loginAndGetAccountInfoInChainWithLoginName(const std::string& loginName,
                                                           const std::string& password, Block loginSuccess,
                                                           FailureBlock loginFailure,
                                                           Block accountInfoSuccess,
                                                           FailureBlock accountInfoFailure,
                                                           double answerTimeout = kAnswerTimeout);
    // The same with the remembered MD5 text of the password.
    static void loginAndGetAccountInfoInChainWithLoginName(const std::string& loginName,
                                                           const ZBPasswordDigest& password,
                                                           Block loginSuccess, FailureBlock loginFailure,
                                                           Block accountInfoSuccess,
                                                           FailureBlock accountInfoFailure,
                                                           double answerTimeout = kAnswerTimeout);

    // Forgets a remembered account on this device: its records and credentials (AuthorizationCenter)
    // and its account database file.
    static void removeRememberedAccount(const std::string& accountId);

    // The avatar address with the image-scaling tag put in: the part before "?", then
    // "@base@tag=imgScale&w=100?", then the part after the last "?" (the whole address when it has none).
    static std::string avatarWithScalingTag(const std::string& address);
    // Fills the account from the account-info answer's `data` (the rules of the account-info step).
    static void fillAccountWithAccountInfo(ZBAccount& account, const Value& data);
};
