#include "ZBAccount.h"

const ClassInfo& ZBAccount::staticClassInfo() {
    // Declaration order is the order of the stored property dictionary's keys.
    static const ClassInfo info =
        ClassBuilder<ZBAccount>("ZBAccount", &ZBModel::staticClassInfo())
            .text("userId", &ZBAccount::userId_)
            .text("password", &ZBAccount::password_)
            .text("lastLoginTimestamp", &ZBAccount::lastLoginTimestamp_)
            .flag("isAllowRank", &ZBAccount::isAllowRank_)
            .flag("isAllowSetAccountName", &ZBAccount::isAllowSetAccountName_)
            .integer("roleType", &ZBAccount::roleType_)
            .text("bindingStudentName", &ZBAccount::bindingStudentName_)
            .text("bindingStudentRollNo", &ZBAccount::bindingStudentRollNo_)
            .collection("bindingStudentTestTicket", &ZBAccount::bindingStudentTestTicket_)
            .collection("bindingStudentNumber", &ZBAccount::bindingStudentNumber_)
            .text("accountName", &ZBAccount::accountName_)
            .text("bindingPhoneNumber", &ZBAccount::bindingPhoneNumber_)
            .text("bindingEmail", &ZBAccount::bindingEmail_)
            .text("avatar", &ZBAccount::avatar_)
            .text("nickname", &ZBAccount::nickname_)
            .text("gender", &ZBAccount::gender_)
            .text("schoolId", &ZBAccount::schoolId_)
            .text("schoolName", &ZBAccount::schoolName_)
            .text("schoolRegionCode", &ZBAccount::schoolRegionCode_)
            .text("learnningStage", &ZBAccount::learnningStage_)
            .text("examYear", &ZBAccount::examYear_)
            .text("scienceType", &ZBAccount::scienceType_)
            .collection("examSubject", &ZBAccount::examSubject_)
            .text("regionCode", &ZBAccount::regionCode_)
            .text("regionName", &ZBAccount::regionName_)
            .collection("cookieProperty", &ZBAccount::cookieProperty_)
            .collection("weakKnowledgePointSubjects", &ZBAccount::weakKnowledgePointSubjects_)
            .build();
    return info;
}

const std::string& ZBAccount::text(const std::optional<std::string>& value) {
    static const std::string none;
    return value ? *value : none;
}

bool ZBAccount::isValidUserId(const std::string& userId) {
    if (userId.empty() || userId.size() > 64) return false;
    for (char c : userId) {
        const bool fit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '_' || c == '-';
        if (!fit) return false;
    }
    return true;
}

bool ZBAccount::addBindingIdentity(long identityType, const std::string& identity) {
    // Value::append starts an array on an unset list.
    switch (identityType) {
        case 1:
            bindingStudentTestTicket_.append(Value(identity));
            return true;
        case 2:
            bindingStudentRollNo_ = identity;
            return true;
        case 3:
            bindingStudentNumber_.append(Value(identity));
            return true;
        default:
            return false;
    }
}

namespace {
const ClassRegistration registration(ZBAccount::staticClassInfo());
}  // namespace
