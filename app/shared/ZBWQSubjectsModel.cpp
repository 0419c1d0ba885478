/*
 * Describes the subject record through its field list and registers that description during static
 * initialisation.
 */
#include "ZBWQSubjectsModel.h"

const ClassInfo& ZBWQSubjectsModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBWQSubjectsModel, &ZBModel::staticClassInfo(), ZBWQ_SUBJECTS_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBWQSubjectsModel::staticClassInfo());
}  // namespace
