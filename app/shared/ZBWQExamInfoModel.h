#pragma once
// ZBWQExamInfoModel: one semester entry of a subject of the wrong-question book.
// A stored record of the account database (table "ZBWQExamInfoModel"); its behaviour comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZBWQ_EXAM_INFO_MODEL_FIELDS(FIELD) \
    FIELD(Text, subjectName, SubjectName)  \
    FIELD(Text, name, Name)                \
    FIELD(Number, wrongNum, WrongNum)

class ZBWQExamInfoModel : public ZBModelClass<ZBWQExamInfoModel> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZBWQ_EXAM_INFO_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZBWQ_EXAM_INFO_MODEL_FIELDS)
};
