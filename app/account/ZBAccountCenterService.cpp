/*
 * Sends the account-centre requests and copies what the service accepted into the signed-in
 * account. A method builds its parameters and wraps its account change and the caller's success
 * block with changingAccount, which applies the change first and then runs the block. Failure
 * blocks are passed on unchanged, so a failed request leaves the account as it was. Single
 * requests go out through send, while the activation builds two requests and runs them in order as
 * a chain.
 */
#include "ZBAccountCenterService.h"

#include "AuthorizationCenter.h"
#include "Crypto.h"
#include "PLXChainFirework.h"
#include "ZBAccountServiceSupport.h"
#include "ZBLogInAndOutService.h"

using namespace ZBAccountServiceSupport;

namespace {
// Runs `change` on the signed-in account (if any), then the success block.
DataBlock changingAccount(std::function<void(ZBAccount&, const Value& data)> change,
                          ZBAccountCenterService::Block success) {
    // Both functions are moved into the returned block because it runs after the calling method
    // has returned. The account is looked up when the answer arrives, not when the request is
    // sent. If nobody is signed in by then, the change is skipped but the success block still
    // runs.
    return [change = std::move(change), success = std::move(success)](const Value& data) {
        if (auto account = AuthorizationCenter::defaultCenter().account()) {
            // Requests that leave the account alone pass nullptr, and calling an empty
            // std::function would throw.
            if (change) change(*account, data);
        }
        // Runs after the change, so the block already reads the updated account.
        if (success) success();
    };
}
}  // namespace

// Only the avatar is copied back from the answer. A "nick" or "gender" in the dictionary is sent
// but not written to the account here.
void ZBAccountCenterService::updatePersionalProfileWithDictionary(const Value& dictionary, Block success,
                                                                  FailureBlock failure) {
    send("/v1/user-center/public-info", dictionary, PLXRequestMethodPATCH,
         changingAccount(
             [](ZBAccount& account, const Value& data) {
                 // An answer without a text under "updatedAvatar" leaves the current avatar in
                 // place.
                 if (auto avatar = textOf(data["updatedAvatar"])) {
                     account.setAvatar(ZBLogInAndOutService::avatarWithScalingTag(*avatar));
                 }
             },
             std::move(success)),
         std::move(failure));
}

void ZBAccountCenterService::updateStudyProfileWithDictionary(const Value& dictionary, Block success,
                                                              FailureBlock failure) {
    send("/v1/user-center/study-info", dictionary, PLXRequestMethodPATCH,
         changingAccount(nullptr, std::move(success)), std::move(failure));
}

// The account takes the name that was sent, not one read from the answer. The block captures it by
// value because the caller's string may be gone when the answer arrives.
void ZBAccountCenterService::setAccountName(const std::string& accountName, Block success,
                                            FailureBlock failure) {
    send("/v1/user-center/account-info", Value::dictionary({{"loginName", accountName}}), PLXRequestMethodPUT,
         changingAccount(
             [accountName](ZBAccount& account, const Value&) { account.setAccountName(accountName); },
             std::move(success)),
         std::move(failure));
}

void ZBAccountCenterService::resetPasswordWithOriginalPassword(const std::string& originalPassword,
                                                               const std::string& newPassword, Block success,
                                                               FailureBlock failure) {
    const Value parameters =
        Value::dictionary({{"oldPass", md5Hex(originalPassword)}, {"newPass", newPassword}});
    // The digest is computed while the request is being built, so the block holds the MD5 text
    // rather than the typed password, and the account's password field stays in MD5 form.
    send("/v1/user-center/password", parameters, PLXRequestMethodPUT,
         changingAccount([digest = md5Hex(newPassword)](ZBAccount& account,
                                                        const Value&) { account.setPassword(digest); },
                         std::move(success)),
         std::move(failure));
}

// Changes nothing in the account: the number is recorded only once the code has been validated by
// the next method.
void ZBAccountCenterService::bindPhoneNumberSendValidationMessageWithPhoneNumber(
    const std::string& phoneNumber, Block success, FailureBlock failure) {
    send("/v1/user-center/bind-phone", Value::dictionary({{"phoneNumber", phoneNumber}}),
         PLXRequestMethodPOST, changingAccount(nullptr, std::move(success)), std::move(failure));
}

