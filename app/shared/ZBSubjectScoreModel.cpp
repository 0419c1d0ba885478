/*
 * Builds the record's class description from the field list and leaves equality and hashing to
 * ZBScoreRecordEquality.
 */
#include "ZBSubjectScoreModel.h"

#include "ZBScoreRecordEquality.h"

const ClassInfo& ZBSubjectScoreModel::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBSubjectScoreModel, &ZBModel::staticClassInfo(), ZB_SUBJECT_SCORE_MODEL_FIELDS);
    return info;
}

bool ZBSubjectScoreModel::operator==(const ZBSubjectScoreModel& other) const {
    return ZBScoreRecordEquality::isEqual(*this, other);
}

std::size_t ZBSubjectScoreModel::hash() const {
    return ZBScoreRecordEquality::hash(*this);
}

namespace {
// Going through staticClassInfo() ensures the description exists before registration, whatever the
// order of static initialisation.
const ClassRegistration registration(ZBSubjectScoreModel::staticClassInfo());
}  // namespace
