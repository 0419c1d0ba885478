#include "ZBQASubjectsModel.h"

const ClassInfo& ZBQASubjectsModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBQASubjectsModel>("ZBQASubjectsModel", &ZBModel::staticClassInfo())
            .text("examId", &ZBQASubjectsModel::examId_)
            .text("subjectName", &ZBQASubjectsModel::subjectName_)
            .text("paperId", &ZBQASubjectsModel::paperId_)
            .number("realScore", &ZBQASubjectsModel::realScore_)
            .integer("reportType", &ZBQASubjectsModel::reportType_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBQASubjectsModel::staticClassInfo());
}  // namespace
