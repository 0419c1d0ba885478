/*
 * Supplies the class description of the class-crossing rank record, and its equality and hash
 * through one shared helper.
 */
#include "ZBOtherClassIndexModel.h"

#include "ZBScoreRecordEquality.h"

const ClassInfo& ZBOtherClassIndexModel::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(ZBOtherClassIndexModel, &ZBModel::staticClassInfo(),
                                                       ZB_OTHER_CLASS_INDEX_MODEL_FIELDS);
    return info;
}

bool ZBOtherClassIndexModel::operator==(const ZBOtherClassIndexModel& other) const {
    return ZBScoreRecordEquality::isEqual(*this, other);
}

std::size_t ZBOtherClassIndexModel::hash() const {
    return ZBScoreRecordEquality::hash(*this);
}

namespace {
// The description is a function-local static, so this call builds it if needed, whatever order the
// source files are initialised in.
const ClassRegistration registration(ZBOtherClassIndexModel::staticClassInfo());
}  // namespace
