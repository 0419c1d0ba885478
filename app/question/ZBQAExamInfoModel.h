#pragma once
// ZBQAExamInfoModel: one exam of the question analysis list.
// A stored record of the account database (table "ZBQAExamInfoModel"); its behaviour comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBQASubjectsModel.h"
#include "ZBRecordFields.h"

#define ZBQA_EXAM_INFO_MODEL_FIELDS(FIELD)                          \
    FIELD(Text, examId, ExamId)                                     \
    FIELD(Text, time, Time)                                         \
    FIELD(Integer, type, Type)                                      \
    FIELD(Objects<ZBQASubjectsModel>, subjectsArray, SubjectsArray) \
    FIELD(Text, subject, Subject)

class ZBQAExamInfoModel : public ZBModelClass<ZBQAExamInfoModel> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZBQA_EXAM_INFO_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZBQA_EXAM_INFO_MODEL_FIELDS)
};
