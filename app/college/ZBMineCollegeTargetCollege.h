#pragma once
// ZBMineCollegeTargetCollege: one college of the target list and of the college list.
// A stored record of the account database (table "ZBMineCollegeTargetCollege"); its behaviour comes with its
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

#define ZB_MINE_COLLEGE_TARGET_COLLEGE_FIELDS(FIELD) \
    FIELD(Text, collegeId, CollegeId)                \
    FIELD(Text, name, Name)                          \
    FIELD(Text, badge, Badge)                        \
    FIELD(Collection, label, Label)                  \
    FIELD(Text, percent, Percent)                    \
    FIELD(Flag, isTarget, IsTarget)

class ZBMineCollegeTargetCollege : public ZBModelClass<ZBMineCollegeTargetCollege> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZB_MINE_COLLEGE_TARGET_COLLEGE_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_MINE_COLLEGE_TARGET_COLLEGE_FIELDS)
};
