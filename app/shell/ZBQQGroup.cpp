/*
 * Builds the record's class description on first use and registers it during static
 * initialisation.
 */
#include "ZBQQGroup.h"

const ClassInfo& ZBQQGroup::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBQQGroup, &ZBModel::staticClassInfo(), ZBQQ_GROUP_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBQQGroup::staticClassInfo());
}  // namespace
