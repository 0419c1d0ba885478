#include "ZBAccount.h"

#include "ZBSession.h"

const ClassInfo& ZBAccount::staticClassInfo() {
    // Declaration order is the order of the stored property dictionary's keys.
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBAccount, &ZBModel::staticClassInfo(), ZB_ACCOUNT_FIELDS);
    return info;
}

bool ZBAccount::isValidUserId(const std::string& userId) {
    return ZBSession::isValidUserId(userId);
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
