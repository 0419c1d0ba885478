#include "ZBQAExamInfoModel.h"

const ClassInfo& ZBQAExamInfoModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBQAExamInfoModel>("ZBQAExamInfoModel", &ZBModel::staticClassInfo())
            .text("examId", &ZBQAExamInfoModel::examId_)
            .text("time", &ZBQAExamInfoModel::time_)
            .integer("type", &ZBQAExamInfoModel::type_)
            .objects("subjectsArray", &ZBQAExamInfoModel::subjectsArray_)
            .text("subject", &ZBQAExamInfoModel::subject_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBQAExamInfoModel::staticClassInfo());
}  // namespace
