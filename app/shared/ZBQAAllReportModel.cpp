/*
 * Describes the record's fields to the model layer through one shared ClassInfo and splits its two
 * comma-joined texts back into lists.
 */
#include "ZBQAAllReportModel.h"

#include "ZBReportNumbers.h"

const ClassInfo& ZBQAAllReportModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBQAAllReportModel, &ZBModel::staticClassInfo(), ZBQA_ALL_REPORT_MODEL_FIELDS);
    return info;
}

namespace {
// Registers the class during static initialisation; the function-local static guarantees that the
// info exists by then.
const ClassRegistration registration(ZBQAAllReportModel::staticClassInfo());
}  // namespace

std::optional<std::vector<std::string>> ZBQAAllReportModel::groupsStudentNum() const {
    if (!groupsStudentNumStr_) return std::nullopt;
    return ZBReportNumbers::split(*groupsStudentNumStr_);
}

std::optional<std::vector<std::string>> ZBQAAllReportModel::sameGroupScore() const {
    if (!sameGroupScoreStr_) return std::nullopt;
    return ZBReportNumbers::split(*sameGroupScoreStr_);
}
