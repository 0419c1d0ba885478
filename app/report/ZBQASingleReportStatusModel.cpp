/*
 * Builds the record's class description on first use and registers it during static
 * initialisation, before main() runs.
 */
#include "ZBQASingleReportStatusModel.h"

const ClassInfo& ZBQASingleReportStatusModel::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(
        ZBQASingleReportStatusModel, &ZBModel::staticClassInfo(), ZBQA_SINGLE_REPORT_STATUS_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBQASingleReportStatusModel::staticClassInfo());
}  // namespace
