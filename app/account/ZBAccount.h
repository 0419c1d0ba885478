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

class ZBAccount : public ZBModelClass<ZBAccount> {
public:
    static const ClassInfo& staticClassInfo();

    // Starts both binding lists as empty arrays, every other field unset.
    ZBAccount() = default;

    const std::string& userId() const { return text(userId_); }
    void setUserId(std::optional<std::string> v) { userId_ = std::move(v); }
    // The lower-case MD5 text of the password.
    const std::string& password() const { return text(password_); }
    void setPassword(std::optional<std::string> v) { password_ = std::move(v); }
    const std::string& lastLoginTimestamp() const { return text(lastLoginTimestamp_); }
    void setLastLoginTimestamp(std::optional<std::string> v) { lastLoginTimestamp_ = std::move(v); }
    bool isAllowRank() const { return isAllowRank_; }
    void setIsAllowRank(bool v) { isAllowRank_ = v; }
    bool isAllowSetAccountName() const { return isAllowSetAccountName_; }
    void setIsAllowSetAccountName(bool v) { isAllowSetAccountName_ = v; }
    // 1 student, 2 parent, 0 unset.
    long roleType() const { return static_cast<long>(roleType_); }
    void setRoleType(long v) { roleType_ = v; }
    const std::string& bindingStudentName() const { return text(bindingStudentName_); }
    void setBindingStudentName(std::optional<std::string> v) { bindingStudentName_ = std::move(v); }
    const std::string& bindingStudentRollNo() const { return text(bindingStudentRollNo_); }
    void setBindingStudentRollNo(std::optional<std::string> v) { bindingStudentRollNo_ = std::move(v); }
    // Arrays of texts; empty arrays in a new record so appending works at once.
    const Value& bindingStudentTestTicket() const { return bindingStudentTestTicket_; }
    void setBindingStudentTestTicket(Value v) { bindingStudentTestTicket_ = std::move(v); }
    const Value& bindingStudentNumber() const { return bindingStudentNumber_; }
    void setBindingStudentNumber(Value v) { bindingStudentNumber_ = std::move(v); }
    const std::string& accountName() const { return text(accountName_); }
    void setAccountName(std::optional<std::string> v) { accountName_ = std::move(v); }
    const std::string& bindingPhoneNumber() const { return text(bindingPhoneNumber_); }
    void setBindingPhoneNumber(std::optional<std::string> v) { bindingPhoneNumber_ = std::move(v); }
    const std::string& bindingEmail() const { return text(bindingEmail_); }
    void setBindingEmail(std::optional<std::string> v) { bindingEmail_ = std::move(v); }
    const std::string& avatar() const { return text(avatar_); }
    void setAvatar(std::optional<std::string> v) { avatar_ = std::move(v); }
    const std::string& nickname() const { return text(nickname_); }
    void setNickname(std::optional<std::string> v) { nickname_ = std::move(v); }
    // "男" or "女".
    const std::string& gender() const { return text(gender_); }
    void setGender(std::optional<std::string> v) { gender_ = std::move(v); }
    const std::string& schoolId() const { return text(schoolId_); }
    void setSchoolId(std::optional<std::string> v) { schoolId_ = std::move(v); }
    const std::string& schoolName() const { return text(schoolName_); }
    void setSchoolName(std::optional<std::string> v) { schoolName_ = std::move(v); }
    const std::string& schoolRegionCode() const { return text(schoolRegionCode_); }
    void setSchoolRegionCode(std::optional<std::string> v) { schoolRegionCode_ = std::move(v); }
    const std::string& learnningStage() const { return text(learnningStage_); }
    void setLearnningStage(std::optional<std::string> v) { learnningStage_ = std::move(v); }
    const std::string& examYear() const { return text(examYear_); }
    void setExamYear(std::optional<std::string> v) { examYear_ = std::move(v); }
    // "理科", "文科" or "其他".
    const std::string& scienceType() const { return text(scienceType_); }
    void setScienceType(std::optional<std::string> v) { scienceType_ = std::move(v); }
    const Value& examSubject() const { return examSubject_; }
    void setExamSubject(Value v) { examSubject_ = std::move(v); }
    const std::string& regionCode() const { return text(regionCode_); }
    void setRegionCode(std::optional<std::string> v) { regionCode_ = std::move(v); }
    const std::string& regionName() const { return text(regionName_); }
    void setRegionName(std::optional<std::string> v) { regionName_ = std::move(v); }
    // The session cookie's property dictionary (name, value, domain, path, expiry ...).
    const Value& cookieProperty() const { return cookieProperty_; }
    void setCookieProperty(Value v) { cookieProperty_ = std::move(v); }
    const Value& weakKnowledgePointSubjects() const { return weakKnowledgePointSubjects_; }
    void setWeakKnowledgePointSubjects(Value v) { weakKnowledgePointSubjects_ = std::move(v); }

    // A user id the app accepts from the service: 1 to 64 of [A-Za-z0-9_-] (it names files).
    static bool isValidUserId(const std::string& userId);

    // The bound-student identity kinds: 1 exam ticket number, 2 roll number, 3 student number.
    // Appends to the ticket or student-number list, or replaces the roll number; other kinds change
    // nothing. Answers whether a field changed.
    bool addBindingIdentity(long identityType, const std::string& identity);

private:
    static const std::string& text(const std::optional<std::string>& value);

    std::optional<std::string> userId_;
    std::optional<std::string> password_;
    std::optional<std::string> lastLoginTimestamp_;
    bool isAllowRank_ = false;
    bool isAllowSetAccountName_ = false;
    long long roleType_ = 0;
    std::optional<std::string> bindingStudentName_;
    std::optional<std::string> bindingStudentRollNo_;
    Value bindingStudentTestTicket_ = Value::emptyArray();
    Value bindingStudentNumber_ = Value::emptyArray();
    std::optional<std::string> accountName_;
    std::optional<std::string> bindingPhoneNumber_;
    std::optional<std::string> bindingEmail_;
    std::optional<std::string> avatar_;
    std::optional<std::string> nickname_;
    std::optional<std::string> gender_;
    std::optional<std::string> schoolId_;
    std::optional<std::string> schoolName_;
    std::optional<std::string> schoolRegionCode_;
    std::optional<std::string> learnningStage_;
    std::optional<std::string> examYear_;
    std::optional<std::string> scienceType_;
    Value examSubject_;
    std::optional<std::string> regionCode_;
    std::optional<std::string> regionName_;
    Value cookieProperty_;
    Value weakKnowledgePointSubjects_;
};
