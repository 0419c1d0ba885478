#pragma once
// ZBNetWorkError: the one error the HTTP layer hands to the app. It carries the service envelope's
// `code`, `msg` and `data` when the server answered, or the transport error when it did not, and turns
// either into the text a screen shows (localizedDescription): the network hint, the server-busy text, a
// hint looked up by code in the app's ZBErrors.plist table, or the server's own message. A request whose
// answer came but could not be stored (a read-only or full container) fails with a storage failure,
// which says so rather than blaming the server. The class also owns the envelope's code sets.
//
// Threading: a plain value, safe to copy between threads. The hint table is read once, on first use,
// under a once-flag, and only read afterwards.
#include <set>
#include <string>

#include "NSError.h"
#include "Value.h"

class ZBNetWorkError {
public:
    // `init`: noAnswerError(), no envelope values.
    ZBNetWorkError();
    // `initWithDictionary:`: as `init`, then "errorCode", "msg" and "data" are taken from the dictionary
    // (other keys are ignored; a null or missing value leaves the property unset).
    explicit ZBNetWorkError(const Value& dictionary);
    // The platform error's initializer: a transport error's domain, code and user information.
    ZBNetWorkError(std::string domain, long code, Value userInfo);
    explicit ZBNetWorkError(const NSError& error);

    // The envelope's code as the server sent it (a number, or a text that matches no code); null when
    // unset (a transport error).
    const Value& errorCode() const { return errorCode_; }
    void setErrorCode(Value code) { errorCode_ = std::move(code); }
    bool hasErrorCode() const { return !errorCode_.isNull(); }
    // `errorCode` is set and is that code, or one of those codes (its value as `code` reads it).
    bool hasErrorCode(long long code) const { return hasErrorCode() && this->code() == code; }
    bool hasErrorCodeIn(const std::set<long long>& codes) const {
        return hasErrorCode() && codes.count(code()) > 0;
    }
    const std::string& msg() const { return msg_; }
    void setMsg(std::string msg) { msg_ = std::move(msg); }
    const Value& data() const { return data_; }
    void setData(Value data) { data_ = std::move(data); }

    // The integer value of `errorCode` when set, else the platform error's code.
    long code() const;
    // "ZBRequestErrorDomian" when `errorCode` is set, else the platform error's domain.
    std::string domain() const;
    const Value& userInfo() const { return error_.userInfo; }
    // With `errorCode`: the hint table's "description" for the code ("" when it has none); else the
    // platform error's description.
    std::string description() const;
    // The user-facing text.
    std::string localizedDescription() const;
    // The platform error underneath (domain, code, user information as made).
    const NSError& error() const { return error_; }

    // An error without a code for an answer the server did give but that holds no envelope (a body that
    // is not a JSON object): it shows the server-busy text whatever the network state says.
    static ZBNetWorkError serverAnswerWithoutEnvelope(const NSError& error);
    // An error without a code for an answer that could not be stored: domain "ZBStorageErrorDomain", code
    // -2, the store's reason under NSLocalizedFailureReasonErrorKey. It shows the storage text whatever
    // the network state.
    static ZBNetWorkError storageFailure(const std::string& reason);
    // The same for a file removed from under the open connection with none in its place (another copy of
    // the app removed the account): code -3, it shows its own text.
    static ZBNetWorkError storageFileRemoved(const std::string& reason);
    // The same for a write refused while the account's file waits to be judged (another program wrote it or
    // holds it): code -4. Nothing is wrong with the storage, and nothing is told: its text is empty (a toast
    // of it shows nothing). A write the caller keeps lands in the file taken; a refused refresh is asked for
    // again as the screens refresh once the file is taken.
    static ZBNetWorkError storageWaiting(const std::string& reason);
    bool isStorageWaiting() const;
    bool isStorageFailure() const;

    // The code sets of the envelope checks. Membership is by number: a code sent as text is in none.
    static std::set<long long> reloginCode();
    // Wrong login name or password (the login screen shows these in an alert rather than a toast).
    static std::set<long long> wrongCredentialsCode();
    static std::set<long long> bussinessSuccessCode();
    static std::set<long long> getBussinessSuccessCode();
    // The binding check refused the request (the account is not bound as the request needs).
    static std::set<long long> bindingFailureCode();
    // The phone number is already registered (registration and phone binding say so in an alert).
    static std::set<long long> phoneAlreadyRegisteredCode();
    // The service holds nothing for the request: a list's stored rows go, and no message is shown.
    static constexpr long long noDataCode = 1;
    static bool codeIsIn(const Value& code, const std::set<long long>& codes);

    // The fixed texts.
    static const std::string networkHintText;         // "请检查网络"
    static const std::string serverBusyText;          // "服务器吓cry了！呆会儿试试吧"
    static const std::string storageFailureText;      // "存储空间不足或不可写，请检查后重试"
    static const std::string storageFileRemovedText;  // "本机的账号数据已被移除，请重新登录"
    static const std::string requestErrorDomain;      // "ZBRequestErrorDomian"
    // The request layer's own failure, when neither an envelope nor a transport error tells more: domain
    // "ZBNetworkErrorDomain", code -1, no user information.
    static const std::string networkErrorDomain;  // "ZBNetworkErrorDomain"
    static constexpr long noAnswerCode = -1;
    static NSError noAnswerError() { return NSError::errorWithDomain(networkErrorDomain, noAnswerCode); }
    static const std::string storageErrorDomain;  // "ZBStorageErrorDomain"
    static constexpr long storageFailureCode = -2;
    static constexpr long storageFileRemovedCode = -3;
    static constexpr long storageWaitingCode = -4;

    // Where the hint table is read from: <resources>/ZBErrors.plist.
    static std::string hintTablePath();

private:
    NSError error_;
    Value errorCode_;
    std::string msg_;
    Value data_;
    bool serverAnswered_ = false;
};
