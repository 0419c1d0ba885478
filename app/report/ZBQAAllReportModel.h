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

class ZBQAAllReportModel : public ZBModelClass<ZBQAAllReportModel> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& examId() const { return examId_; }
    void setExamId(std::optional<std::string> value) { examId_ = std::move(value); }
    const Value& gradeMaxScore() const { return gradeMaxScore_; }
    void setGradeMaxScore(Value value) { gradeMaxScore_ = std::move(value); }
    const Value& classMaxScore() const { return classMaxScore_; }
    void setClassMaxScore(Value value) { classMaxScore_ = std::move(value); }
    const Value& isShowClassAvg() const { return isShowClassAvg_; }
    void setIsShowClassAvg(Value value) { isShowClassAvg_ = std::move(value); }
    const Value& isShowClassRank() const { return isShowClassRank_; }
    void setIsShowClassRank(Value value) { isShowClassRank_ = std::move(value); }
    const Value& isShowGradeAvg() const { return isShowGradeAvg_; }
    void setIsShowGradeAvg(Value value) { isShowGradeAvg_ = std::move(value); }
    const Value& isShowGradeRank() const { return isShowGradeRank_; }
    void setIsShowGradeRank(Value value) { isShowGradeRank_ = std::move(value); }
    const Value& groupIndex() const { return groupIndex_; }
    void setGroupIndex(Value value) { groupIndex_ = std::move(value); }
    const Value& moveUpForTwentyScore() const { return moveUpForTwentyScore_; }
    void setMoveUpForTwentyScore(Value value) { moveUpForTwentyScore_ = std::move(value); }
    const std::optional<std::string>& groupsStudentNumStr() const { return groupsStudentNumStr_; }
    void setGroupsStudentNumStr(std::optional<std::string> value) { groupsStudentNumStr_ = std::move(value); }
    const std::optional<std::string>& sameGroupScoreStr() const { return sameGroupScoreStr_; }
    void setSameGroupScoreStr(std::optional<std::string> value) { sameGroupScoreStr_ = std::move(value); }
    const std::optional<std::string>& subjectsCompareGroupJudge() const { return subjectsCompareGroupJudge_; }
    void setSubjectsCompareGroupJudge(std::optional<std::string> value) {
        subjectsCompareGroupJudge_ = std::move(value);
    }
    const std::optional<std::string>& subjectsCompareMeJudge() const { return subjectsCompareMeJudge_; }
    void setSubjectsCompareMeJudge(std::optional<std::string> value) {
        subjectsCompareMeJudge_ = std::move(value);
    }
    const std::optional<std::string>& totalScoreLevel() const { return totalScoreLevel_; }
    void setTotalScoreLevel(std::optional<std::string> value) { totalScoreLevel_ = std::move(value); }
    const std::optional<std::string>& examJudge() const { return examJudge_; }
    void setExamJudge(std::optional<std::string> value) { examJudge_ = std::move(value); }

    // `groupsStudentNumStr` and `sameGroupScoreStr` split at ","; none when the text is missing.
    std::optional<std::vector<std::string>> groupsStudentNum() const;
    std::optional<std::vector<std::string>> sameGroupScore() const;

private:
    std::optional<std::string> examId_;
    Value gradeMaxScore_;
    Value classMaxScore_;
    Value isShowClassAvg_;
    Value isShowClassRank_;
    Value isShowGradeAvg_;
    Value isShowGradeRank_;
    Value groupIndex_;
    Value moveUpForTwentyScore_;
    std::optional<std::string> groupsStudentNumStr_;
    std::optional<std::string> sameGroupScoreStr_;
    std::optional<std::string> subjectsCompareGroupJudge_;
    std::optional<std::string> subjectsCompareMeJudge_;
    std::optional<std::string> totalScoreLevel_;
    std::optional<std::string> examJudge_;
};
