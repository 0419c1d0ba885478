#pragma once
// ZBQASingleReportDetailModel: one question type of one subject paper in the single-subject report.
// A stored record of the account database (table "ZBQASingleReportDetailModel"); its behaviour comes with its
// feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZBQA_SINGLE_REPORT_DETAIL_MODEL_FIELDS(FIELD) \
    FIELD(Text, paperId, PaperId)                     \
    FIELD(Text, questionType, QuestionType)           \
    FIELD(Number, score, Score)                       \
    FIELD(Number, realScore, RealScore)

class ZBQASingleReportDetailModel : public ZBModelClass<ZBQASingleReportDetailModel> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZBQA_SINGLE_REPORT_DETAIL_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZBQA_SINGLE_REPORT_DETAIL_MODEL_FIELDS)
};
