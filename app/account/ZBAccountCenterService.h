#pragma once
// ZBAccountCenterService: the account-centre requests of a signed-in user — profile and study-information
// updates, the login user name, the password change, binding a phone (with an SMS code, or by activating
// a school-assigned account) and adding an identity number to the bound student. Each success writes its
// result into the session centre's current ZBAccount before the success block runs; none stores the
// record (that happens at the session centre's next store).
//
// Identity types: 1 exam ticket number, 2 roll number, 3 student number.
//
// Threading: may be started from any thread; the blocks, and the account changes, run on the main queue.
#include <functional>
#include <string>

#include "Value.h"
#include "ZBNetWorkError.h"

class ZBAccountCenterService {
public:
    using Block = std::function<void()>;
    using FailureBlock = std::function<void(const ZBNetWorkError&)>;

    // PATCH "/v1/user-center/public-info" with the dictionary as given ("nick", "gender" or "avatar").
    // An answer with "updatedAvatar" sets the account's avatar (with the image-scaling tag).
    static void updatePersionalProfileWithDictionary(const Value& dictionary, Block success,
                                                     FailureBlock failure);
    // PATCH "/v1/user-center/study-info" with the dictionary as given; the callers update the account.
    static void updateStudyProfileWithDictionary(const Value& dictionary, Block success,
                                                 FailureBlock failure);
    // PUT "/v1/user-center/account-info" with "loginName"; sets `accountName`.
    static void setAccountName(const std::string& accountName, Block success, FailureBlock failure);
    // PUT "/v1/user-center/password": "oldPass" = the MD5 text of the typed current password, "newPass" =
    // the new password as typed. Sets the account's password (its MD5 text); the caller updates the
    // preference record and stores it.
    static void resetPasswordWithOriginalPassword(const std::string& originalPassword,
                                                  const std::string& newPassword, Block success,
                                                  FailureBlock failure);
    // POST "/v1/user-center/bind-phone": the service sends the SMS code.
    static void bindPhoneNumberSendValidationMessageWithPhoneNumber(const std::string& phoneNumber,
                                                                    Block success, FailureBlock failure);
    // PUT "/v1/user-center/validation-phone"; sets `bindingPhoneNumber`.
    static void bindPhoneNumberValidatePhoneWithPhoneNumber(const std::string& phoneNumber,
                                                            const std::string& validationMessage,
                                                            Block success, FailureBlock failure);
    // PATCH "/v1/user-center/account-info": appends a ticket or student number, or replaces the roll number.
    static void addBindingStudentRollNumberOrTestTicketOrNumberWithStudentName(const std::string& studentName,
                                                                               long bindType,
                                                                               const std::string& bindString,
                                                                               Block success,
                                                                               FailureBlock failure);
    // PUT "/v1/user/phone" (activation of a school-assigned account), then GET "/v1/user/user-info" (the
    // rank flag). The second is sent only after the first succeeded and activeSuccess ran.
    static void activeAndUpdateInChainWithPhoneNumber(const std::string& phoneNumber,
                                                      const std::string& verifyCode, Block activeSuccess,
                                                      FailureBlock activeFailure, Block updateSuccess,
                                                      FailureBlock updateFailure);
};
