/*
 * Describes the report record through the header's field macro; the function-local static ensures
 * the description exists when the registration below asks for it.
 */
#include "ZBQASingleReportModel.h"

const ClassInfo& ZBQASingleReportModel::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(ZBQASingleReportModel, &ZBModel::staticClassInfo(),
                                                       ZBQA_SINGLE_REPORT_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBQASingleReportModel::staticClassInfo());
}  // namespace
