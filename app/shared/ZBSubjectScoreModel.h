#pragma once
// ZBSubjectScoreModel: one subject paper of an exam with score, ranks, averages, highest scores, sizes,
// derived shares and medals, report state and teacher-comment count. A stored record of the account database
// (table "ZBSubjectScoreModel"); its behaviour comes with its feature.
//
// Threading: a plain value object; not synchronised.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_SUBJECT_SCORE_MODEL_FIELDS(FIELD)                \
    FIELD(Text, examId, ExamId)                             \
    FIELD(Text, subject, Subject)                           \
    FIELD(Text, time, Time)                                 \
    FIELD(Number, score, Score)                             \
    FIELD(Number, realScore, RealScore)                     \
    FIELD(Number, classAvg, ClassAvg)                       \
    FIELD(Number, gradeAvg, GradeAvg)                       \
    FIELD(Number, classRank, ClassRank)                     \
    FIELD(Number, gradeRank, GradeRank)                     \
    FIELD(Number, classRankPersent, ClassRankPersent)       \
    FIELD(Number, gradeRankPersent, GradeRankPersent)       \
    FIELD(Number, compareClassAvg, CompareClassAvg)         \
    FIELD(Number, compareGradeAvg, CompareGradeAvg)         \
    FIELD(Text, comparePreviousScore, ComparePreviousScore) \
    FIELD(Integer, classRankChange, ClassRankChange)        \
    FIELD(Integer, scoreMedal, ScoreMedal)                  \
    FIELD(Integer, progressMedal, ProgressMedal)            \
    FIELD(Integer, visible, Visible)                        \
    FIELD(Text, paperId, PaperId)                           \
    FIELD(Number, classMaxScore, ClassMaxScore)             \
    FIELD(Number, gradeMaxScore, GradeMaxScore)             \
    FIELD(Number, classDefeatPercent, ClassDefeatPercent)   \
    FIELD(Number, gradeDefeatPercent, GradeDefeatPercent)   \
    FIELD(Number, classNum, ClassNum)                       \
    FIELD(Number, gradeNum, GradeNum)                       \
    FIELD(Integer, commentNum, CommentNum)

class ZBSubjectScoreModel : public ZBModelClass<ZBSubjectScoreModel> {
public:
    static const ClassInfo& staticClassInfo();

    // Every property and `Id` equal, numbers by value (ZBScoreRecordEquality).
    bool operator==(const ZBSubjectScoreModel& other) const;
    std::size_t hash() const;

    ZB_RECORD_ACCESSORS(ZB_SUBJECT_SCORE_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_SUBJECT_SCORE_MODEL_FIELDS)
};
