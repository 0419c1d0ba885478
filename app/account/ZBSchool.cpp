#include "ZBSchool.h"

const ClassInfo& ZBSchool::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<ZBSchool>("ZBSchool", &ZBModel::staticClassInfo())
                                      .text("schoolId", &ZBSchool::schoolId_)
                                      .text("name", &ZBSchool::name_)
                                      .text("provinceName", &ZBSchool::provinceName_)
                                      .text("cityName", &ZBSchool::cityName_)
                                      .text("regionCode", &ZBSchool::regionCode_)
                                      .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBSchool::staticClassInfo());
}  // namespace
