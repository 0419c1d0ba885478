/*
 * Holds either a service code with its message and data, or a platform error, and answers
 * questions about whichever applies. A non-null errorCode_ takes precedence: code, domain and both
 * descriptions then come from it, and error_ is merely kept underneath. Without it they come from
 * error_, whose storage domain and codes select their own texts. Texts for service codes are
 * looked up in a table that is loaded on the first lookup and shared by all errors.
 */
#include "ZBNetWorkError.h"

#include <cmath>
#include <mutex>

#include "PropertyList.h"
#include "UIKitResources.h"
#include "ZBNetworkUtil.h"

const std::string ZBNetWorkError::networkHintText = "请检查网络";
const std::string ZBNetWorkError::serverBusyText = "服务器吓cry了！呆会儿试试吧";
const std::string ZBNetWorkError::storageFailureText = "存储空间不足或不可写，请检查后重试";
const std::string ZBNetWorkError::storageFileRemovedText = "本机的账号数据已被移除，请重新登录";
const std::string ZBNetWorkError::requestErrorDomain = "ZBRequestErrorDomian";
const std::string ZBNetWorkError::networkErrorDomain = "ZBNetworkErrorDomain";
const std::string ZBNetWorkError::storageErrorDomain = "ZBStorageErrorDomain";

namespace {

// Code (decimal text) → {"description", "hintMessage"}; null when the resource is missing or unreadable.
const Value& hintTable() {
    static std::once_flag once;
    static Value table;
    // The load is attempted once: if the file is missing or is not a dictionary, table stays null
    // for the rest of the run, and a later repair of the file is not noticed.
    std::call_once(once, [] {
        if (auto plist = PropertyList::fromFile(ZBNetWorkError::hintTablePath());
            plist && plist->isDictionary()) {
            table = *plist;
        }
    });
    return table;
}

// The table's key for a code: the decimal text of a number, a text code as it stands.
std::string codeKey(const Value& code) {
    // A whole real is written as an integer so that it finds the same entry: 3001.0 gives the key
    // "3001", not a text with decimals.
    if (code.isReal()) {
        double value = code.doubleValue();
        if (value == std::floor(value)) return std::to_string(static_cast<long long>(value));
    }
    return code.stringValue();
}

// Returns an empty string for an unknown code, a malformed entry or a field that is not text, so
// callers need a single emptiness check.
std::string entryText(const Value& code, const char* field) {
    const Value* entry = hintTable().find(codeKey(code));
    if (!entry || !entry->isDictionary()) return {};
    const Value* text = entry->find(field);
    return text && text->isString() ? text->string() : std::string();
}

}  // namespace

ZBNetWorkError::ZBNetWorkError() : error_(noAnswerError()) {}

// Delegating first means a value that is not a dictionary leaves a complete no-answer error, with
// code -1 and no service code.
ZBNetWorkError::ZBNetWorkError(const Value& dictionary) : ZBNetWorkError() {
    if (!dictionary.isDictionary()) return;
    errorCode_ = dictionary["errorCode"];
    if (const Value& msg = dictionary["msg"]; !msg.isNull()) msg_ = msg.stringValue();
    data_ = dictionary["data"];
}

ZBNetWorkError::ZBNetWorkError(std::string domain, long code, Value userInfo)
    : error_(NSError::errorWithDomain(std::move(domain), code, std::move(userInfo))) {}

ZBNetWorkError::ZBNetWorkError(const NSError& error) : error_(error) {}

ZBNetWorkError ZBNetWorkError::serverAnswerWithoutEnvelope(const NSError& error) {
    ZBNetWorkError result(error);
    // The flag makes localizedDescription skip the network state, which says nothing useful once
    // an answer has arrived.
    result.serverAnswered_ = true;
    return result;
}

ZBNetWorkError ZBNetWorkError::storageFailure(const std::string& reason) {
    return ZBNetWorkError(storageErrorDomain, storageFailureCode,
                          Value::dictionary({{NSLocalizedFailureReasonErrorKey, Value(reason)}}));
}

