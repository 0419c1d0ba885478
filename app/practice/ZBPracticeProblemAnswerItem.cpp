/*
 * Describes the two optional texts of an answer item under the keys "type" and "value", and
 * registers that description during static initialisation.
 */
#include "ZBPracticeProblemAnswerItem.h"

const ClassInfo& ZBPracticeProblemAnswerItem::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBPracticeProblemAnswerItem>("ZBPracticeProblemAnswerItem", &ZBModel::staticClassInfo())
            .text("type", &ZBPracticeProblemAnswerItem::type_)
            .text("value", &ZBPracticeProblemAnswerItem::value_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeProblemAnswerItem::staticClassInfo());
}  // namespace