// Nothing is kept from the sending step, so the caller passes the phone number again along with
// the code.
void ZBAccountCenterService::bindPhoneNumberValidatePhoneWithPhoneNumber(const std::string& phoneNumber,
                                                                         const std::string& validationMessage,
                                                                         Block success,
                                                                         FailureBlock failure) {
    send("/v1/user-center/validation-phone",
         Value::dictionary({{"phoneNumber", phoneNumber}, {"verifyCode", validationMessage}}),
         PLXRequestMethodPUT,
         changingAccount(
             [phoneNumber](ZBAccount& account, const Value&) { account.setBindingPhoneNumber(phoneNumber); },
             std::move(success)),
         std::move(failure));
}

void ZBAccountCenterService::addBindingStudentRollNumberOrTestTicketOrNumberWithStudentName(
    const std::string& studentName, long bindType, const std::string& bindString, Block success,
    FailureBlock failure) {
    const Value parameters = Value::dictionary(
        {{"studentName", studentName}, {"identityType", bindType}, {"identity", bindString}});
    send("/v1/user-center/account-info", parameters, PLXRequestMethodPATCH,
         changingAccount(
             [bindType, bindString](ZBAccount& account, const Value&) {
                 // The result is ignored. A kind outside 1 to 3 is still sent, and on success it
                 // leaves the account unchanged. For example, kind 3 with "1001" adds "1001" to
                 // the student numbers, while kind 2 overwrites the roll number.
                 account.addBindingIdentity(bindType, bindString);
             },
             std::move(success)),
         std::move(failure));
}

void ZBAccountCenterService::activeAndUpdateInChainWithPhoneNumber(
    const std::string& phoneNumber, const std::string& verifyCode, Block activeSuccess,
    FailureBlock activeFailure, Block updateSuccess, FailureBlock updateFailure) {
    const Value parameters = Value::dictionary(
        {{"phoneNumber", phoneNumber}, {"verifyCode", verifyCode}, {"deviceType", 2}, {"roleType", 1}});
    // Built with request rather than send, so that the chain below decides when it starts.
    auto activation =
        request("/v1/user/phone", parameters, PLXRequestMethodPUT,
                changingAccount(
                    [phoneNumber](ZBAccount& account, const Value& data) {
                        // An answer without "studentName" hands the setter an empty optional, so
                        // the previous name does not survive the activation.
                        account.setBindingStudentName(textOf(data["studentName"]));
                        account.setBindingPhoneNumber(phoneNumber);
                        const std::optional<std::string> identity = textOf(data["identity"]);
                        // Leaves only this change. The name and phone number are already set, and
                        // changingAccount still runs activeSuccess afterwards.
                        if (!identity) return;
                        // The activation replaces the identity lists instead of appending to them.
                        switch (codeOf(data["identityType"]).value_or(0)) {
                            // With type 3 and identity "1001" the list becomes just ["1001"],
                            // whatever it held before. A missing type reads as 0 and falls to the
                            // default case, which keeps all three identity fields.
                            case 3:
                                account.setBindingStudentNumber(Value::array({Value(*identity)}));
                                break;
                            case 2:
                                account.setBindingStudentRollNo(*identity);
                                break;
                            case 1:
                                account.setBindingStudentTestTicket(Value::array({Value(*identity)}));
                                break;
                            default:
                                break;
                        }
                    },
                    std::move(activeSuccess)),
                std::move(activeFailure));
    // Looks the account up again when its own answer arrives. A missing "showRank" is an empty
    // optional, which does not equal 1, so the flag becomes false.
    auto userInfo = request(
        "/v1/user/user-info", Value(), PLXRequestMethodGET,
        changingAccount([](ZBAccount& account,
                           const Value& data) { account.setIsAllowRank(codeOf(data["showRank"]) == 1); },
                        std::move(updateSuccess)),
        std::move(updateFailure));
    // The array order is the sending order: the activation must come first.
    PLXChainFirework::create({activation, userInfo})->resume();
}
