#pragma once
// ZBSchool: a school (id, name, province, city, region code). A plain record; the account keeps its
// school in its own fields instead.
//
// Threading: a plain value object; not synchronised.
#include <optional>
#include <string>

#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_SCHOOL_FIELDS(FIELD)             \
    FIELD(Text, schoolId, SchoolId)         \
    FIELD(Text, name, Name)                 \
    FIELD(Text, provinceName, ProvinceName) \
    FIELD(Text, cityName, CityName)         \
    FIELD(Text, regionCode, RegionCode)

class ZBSchool : public ZBModelClass<ZBSchool> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZB_SCHOOL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_SCHOOL_FIELDS)
};
