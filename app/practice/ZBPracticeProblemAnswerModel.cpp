/*
 * Describes the stored answer record to the model layer: which member lies behind which key and
 * whether it is text, a number or a list of objects. The description is registered during static
 * initialisation.
 */
#include "ZBPracticeProblemAnswerModel.h"

// The static local is built at the first call and shared from then on, so the registration below
// may run before or after other callers.
const ClassInfo& ZBPracticeProblemAnswerModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBPracticeProblemAnswerModel>("ZBPracticeProblemAnswerModel",
                                                   &ZBModel::staticClassInfo())
            .text("practiceId", &ZBPracticeProblemAnswerModel::practiceId_)
            .text("problemId", &ZBPracticeProblemAnswerModel::problemId_)
            .objects("answers", &ZBPracticeProblemAnswerModel::answers_)
            .number("startTime", &ZBPracticeProblemAnswerModel::startTime_)
            .number("duration", &ZBPracticeProblemAnswerModel::duration_)
            .number("score", &ZBPracticeProblemAnswerModel::score_)
            .text("answersTypesString", &ZBPracticeProblemAnswerModel::answersTypesString_)
            .text("answersValuesString", &ZBPracticeProblemAnswerModel::answersValuesString_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeProblemAnswerModel::staticClassInfo());
}  // namespace
