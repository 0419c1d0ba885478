/*
 * Builds the record's class description from its field list on first use, and registers it during
 * static initialisation.
 */
#include "ZBMineCollegeTargetCollege.h"

const ClassInfo& ZBMineCollegeTargetCollege::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(
        ZBMineCollegeTargetCollege, &ZBModel::staticClassInfo(), ZB_MINE_COLLEGE_TARGET_COLLEGE_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBMineCollegeTargetCollege::staticClassInfo());
}  // namespace
