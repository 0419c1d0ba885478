#include "ZBAccountPerferenceSetting.h"

const ClassInfo& ZBAccountPerferenceSetting::staticClassInfo() {
    // Declaration order is the order of the stored property dictionary's keys.
    static const ClassInfo info =
        ClassBuilder<ZBAccountPerferenceSetting>("ZBAccountPerferenceSetting", &ZBModel::staticClassInfo())
            .text("userId", &ZBAccountPerferenceSetting::userId_)
            .text("userInputLoginName", &ZBAccountPerferenceSetting::userInputLoginName_)
            .text("userInputPassword", &ZBAccountPerferenceSetting::userInputPassword_)
            .text("localNotifiactionSelectedRow", &ZBAccountPerferenceSetting::localNotifiactionSelectedRow_)
            .text("localNotificationHour", &ZBAccountPerferenceSetting::localNotificationHour_)
            .text("localNotificationMinute", &ZBAccountPerferenceSetting::localNotificationMinute_)
            .text("localNotificationIsRing", &ZBAccountPerferenceSetting::localNotificationIsRing_)
            .text("hasShowRankAlert", &ZBAccountPerferenceSetting::hasShowRankAlert_)
            .collection("userKeyValue", &ZBAccountPerferenceSetting::userKeyValue_)
            .collection("examShowNotice", &ZBAccountPerferenceSetting::examShowNotice_)
            .build();
    return info;
}

const std::string& ZBAccountPerferenceSetting::text(const std::optional<std::string>& value) {
    static const std::string none;
    return value ? *value : none;
}

namespace {
const ClassRegistration registration(ZBAccountPerferenceSetting::staticClassInfo());
}  // namespace
