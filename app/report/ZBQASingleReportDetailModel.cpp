/*
 * Builds the record's class description from the header's field list on first call and registers
 * it during static initialisation.
 */
#include "ZBQASingleReportDetailModel.h"

const ClassInfo& ZBQASingleReportDetailModel::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(
        ZBQASingleReportDetailModel, &ZBModel::staticClassInfo(), ZBQA_SINGLE_REPORT_DETAIL_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBQASingleReportDetailModel::staticClassInfo());
}  // namespace
