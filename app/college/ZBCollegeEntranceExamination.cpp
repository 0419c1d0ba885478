/*
 * Builds the record's class info once, on first call, from the header's field list.
 */
#include "ZBCollegeEntranceExamination.h"

const ClassInfo& ZBCollegeEntranceExamination::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(
        ZBCollegeEntranceExamination, &ZBModel::staticClassInfo(), ZB_COLLEGE_ENTRANCE_EXAMINATION_FIELDS);
    return info;
}
