#pragma once
// ZBRegisterService: the requests of registration and password recovery — SMS codes, the check of a
// recovery code (which yields a phone token), the password reset with that token, the registration
// itself (which signs the new user in), the search for a student record and the binding of the signed-in
// account to a student. Class operations only; each takes a success and a failure block and returns at
// once, and exactly one block runs later. Registration and the new password travel as typed, because the
// service expects them so; the app keeps only the password's MD5 text.
//
// Identity types: 1 exam ticket number, 2 roll number, 3 student number.
//
// Threading: may be started from any thread; the blocks, and the changes of the session centre, run on
// the main queue.
#include <functional>
#include <string>

#include "Value.h"
#include "ZBNetWorkError.h"

class ZBRegisterService {
public:
    using Block = std::function<void()>;
    // An array and a flag that is always false.
    using ArrayBlock = std::function<void(const Value& array, bool)>;
    using FailureBlock = std::function<void(const ZBNetWorkError&)>;

    // POST "/v1/validation/retrieving-msg".
    static void forgetPasswordSendValidateMessageWithPhoneNumber(const std::string& phoneNumber,
                                                                 Block success, FailureBlock failure);
    // GET "/v1/validation/retrieving-msg-result": a one-element array holding the phone token (empty
    // when the answer has none).
    static void forgetPasswordValidatePhoneWithPhoneNumber(const std::string& phoneNumber,
                                                           const std::string& validateMessage,
                                                           ArrayBlock success, FailureBlock failure);
    // PUT "/v1/user/password".
    static void reSetPasswordWithNewPassword(const std::string& newPassword, const std::string& phoneToken,
                                             Block success, FailureBlock failure);
    // POST "/mapi/v1/validation/verification-msg".
    static void registerSendValidateMessageWitgPhoneNumber(const std::string& phoneNumber, Block success,
                                                           FailureBlock failure);
    // POST "/v1/user"; on success the new user is signed in and stored before `success` runs. An answer
    // whose user id is unfit fails with the server-busy text and signs nobody in.
    static void registerWithPhoneNumber(const std::string& phoneNumber, const std::string& password,
                                        const std::string& validateMessage, Block success,
                                        FailureBlock failure);
    // GET "/v1/student": an array of {"studentId", "schoolName"} (empty without matches).
    static void matchStudentWithRoleType(long roleType, const std::string& bindStudentName, long bindIdentity,
                                         const std::string& bindString, ArrayBlock success,
                                         FailureBlock failure);
    // PUT "/v1/user-center/bind-student"; on success the account's student name and identity are set,
    // the default review reminder is set up when there is none, and the account is stored.
    static void bindStudentWithStudentId(const std::string& studentId, const std::string& studentName,
                                         long bindType, const std::string& bindString, Block success,
                                         FailureBlock failure);
};
