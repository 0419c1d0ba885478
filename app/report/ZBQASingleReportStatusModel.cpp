#include "ZBQASingleReportStatusModel.h"

const ClassInfo& ZBQASingleReportStatusModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBQASingleReportStatusModel>("ZBQASingleReportStatusModel", &ZBModel::staticClassInfo())
            .text("paperId", &ZBQASingleReportStatusModel::paperId_)
            .text("questionId", &ZBQASingleReportStatusModel::questionId_)
            .text("name", &ZBQASingleReportStatusModel::name_)
            .text("questionType", &ZBQASingleReportStatusModel::questionType_)
            .number("classNum", &ZBQASingleReportStatusModel::classNum_)
            .number("classScore", &ZBQASingleReportStatusModel::classScore_)
            .number("gradeNum", &ZBQASingleReportStatusModel::gradeNum_)
            .number("gradeScore", &ZBQASingleReportStatusModel::gradeScore_)
            .number("score", &ZBQASingleReportStatusModel::score_)
            .number("realScore", &ZBQASingleReportStatusModel::realScore_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBQASingleReportStatusModel::staticClassInfo());
}  // namespace
