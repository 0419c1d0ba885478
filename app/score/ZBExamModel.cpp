/*
 * Ties the exam record to the model layer's description of classes. A table of property names and
 * member pointers is built once, and a file-level object hands it to a ClassRegistration while the
 * program starts. Equality and hashing are not spelled out field by field; both pass the whole
 * object to ZBScoreRecordEquality.
 */
#include "ZBExamModel.h"

#include "ZBScoreRecordEquality.h"

// The function-local static is built on the first call and returned by reference afterwards, so
// callers share one object. The builder call must match the member: text for optional strings,
// integer for long long, number for Value, objects for the vector of shared entries. A new member
// needs an entry here too, or code that works from this table will not see it.
const ClassInfo& ZBExamModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info = ClassBuilder<ZBExamModel>("ZBExamModel", &ZBModel::staticClassInfo())
                                      .text("examId", &ZBExamModel::examId_)
                                      .text("time", &ZBExamModel::time_)
                                      .integer("type", &ZBExamModel::type_)
                                      .text("currentClassName", &ZBExamModel::currentClassName_)
                                      .number("realScore", &ZBExamModel::realScore_)
                                      .number("scoreRate", &ZBExamModel::scoreRate_)
                                      .number("score", &ZBExamModel::score_)
                                      .number("classRank", &ZBExamModel::classRank_)
                                      .integer("classRankChange", &ZBExamModel::classRankChange_)
                                      .number("classAvg", &ZBExamModel::classAvg_)
                                      .number("gradeRank", &ZBExamModel::gradeRank_)
                                      .integer("gradeRankChange", &ZBExamModel::gradeRankChange_)
                                      .number("gradeAvg", &ZBExamModel::gradeAvg_)
                                      .objects("subjectScoreModels", &ZBExamModel::subjectScoreModels_)
                                      .number("compareClassAvg", &ZBExamModel::compareClassAvg_)
                                      .number("compareGradeAvg", &ZBExamModel::compareGradeAvg_)
                                      .text("name", &ZBExamModel::name_)
                                      .number("classStudentNum", &ZBExamModel::classStudentNum_)
                                      .number("gradeStudentNum", &ZBExamModel::gradeStudentNum_)
                                      .number("gradeRankPersent", &ZBExamModel::gradeRankPersent_)
                                      .integer("scoreMedal", &ZBExamModel::scoreMedal_)
                                      .integer("progressMedal", &ZBExamModel::progressMedal_)
                                      .number("gradeDefeatPercent", &ZBExamModel::gradeDefeatPercent_)
                                      .number("classDefeatPercent", &ZBExamModel::classDefeatPercent_)
                                      .text("advantageSubject", &ZBExamModel::advantageSubject_)
                                      .text("disAdvantageSubject", &ZBExamModel::disAdvantageSubject_)
                                      .build();
    return info;
}

bool ZBExamModel::operator==(const ZBExamModel& other) const {
    return ZBScoreRecordEquality::isEqual(*this, other);
}

// Equal records must give equal hashes, so this function and operator== have to keep using the
// same helper or change together.
std::size_t ZBExamModel::hash() const {
    return ZBScoreRecordEquality::hash(*this);
}

namespace {
// Runs during static initialisation. Calling the function rather than reading a global means the
// table is built on demand, whatever order the source files are initialised in. The unnamed
// namespace lets other files use the same variable name.
const ClassRegistration registration(ZBExamModel::staticClassInfo());
}  // namespace
