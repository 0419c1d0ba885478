/*
 * Describes the record's properties to the model layer and supplies its equality and hash. The
 * description is built once, chained to that of ZBModel, and registered while the program starts,
 * before any record needs to exist. Comparison and hashing both go to ZBScoreRecordEquality, which
 * keeps the two in one place.
 */
#include "ZBSubjectScoreModel.h"

#include "ZBScoreRecordEquality.h"

// Each entry ties a property name to a member, and the call must suit the member's type: text for
// optional strings, number for Value, integer for long long. The quoted names are independent of
// the C++ names, so renaming a member leaves the property alone, while editing a string such as
// "classRankPersent" changes the property itself.
const ClassInfo& ZBSubjectScoreModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBSubjectScoreModel>("ZBSubjectScoreModel", &ZBModel::staticClassInfo())
            .text("examId", &ZBSubjectScoreModel::examId_)
            .text("subject", &ZBSubjectScoreModel::subject_)
            .text("time", &ZBSubjectScoreModel::time_)
            .number("score", &ZBSubjectScoreModel::score_)
            .number("realScore", &ZBSubjectScoreModel::realScore_)
            .number("classAvg", &ZBSubjectScoreModel::classAvg_)
            .number("gradeAvg", &ZBSubjectScoreModel::gradeAvg_)
            .number("classRank", &ZBSubjectScoreModel::classRank_)
            .number("gradeRank", &ZBSubjectScoreModel::gradeRank_)
            .number("classRankPersent", &ZBSubjectScoreModel::classRankPersent_)
            .number("gradeRankPersent", &ZBSubjectScoreModel::gradeRankPersent_)
            .number("compareClassAvg", &ZBSubjectScoreModel::compareClassAvg_)
            .number("compareGradeAvg", &ZBSubjectScoreModel::compareGradeAvg_)
            .text("comparePreviousScore", &ZBSubjectScoreModel::comparePreviousScore_)
            .integer("classRankChange", &ZBSubjectScoreModel::classRankChange_)
            .integer("scoreMedal", &ZBSubjectScoreModel::scoreMedal_)
            .integer("progressMedal", &ZBSubjectScoreModel::progressMedal_)
            .integer("visible", &ZBSubjectScoreModel::visible_)
            .text("paperId", &ZBSubjectScoreModel::paperId_)
            .number("classMaxScore", &ZBSubjectScoreModel::classMaxScore_)
            .number("gradeMaxScore", &ZBSubjectScoreModel::gradeMaxScore_)
            .number("classDefeatPercent", &ZBSubjectScoreModel::classDefeatPercent_)
            .number("gradeDefeatPercent", &ZBSubjectScoreModel::gradeDefeatPercent_)
            .number("classNum", &ZBSubjectScoreModel::classNum_)
            .number("gradeNum", &ZBSubjectScoreModel::gradeNum_)
            .integer("commentNum", &ZBSubjectScoreModel::commentNum_)
            .build();
    return info;
}

bool ZBSubjectScoreModel::operator==(const ZBSubjectScoreModel& other) const {
    return ZBScoreRecordEquality::isEqual(*this, other);
}

// Must stay in step with operator==: records that compare equal have to give the same hash.
std::size_t ZBSubjectScoreModel::hash() const {
    return ZBScoreRecordEquality::hash(*this);
}

namespace {
// Calling the function, rather than reading a global, means the description is built on demand and
// does not depend on the order in which static objects are initialised.
const ClassRegistration registration(ZBSubjectScoreModel::staticClassInfo());
}  // namespace
