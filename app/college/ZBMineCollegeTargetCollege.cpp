#include "ZBMineCollegeTargetCollege.h"

const ClassInfo& ZBMineCollegeTargetCollege::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBMineCollegeTargetCollege>("ZBMineCollegeTargetCollege", &ZBModel::staticClassInfo())
            .text("collegeId", &ZBMineCollegeTargetCollege::collegeId_)
            .text("name", &ZBMineCollegeTargetCollege::name_)
            .text("badge", &ZBMineCollegeTargetCollege::badge_)
            .collection("label", &ZBMineCollegeTargetCollege::label_)
            .text("percent", &ZBMineCollegeTargetCollege::percent_)
            .flag("isTarget", &ZBMineCollegeTargetCollege::isTarget_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBMineCollegeTargetCollege::staticClassInfo());
}  // namespace
