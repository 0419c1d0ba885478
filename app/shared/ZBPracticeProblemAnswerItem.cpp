/*
 * Describes the answer item to the record framework: the class info is built once, then registered
 * during static initialisation.
 */
#include "ZBPracticeProblemAnswerItem.h"

const ClassInfo& ZBPracticeProblemAnswerItem::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(
        ZBPracticeProblemAnswerItem, &ZBModel::staticClassInfo(), ZB_PRACTICE_PROBLEM_ANSWER_ITEM_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeProblemAnswerItem::staticClassInfo());
}  // namespace
