#include "ZBQASingleReportModel.h"

const ClassInfo& ZBQASingleReportModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBQASingleReportModel>("ZBQASingleReportModel", &ZBModel::staticClassInfo())
            .text("paperId", &ZBQASingleReportModel::paperId_)
            .text("simpleLostPoint", &ZBQASingleReportModel::simpleLostPoint_)
            .text("middleLostPoint", &ZBQASingleReportModel::middleLostPoint_)
            .text("hardLostPoint", &ZBQASingleReportModel::hardLostPoint_)
            .text("simpleLostNames", &ZBQASingleReportModel::simpleLostNames_)
            .text("hardGetNames", &ZBQASingleReportModel::hardGetNames_)
            .text("lostPointAnalyticJudge", &ZBQASingleReportModel::lostPointAnalyticJudge_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBQASingleReportModel::staticClassInfo());
}  // namespace
