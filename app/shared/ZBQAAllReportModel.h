#pragma once
// ZBQAAllReportModel: one exam's deep-report data of the all-subject report: the grade's students per
// 20-point band, the student's band, the same-band subject averages, the school's four show flags and
// the comment texts. A stored record of the account database (table "ZBQAAllReportModel", one row per
// exam); it stands in for the deep report when that cannot be fetched.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZBQA_ALL_REPORT_MODEL_FIELDS(FIELD)                           \
    FIELD(Text, examId, ExamId)                                       \
    FIELD(Number, gradeMaxScore, GradeMaxScore)                       \
    FIELD(Number, classMaxScore, ClassMaxScore)                       \
    FIELD(Number, isShowClassAvg, IsShowClassAvg)                     \
    FIELD(Number, isShowClassRank, IsShowClassRank)                   \
    FIELD(Number, isShowGradeAvg, IsShowGradeAvg)                     \
    FIELD(Number, isShowGradeRank, IsShowGradeRank)                   \
    FIELD(Number, groupIndex, GroupIndex)                             \
    FIELD(Number, moveUpForTwentyScore, MoveUpForTwentyScore)         \
    FIELD(Text, groupsStudentNumStr, GroupsStudentNumStr)             \
    FIELD(Text, sameGroupScoreStr, SameGroupScoreStr)                 \
    FIELD(Text, subjectsCompareGroupJudge, SubjectsCompareGroupJudge) \
    FIELD(Text, subjectsCompareMeJudge, SubjectsCompareMeJudge)       \
    FIELD(Text, totalScoreLevel, TotalScoreLevel)                     \
    FIELD(Text, examJudge, ExamJudge)

class ZBQAAllReportModel : public ZBModelClass<ZBQAAllReportModel> {
public:
    static const ClassInfo& staticClassInfo();

    ZB_RECORD_ACCESSORS(ZBQA_ALL_REPORT_MODEL_FIELDS)

    // `groupsStudentNumStr` and `sameGroupScoreStr` split at ","; none when the text is missing.
    std::optional<std::vector<std::string>> groupsStudentNum() const;
    std::optional<std::vector<std::string>> sameGroupScore() const;

private:
    ZB_RECORD_MEMBERS(ZBQA_ALL_REPORT_MODEL_FIELDS)
};
