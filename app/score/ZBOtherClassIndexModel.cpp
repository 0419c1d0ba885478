#include "ZBOtherClassIndexModel.h"

const ClassInfo& ZBOtherClassIndexModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBOtherClassIndexModel>("ZBOtherClassIndexModel", &ZBModel::staticClassInfo())
            .text("examId", &ZBOtherClassIndexModel::examId_)
            .text("className", &ZBOtherClassIndexModel::className_)
            .number("rank", &ZBOtherClassIndexModel::rank_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBOtherClassIndexModel::staticClassInfo());
}  // namespace
