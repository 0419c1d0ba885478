/*
 * Builds the exam record's class description once from its field list, registers it during static
 * initialisation, and passes equality and hashing to the same shared helper.
 */
#include "ZBExamModel.h"

#include "ZBScoreRecordEquality.h"

const ClassInfo& ZBExamModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBExamModel, &ZBModel::staticClassInfo(), ZB_EXAM_MODEL_FIELDS);
    return info;
}

bool ZBExamModel::operator==(const ZBExamModel& other) const {
    return ZBScoreRecordEquality::isEqual(*this, other);
}

std::size_t ZBExamModel::hash() const {
    return ZBScoreRecordEquality::hash(*this);
}

namespace {
const ClassRegistration registration(ZBExamModel::staticClassInfo());
}  // namespace
