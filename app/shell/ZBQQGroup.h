#pragma once
// ZBQQGroup: the QQ group (number and join key) offered to the student.
// A stored record of the account database (table "ZBQQGroup"); its behaviour comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZBQQ_GROUP_FIELDS(FIELD)          \
    FIELD(Text, groupNumber, GroupNumber) \
    FIELD(Text, groupKey, GroupKey)

class ZBQQGroup : public ZBModelClass<ZBQQGroup> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZBQQ_GROUP_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZBQQ_GROUP_FIELDS)
};
