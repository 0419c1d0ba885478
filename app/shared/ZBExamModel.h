/*
 * Declares the exam record from one field list. ZB_EXAM_MODEL_FIELDS takes a macro and applies it
 * to every property; the class expands the list for its accessors and for its members, and the
 * source file passes it to the class description, so a property added to the list reaches all
 * three. The subject entries are nested ZBSubjectScoreModel records rather than plain values.
 */
#pragma once
// ZBExamModel: one exam of the student with its total score, ranks, averages, sizes, derived shares and
// medals and its subject entries. A stored record of the account database (table "ZBExamModel"); its
// behaviour comes with its feature.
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
#include "ZBSubjectScoreModel.h"

// Each entry gives the kind of value, the property name and the capitalised form used in accessor
// names. Every line but the last must end in a backslash, and a line comment inside the list would
// swallow the entries after it, because the lines are joined before comments are removed.
#define ZB_EXAM_MODEL_FIELDS(FIELD)                                             \
    FIELD(Text, examId, ExamId)                                                 \
    FIELD(Text, time, Time)                                                     \
    FIELD(Integer, type, Type)                                                  \
    FIELD(Text, currentClassName, CurrentClassName)                             \
    FIELD(Number, realScore, RealScore)                                         \
    FIELD(Number, scoreRate, ScoreRate)                                         \
    FIELD(Number, score, Score)                                                 \
    FIELD(Number, classRank, ClassRank)                                         \
    FIELD(Integer, classRankChange, ClassRankChange)                            \
    FIELD(Number, classAvg, ClassAvg)                                           \
    FIELD(Number, gradeRank, GradeRank)                                         \
    FIELD(Integer, gradeRankChange, GradeRankChange)                            \
    FIELD(Number, gradeAvg, GradeAvg)                                           \
    FIELD(Objects<ZBSubjectScoreModel>, subjectScoreModels, SubjectScoreModels) \
    FIELD(Number, compareClassAvg, CompareClassAvg)                             \
    FIELD(Number, compareGradeAvg, CompareGradeAvg)                             \
    FIELD(Text, name, Name)                                                     \
    FIELD(Number, classStudentNum, ClassStudentNum)                             \
    FIELD(Number, gradeStudentNum, GradeStudentNum)                             \
    FIELD(Number, gradeRankPersent, GradeRankPersent)                           \
    FIELD(Integer, scoreMedal, ScoreMedal)                                      \
    FIELD(Integer, progressMedal, ProgressMedal)                                \
    FIELD(Number, gradeDefeatPercent, GradeDefeatPercent)                       \
    FIELD(Number, classDefeatPercent, ClassDefeatPercent)                       \
    FIELD(Text, advantageSubject, AdvantageSubject)                             \
    FIELD(Text, disAdvantageSubject, DisAdvantageSubject)

class ZBExamModel : public ZBModelClass<ZBExamModel> {
public:
    static const ClassInfo& staticClassInfo();

    // Every property and `Id` equal, numbers by value (ZBScoreRecordEquality).
    bool operator==(const ZBExamModel& other) const;
    // Exams that compare equal must give the same hash, so a change to what operator== compares
    // has to be matched here: scores of 90 and 90.0 are equal by value and need one hash.
    std::size_t hash() const;

    ZB_RECORD_ACCESSORS(ZB_EXAM_MODEL_FIELDS)

private:
    // Uses the same list as the accessors, so neither side can gain a property without the other.
    ZB_RECORD_MEMBERS(ZB_EXAM_MODEL_FIELDS)
};
