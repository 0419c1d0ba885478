#include "ZBCollegeEntranceExamination.h"

const ClassInfo& ZBCollegeEntranceExamination::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<ZBCollegeEntranceExamination>("ZBCollegeEntranceExamination",
                                                                             &ZBModel::staticClassInfo())
                                      .text("provinceCode", &ZBCollegeEntranceExamination::provinceCode_)
                                      .text("provinceName", &ZBCollegeEntranceExamination::provinceName_)
                                      .text("scienceType", &ZBCollegeEntranceExamination::scienceType_)
                                      .build();
    return info;
}
