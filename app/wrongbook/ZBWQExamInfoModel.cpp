/*
 * Describes the stored columns of a semester entry and registers that description at start-up.
 */
#include "ZBWQExamInfoModel.h"

const ClassInfo& ZBWQExamInfoModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBWQExamInfoModel>("ZBWQExamInfoModel", &ZBModel::staticClassInfo())
            .text("subjectName", &ZBWQExamInfoModel::subjectName_)
            .text("name", &ZBWQExamInfoModel::name_)
            .number("wrongNum", &ZBWQExamInfoModel::wrongNum_)
            .build();
    return info;
}

namespace {
// Built during static initialisation, so the class is known before anything asks for it.
const ClassRegistration registration(ZBWQExamInfoModel::staticClassInfo());
}  // namespace
