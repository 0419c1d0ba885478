/*
 * Describes the fields of ZBSchool once and hands that description to a registration object during
 * static initialisation.
 */
#include "ZBSchool.h"

const ClassInfo& ZBSchool::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBSchool, &ZBModel::staticClassInfo(), ZB_SCHOOL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBSchool::staticClassInfo());
}  // namespace
