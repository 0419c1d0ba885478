#include "ZBQASingleReportDetailModel.h"

const ClassInfo& ZBQASingleReportDetailModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBQASingleReportDetailModel>("ZBQASingleReportDetailModel", &ZBModel::staticClassInfo())
            .text("paperId", &ZBQASingleReportDetailModel::paperId_)
            .text("questionType", &ZBQASingleReportDetailModel::questionType_)
            .number("score", &ZBQASingleReportDetailModel::score_)
            .number("realScore", &ZBQASingleReportDetailModel::realScore_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBQASingleReportDetailModel::staticClassInfo());
}  // namespace
