/*
 * Sends the requests for verification codes, password reset, registration and student binding, and
 * turns each answer into the form its callback takes. A forgotten password goes through three
 * calls in order: request the code, trade it for a phone token, then send the new password with
 * that token. Registration and binding also change the signed-in account held by
 * AuthorizationCenter, and do so before they report success, so a caller can rely on the new state
 * in its callback.
 */
#include "ZBRegisterService.h"

#include "AuthorizationCenter.h"
#include "Crypto.h"
#include "ZBAccountServiceSupport.h"
#include "ZBRegion.h"

using namespace ZBAccountServiceSupport;

namespace {
// Adapts a callback without arguments to one that receives the answer's data, and lets a caller
// pass an empty success block.
DataBlock ignoringData(ZBRegisterService::Block success) {
    return [success = std::move(success)](const Value&) {
        if (success) success();
    };
}
}  // namespace

void ZBRegisterService::forgetPasswordSendValidateMessageWithPhoneNumber(const std::string& phoneNumber,
                                                                         Block success,
                                                                         FailureBlock failure) {
    send("/v1/validation/retrieving-msg", Value::dictionary({{"phoneNumber", phoneNumber}, {"roleType", 1}}),
         PLXRequestMethodPOST, ignoringData(std::move(success)), std::move(failure));
}

void ZBRegisterService::forgetPasswordValidatePhoneWithPhoneNumber(const std::string& phoneNumber,
                                                                   const std::string& validateMessage,
                                                                   ArrayBlock success, FailureBlock failure) {
    send(
        "/v1/validation/retrieving-msg-result",
        Value::dictionary({{"phoneNumber", phoneNumber}, {"verifyCode", validateMessage}, {"roleType", 1}}),
        PLXRequestMethodGET,
        [success = std::move(success)](const Value& data) {
            // The single answer is wrapped in an array: data "abc" arrives as an array holding
            // "abc". A null answer still counts as success but gives an empty array, so a caller
            // has to check for an element before reading the token.
            Value tokens = Value::emptyArray();
            if (!data.isNull()) tokens.append(data);
            if (success) success(tokens, false);
        },
        std::move(failure));
}

void ZBRegisterService::reSetPasswordWithNewPassword(const std::string& newPassword,
                                                     const std::string& phoneToken, Block success,
                                                     FailureBlock failure) {
    // The token is the only thing here that ties the request to an account, as no phone number is
    // sent along.
    send("/v1/user/password", Value::dictionary({{"newPass", newPassword}, {"phoneToken", phoneToken}}),
         PLXRequestMethodPUT, ignoringData(std::move(success)), std::move(failure));
}

void ZBRegisterService::registerSendValidateMessageWitgPhoneNumber(const std::string& phoneNumber,
                                                                   Block success, FailureBlock failure) {
    // This is a different path from the one for a forgotten password, although both bodies carry
    // the same two entries.
    send("/mapi/v1/validation/verification-msg",
         Value::dictionary({{"phoneNumber", phoneNumber}, {"roleType", 1}}), PLXRequestMethodPOST,
         ignoringData(std::move(success)), std::move(failure));
}

