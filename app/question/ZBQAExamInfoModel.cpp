/*
 * Builds the exam record's class description from the header's field list and registers it during
 * static initialisation.
 */
#include "ZBQAExamInfoModel.h"

const ClassInfo& ZBQAExamInfoModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBQAExamInfoModel, &ZBModel::staticClassInfo(), ZBQA_EXAM_INFO_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBQAExamInfoModel::staticClassInfo());
}  // namespace
