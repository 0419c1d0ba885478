#pragma once
// ZBAccount: the signed-in account — identity, password digest, bound student, profile, school, study
// information, region and the session cookie's properties. Held by AuthorizationCenter; lives in memory
// and in the session centre's stored record (its property dictionary has one entry per field below, in
// declaration order). It has no table in the account database.
//
// Texts distinguish "unset" from set: an unset text reads as "" through its getter, and its stored
// entry is the null marker. `password` holds only the lower-case MD5 text of the password (what login,
// relogin and the old-password field send), never the password itself.
//
// Threading: not synchronised; configured on one thread (the main thread), then shared read-only
// (AuthorizationCenter hands out the shared pointer).
#include <optional>
#include <string>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_ACCOUNT_FIELDS(FIELD)                                                            \
    FIELD(TextOrEmpty, userId, UserId)                                                      \
    /* The lower-case MD5 text of the password. */                                          \
    FIELD(TextOrEmpty, password, Password)                                                  \
    FIELD(TextOrEmpty, lastLoginTimestamp, LastLoginTimestamp)                              \
    FIELD(Flag, isAllowRank, IsAllowRank)                                                   \
    FIELD(Flag, isAllowSetAccountName, IsAllowSetAccountName)                               \
    /* 1 student, 2 parent, 0 unset. */                                                     \
    FIELD(Integer, roleType, RoleType)                                                      \
    FIELD(TextOrEmpty, bindingStudentName, BindingStudentName)                              \
    FIELD(TextOrEmpty, bindingStudentRollNo, BindingStudentRollNo)                          \
    /* Arrays of texts; empty arrays in a new record so appending works at once. */         \
    FIELD(Collection, bindingStudentTestTicket, BindingStudentTestTicket)                   \
    FIELD(Collection, bindingStudentNumber, BindingStudentNumber)                           \
    FIELD(TextOrEmpty, accountName, AccountName)                                            \
    FIELD(TextOrEmpty, bindingPhoneNumber, BindingPhoneNumber)                              \
    FIELD(TextOrEmpty, bindingEmail, BindingEmail)                                          \
    FIELD(TextOrEmpty, avatar, Avatar)                                                      \
    FIELD(TextOrEmpty, nickname, Nickname)                                                  \
    /* "男" or "女". */                                                                   \
    FIELD(TextOrEmpty, gender, Gender)                                                      \
    FIELD(TextOrEmpty, schoolId, SchoolId)                                                  \
    FIELD(TextOrEmpty, schoolName, SchoolName)                                              \
    FIELD(TextOrEmpty, schoolRegionCode, SchoolRegionCode)                                  \
    FIELD(TextOrEmpty, learnningStage, LearnningStage)                                      \
    FIELD(TextOrEmpty, examYear, ExamYear)                                                  \
    /* "理科", "文科" or "其他". */                                                   \
    FIELD(TextOrEmpty, scienceType, ScienceType)                                            \
    FIELD(Collection, examSubject, ExamSubject)                                             \
    FIELD(TextOrEmpty, regionCode, RegionCode)                                              \
    FIELD(TextOrEmpty, regionName, RegionName)                                              \
    /* The session cookie's property dictionary (name, value, domain, path, expiry ...). */ \
    FIELD(Collection, cookieProperty, CookieProperty)                                       \
    FIELD(Collection, weakKnowledgePointSubjects, WeakKnowledgePointSubjects)

class ZBAccount : public ZBModelClass<ZBAccount> {
public:
    static const ClassInfo& staticClassInfo();

    // Starts both binding lists as empty arrays, every other field unset.
    ZBAccount()
        : bindingStudentTestTicket_(Value::emptyArray()), bindingStudentNumber_(Value::emptyArray()) {}

    ZB_RECORD_ACCESSORS(ZB_ACCOUNT_FIELDS)

    // A user id the app accepts from the service (the session's rule, ZBSession::isValidUserId).
    static bool isValidUserId(const std::string& userId);

    // The bound-student identity kinds: 1 exam ticket number, 2 roll number, 3 student number.
    // Appends to the ticket or student-number list, or replaces the roll number; other kinds change
    // nothing. Answers whether a field changed.
    bool addBindingIdentity(long identityType, const std::string& identity);

private:
    ZB_RECORD_MEMBERS(ZB_ACCOUNT_FIELDS)
};
