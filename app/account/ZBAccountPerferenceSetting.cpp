#include "ZBAccountPerferenceSetting.h"

const ClassInfo& ZBAccountPerferenceSetting::staticClassInfo() {
    // Declaration order is the order of the stored property dictionary's keys.
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(
        ZBAccountPerferenceSetting, &ZBModel::staticClassInfo(), ZB_ACCOUNT_PERFERENCE_SETTING_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBAccountPerferenceSetting::staticClassInfo());
}  // namespace
