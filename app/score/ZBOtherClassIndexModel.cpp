/*
 * Describes the record of a rank in another class to the model layer, registers it at program
 * start, and leaves equality and hashing to the shared score record helper.
 */
#include "ZBOtherClassIndexModel.h"

#include "ZBScoreRecordEquality.h"

const ClassInfo& ZBOtherClassIndexModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBOtherClassIndexModel>("ZBOtherClassIndexModel", &ZBModel::staticClassInfo())
            .text("examId", &ZBOtherClassIndexModel::examId_)
            .text("className", &ZBOtherClassIndexModel::className_)
            .number("rank", &ZBOtherClassIndexModel::rank_)
            .build();
    return info;
}

// Comparison and hash go through the same helper and must stay paired, because equal records need
// equal hashes.
bool ZBOtherClassIndexModel::operator==(const ZBOtherClassIndexModel& other) const {
    return ZBScoreRecordEquality::isEqual(*this, other);
}

std::size_t ZBOtherClassIndexModel::hash() const {
    return ZBScoreRecordEquality::hash(*this);
}

namespace {
const ClassRegistration registration(ZBOtherClassIndexModel::staticClassInfo());
}  // namespace
