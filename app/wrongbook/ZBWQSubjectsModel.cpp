/*
 * Describes the columns of a subject record, counts and flags included, and registers that
 * description at start-up.
 */
#include "ZBWQSubjectsModel.h"

// These strings name the columns; the server's differing keys are handled apart, in
// modelCustomPropertyMapper(), so changing one leaves the other alone.
const ClassInfo& ZBWQSubjectsModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBWQSubjectsModel>("ZBWQSubjectsModel", &ZBModel::staticClassInfo())
            .text("subjectName", &ZBWQSubjectsModel::subjectName_)
            .number("noReviewCount", &ZBWQSubjectsModel::noReviewCount_)
            .number("wrongNum", &ZBWQSubjectsModel::wrongNum_)
            .flag("showFlag", &ZBWQSubjectsModel::showFlag_)
            .number("isPractice", &ZBWQSubjectsModel::isPractice_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBWQSubjectsModel::staticClassInfo());
}  // namespace
