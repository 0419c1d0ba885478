#pragma once
// ZBQASingleReportStatusModel: one question of one subject paper in the single-subject report (question
// statistics). A stored record of the account database (table "ZBQASingleReportStatusModel"); its behaviour
// comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZBQA_SINGLE_REPORT_STATUS_MODEL_FIELDS(FIELD) \
    FIELD(Text, paperId, PaperId)                     \
    FIELD(Text, questionId, QuestionId)               \
    FIELD(Text, name, Name)                           \
    FIELD(Text, questionType, QuestionType)           \
    FIELD(Number, classNum, ClassNum)                 \
    FIELD(Number, classScore, ClassScore)             \
    FIELD(Number, gradeNum, GradeNum)                 \
    FIELD(Number, gradeScore, GradeScore)             \
    FIELD(Number, score, Score)                       \
    FIELD(Number, realScore, RealScore)

class ZBQASingleReportStatusModel : public ZBModelClass<ZBQASingleReportStatusModel> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZBQA_SINGLE_REPORT_STATUS_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZBQA_SINGLE_REPORT_STATUS_MODEL_FIELDS)
};
