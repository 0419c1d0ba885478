/*
 * Builds the semester record's field description once and registers it while the program's static
 * objects are initialised.
 */
#include "ZBWQExamInfoModel.h"

const ClassInfo& ZBWQExamInfoModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBWQExamInfoModel, &ZBModel::staticClassInfo(), ZBWQ_EXAM_INFO_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBWQExamInfoModel::staticClassInfo());
}  // namespace