void ZBRegisterService::registerWithPhoneNumber(const std::string& phoneNumber, const std::string& password,
                                                const std::string& validateMessage, Block success,
                                                FailureBlock failure) {
    const Value parameters = Value::dictionary({{"roleType", 1},
                                                {"phoneNumber", phoneNumber},
                                                {"pass", password},
                                                {"verifyCode", validateMessage},
                                                {"deviceType", 2}});
    // The failure block is needed twice, for a failed request and for an answer refused below, so
    // it is copied into the closure and not moved.
    send(
        "/v1/user", parameters, PLXRequestMethodPOST,
        [phoneNumber, digest = md5Hex(password), success, failure](const Value& data) {
            const std::optional<std::string> userId = textOf(data["userId"]);
            // A request that succeeded is still reported as a failure when the user id is missing
            // or malformed. This happens before anything is stored, so the current account and its
            // settings stay as they were.
            if (!userId || !ZBAccount::isValidUserId(*userId)) {
                if (failure) failure(refusedAnswerError("user id refused"));
                return;
            }
            // The account is filled in completely before it is handed to the center, so whoever
            // reads it there does not find it half set.
            auto account = std::make_shared<ZBAccount>();
            account->setUserId(*userId);
            account->setBindingPhoneNumber(phoneNumber);
            account->setPassword(digest);
            account->setLastLoginTimestamp(currentTimestamp());
            account->setIsAllowSetAccountName(true);
            // Code and name are set as a pair from the constants, without a lookup, so a new
            // account has a region even if the region table could not be read.
            account->setRegionCode(ZBRegion::defaultRegionCode);
            account->setRegionName(ZBRegion::defaultRegionName);
            AuthorizationCenter& center = AuthorizationCenter::defaultCenter();
            center.setAccount(account);
            // A fresh record: nothing is carried over from an earlier one of the same user.
            auto setting = std::make_shared<ZBAccountPerferenceSetting>();
            // The same user id goes into the account and the setting record, which keeps the two
            // matched.
            setting->setUserId(*userId);
            setting->setUserInputLoginName(phoneNumber);
            setting->setUserInputPassword(digest);
            center.setAccountPerferenceSetting(setting);
            // Saved only after both the account and its setting are in the center, and before the
            // caller hears of success.
            center.updateAccountLocalStore();
            if (success) success();
        },
        failure);
}

void ZBRegisterService::matchStudentWithRoleType(long roleType, const std::string& bindStudentName,
                                                 long bindIdentity, const std::string& bindString,
                                                 ArrayBlock success, FailureBlock failure) {
    const Value parameters = Value::dictionary({{"roleType", roleType},
                                                {"studentName", bindStudentName},
                                                {"identityType", bindIdentity},
                                                {"identity", bindString}});
    send(
        "/v1/student", parameters, PLXRequestMethodGET,
        [success = std::move(success)](const Value& data) {
            Value matches = Value::emptyArray();
            // Each element is cut down to two entries, in the order received. An element with
            // studentId "7" and a grade but no schoolName becomes a match holding only studentId
            // "7". A missing value leaves its key out and does not drop the match, so callers must
            // allow for either key being absent.
            for (const Value& element : data.array()) {
                Value match = Value::emptyDictionary();
                if (auto studentId = textOf(element["studentId"])) match.set("studentId", Value(*studentId));
                if (auto schoolName = textOf(element["schoolName"]))
                    match.set("schoolName", Value(*schoolName));
                matches.append(std::move(match));
            }
            if (success) success(matches, false);
        },
        std::move(failure));
}

void ZBRegisterService::bindStudentWithStudentId(const std::string& studentId, const std::string& studentName,
                                                 long bindType, const std::string& bindString, Block success,
                                                 FailureBlock failure) {
    // The student's name is not part of the request; it is only kept for the local account once
    // the service has agreed.
    const Value parameters = Value::dictionary(
        {{"studentId", studentId}, {"identityType", bindType}, {"identity", bindString}, {"deviceType", 2}});
    send(
        "/v1/user-center/bind-student", parameters, PLXRequestMethodPUT,
        [studentName, bindType, bindString, success = std::move(success)](const Value&) {
            AuthorizationCenter& center = AuthorizationCenter::defaultCenter();
            // The account is fetched when the answer arrives, as it may have gone since the
            // request was sent. In that case nothing is recorded locally, but success is still
            // reported because the service accepted the binding.
            if (auto account = center.account()) {
                account->setBindingStudentName(studentName);
                // Recorded under the same type and text that were sent as identityType and
                // identity, so the local entry mirrors the request.
                account->addBindingIdentity(bindType, bindString);
                center.configDefaultReviewReminderIfNeeded();
                center.updateAccountLocalStore();
            }
            if (success) success();
        },
        std::move(failure));
}
