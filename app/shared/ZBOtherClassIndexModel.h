#pragma once
// ZBOtherClassIndexModel: the rank a total would have in another class of the grade (class-crossing rank).
// A stored record of the account database (table "ZBOtherClassIndexModel"); its behaviour comes with its
// feature.
//
// Threading: a plain value object; not synchronised.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_OTHER_CLASS_INDEX_MODEL_FIELDS(FIELD) \
    FIELD(Text, examId, ExamId)                  \
    FIELD(Text, className, ClassName)            \
    FIELD(Number, rank, Rank)

class ZBOtherClassIndexModel : public ZBModelClass<ZBOtherClassIndexModel> {
public:
    static const ClassInfo& staticClassInfo();

    // Every property and `Id` equal, numbers by value (ZBScoreRecordEquality).
    bool operator==(const ZBOtherClassIndexModel& other) const;
    std::size_t hash() const;

    ZB_RECORD_ACCESSORS(ZB_OTHER_CLASS_INDEX_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_OTHER_CLASS_INDEX_MODEL_FIELDS)
};