ZBNetWorkError ZBNetWorkError::storageFileRemoved(const std::string& reason) {
    return ZBNetWorkError(storageErrorDomain, storageFileRemovedCode,
                          Value::dictionary({{NSLocalizedFailureReasonErrorKey, Value(reason)}}));
}

ZBNetWorkError ZBNetWorkError::storageWaiting(const std::string& reason) {
    return ZBNetWorkError(storageErrorDomain, storageWaitingCode,
                          Value::dictionary({{NSLocalizedFailureReasonErrorKey, Value(reason)}}));
}

bool ZBNetWorkError::isStorageWaiting() const {
    return isStorageFailure() && error_.code == storageWaitingCode;
}

// An error given a service code through setErrorCode stops counting as a storage failure, even
// though error_ keeps the storage domain.
bool ZBNetWorkError::isStorageFailure() const {
    return !hasErrorCode() && error_.domain == storageErrorDomain;
}

long ZBNetWorkError::code() const {
    return hasErrorCode() ? static_cast<long>(errorCode_.longLongValue()) : error_.code;
}

std::string ZBNetWorkError::domain() const {
    return hasErrorCode() ? requestErrorDomain : error_.domain;
}

std::string ZBNetWorkError::description() const {
    if (hasErrorCode()) return entryText(errorCode_, "description");
    return error_.description();
}

// The order of the checks matters. A waiting store is also a storage failure, so it must be tested
// first to get its empty text; storage and answered errors must both come before the network
// state, or being offline would replace their text with the network hint.
std::string ZBNetWorkError::localizedDescription() const {
    if (!hasErrorCode()) {
        if (isStorageWaiting()) return "";
        if (isStorageFailure())
            return error_.code == storageFileRemovedCode ? storageFileRemovedText : storageFailureText;
        if (serverAnswered_) return serverBusyText;
        long state = ZBNetworkUtil::session()->networkState();
        return state == 0 || state == -1 ? networkHintText : serverBusyText;
    }
    // Codes up to 9999 are worded by the hint table, with the busy text when it has no hint. From
    // 10000 on the server's own message is shown as it came, which may be empty. For example, 9901
    // is looked up, while 10001 returns msg_.
    if (errorCode_.longLongValue() <= 9999) {
        std::string hint = entryText(errorCode_, "hintMessage");
        return hint.empty() ? serverBusyText : hint;
    }
    return msg_;
}

std::set<long long> ZBNetWorkError::reloginCode() {
    return {3001, 3004};
}

std::set<long long> ZBNetWorkError::wrongCredentialsCode() {
    return {9901, 9902};
}

// Contains 10 and 11, which are also the binding failures, so membership here does not tell that
// the binding check passed. getBussinessSuccessCode is the same set without those two.
std::set<long long> ZBNetWorkError::bussinessSuccessCode() {
    return {0, 9999, 10, 11, 9928, 9936};
}

std::set<long long> ZBNetWorkError::getBussinessSuccessCode() {
    return {0, 9999, 9928, 9936};
}

std::set<long long> ZBNetWorkError::bindingFailureCode() {
    return {10, 11};
}

std::set<long long> ZBNetWorkError::phoneAlreadyRegisteredCode() {
    return {9908, 9910};
}

bool ZBNetWorkError::codeIsIn(const Value& code, const std::set<long long>& codes) {
    if (code.isInteger()) return codes.contains(code.longLongValue());
    if (code.isReal()) {
        double value = code.doubleValue();
        // The whole-number test comes before the cast because the cast drops the fraction: 10.0
        // matches 10, but 10.5 must not.
        return value == std::floor(value) && codes.contains(static_cast<long long>(value));
    }
    return false;  // text, booleans and null match no code
}

// hintTable asks for this path once, so a change of the resource directory after the first lookup
// does not change the hints.
std::string ZBNetWorkError::hintTablePath() {
    return UIKitResources::directory() + "/ZBErrors.plist";
}
