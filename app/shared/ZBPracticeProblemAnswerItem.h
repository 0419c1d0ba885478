#pragma once
// ZBPracticeProblemAnswerItem: one piece of an answer ("choice", "text" or "image"); it has no table of its
// own. A described record (so that it travels by key) but never stored on its own.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_PRACTICE_PROBLEM_ANSWER_ITEM_FIELDS(FIELD) \
    FIELD(Text, type, Type)                           \
    FIELD(Text, value, Value)

class ZBPracticeProblemAnswerItem : public ZBModelClass<ZBPracticeProblemAnswerItem> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZB_PRACTICE_PROBLEM_ANSWER_ITEM_FIELDS)
    // Setting a property by its key stays reachable beside the property's own setter.
    using ModelObject::setValue;

private:
    ZB_RECORD_MEMBERS(ZB_PRACTICE_PROBLEM_ANSWER_ITEM_FIELDS)
};
