#pragma once
// ZBQASingleReportModel: the derived texts of one single-subject report.
// A stored record of the account database (table "ZBQASingleReportModel"); its behaviour comes with its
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

#define ZBQA_SINGLE_REPORT_MODEL_FIELDS(FIELD)    \
    FIELD(Text, paperId, PaperId)                 \
    FIELD(Text, simpleLostPoint, SimpleLostPoint) \
    FIELD(Text, middleLostPoint, MiddleLostPoint) \
    FIELD(Text, hardLostPoint, HardLostPoint)     \
    FIELD(Text, simpleLostNames, SimpleLostNames) \
    FIELD(Text, hardGetNames, HardGetNames)       \
    FIELD(Text, lostPointAnalyticJudge, LostPointAnalyticJudge)

class ZBQASingleReportModel : public ZBModelClass<ZBQASingleReportModel> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZBQA_SINGLE_REPORT_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZBQA_SINGLE_REPORT_MODEL_FIELDS)
};
