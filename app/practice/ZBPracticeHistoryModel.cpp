#include "ZBPracticeHistoryModel.h"

const ClassInfo& ZBPracticeHistoryModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBPracticeHistoryModel>("ZBPracticeHistoryModel", &ZBModel::staticClassInfo())
            .text("practiceId", &ZBPracticeHistoryModel::practiceId_)
            .integer("timeStamp", &ZBPracticeHistoryModel::timeStamp_)
            .text("timeString", &ZBPracticeHistoryModel::timeString_)
            .text("month", &ZBPracticeHistoryModel::month_)
            .integer("praticeType", &ZBPracticeHistoryModel::praticeType_)
            .text("subject", &ZBPracticeHistoryModel::subject_)
            .number("totalNum", &ZBPracticeHistoryModel::totalNum_)
            .number("rightNum", &ZBPracticeHistoryModel::rightNum_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeHistoryModel::staticClassInfo());
}  // namespace
