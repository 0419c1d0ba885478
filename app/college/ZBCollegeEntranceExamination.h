#pragma once
// ZBCollegeEntranceExamination: the exam province and science type of a college-entrance exam. A record
// of the account database kept for the shape of the forecast's data; nothing creates or reads it yet.
//
// Threading: a plain value object; not synchronised.
#include <optional>
#include <string>

#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_COLLEGE_ENTRANCE_EXAMINATION_FIELDS(FIELD) \
    FIELD(Text, provinceCode, ProvinceCode)           \
    FIELD(Text, provinceName, ProvinceName)           \
    FIELD(Text, scienceType, ScienceType)

class ZBCollegeEntranceExamination : public ZBModelClass<ZBCollegeEntranceExamination> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZB_COLLEGE_ENTRANCE_EXAMINATION_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_COLLEGE_ENTRANCE_EXAMINATION_FIELDS)
};
