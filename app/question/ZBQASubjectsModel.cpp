/*
 * Builds the subject paper's class description on first use and registers it during static
 * initialisation.
 */
#include "ZBQASubjectsModel.h"

const ClassInfo& ZBQASubjectsModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBQASubjectsModel, &ZBModel::staticClassInfo(), ZBQA_SUBJECTS_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBQASubjectsModel::staticClassInfo());
}  // namespace
