/*
 * Keeps each property in a private member behind a getter and a setter, and exposes the list of
 * them through staticClassInfo. Three kinds of storage run through the class: optional strings,
 * Value for numbers that may be missing, and long long for integers that start at 0. Setters store
 * what they get without checking it or updating related fields, so ranks, averages and shares
 * agree only if the caller sets them consistently.
 */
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

// A new property needs a member, its accessors and an entry in staticClassInfo. Without the entry
// the class description does not know the member. The position of that entry matters too, because
// it decides the column order.
class ZBSubjectScoreModel : public ZBModelClass<ZBSubjectScoreModel> {
public:
    // Returns the same object on every call, so callers may keep the reference.
    static const ClassInfo& staticClassInfo();

    // Every property and `Id` equal, numbers by value (ZBScoreRecordEquality).
    bool operator==(const ZBSubjectScoreModel& other) const;
    // Follows the record's contents, not its address. Do not change a record while it is a key in
    // a hashed container, or later lookups may miss it.
    std::size_t hash() const;

    // An empty optional means no value was set, which differs from an empty string. The reference
    // points into this record, so it shows later changes by the setter and must not outlive the
    // record.
    const std::optional<std::string>& examId() const { return examId_; }
    // Setters for strings and Values take their argument by value and move it in, so a caller that
    // passes a temporary or a moved object avoids a copy.
    void setExamId(std::optional<std::string> value) { examId_ = std::move(value); }
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> value) { subject_ = std::move(value); }
    const std::optional<std::string>& time() const { return time_; }
    void setTime(std::optional<std::string> value) { time_ = std::move(value); }
    // Returned as a Value so that a missing number can be told from 0; test for null before doing
    // arithmetic or showing it.
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }
    const Value& realScore() const { return realScore_; }
    void setRealScore(Value value) { realScore_ = std::move(value); }
    const Value& classAvg() const { return classAvg_; }
    void setClassAvg(Value value) { classAvg_ = std::move(value); }
    const Value& gradeAvg() const { return gradeAvg_; }
    void setGradeAvg(Value value) { gradeAvg_ = std::move(value); }
    const Value& classRank() const { return classRank_; }
    void setClassRank(Value value) { classRank_ = std::move(value); }
    const Value& gradeRank() const { return gradeRank_; }
    void setGradeRank(Value value) { gradeRank_ = std::move(value); }
    const Value& classRankPersent() const { return classRankPersent_; }
    void setClassRankPersent(Value value) { classRankPersent_ = std::move(value); }
    const Value& gradeRankPersent() const { return gradeRankPersent_; }
    void setGradeRankPersent(Value value) { gradeRankPersent_ = std::move(value); }
    const Value& compareClassAvg() const { return compareClassAvg_; }
    void setCompareClassAvg(Value value) { compareClassAvg_ = std::move(value); }
    const Value& compareGradeAvg() const { return compareGradeAvg_; }
    void setCompareGradeAvg(Value value) { compareGradeAvg_ = std::move(value); }
    // Kept as text, unlike compareClassAvg and compareGradeAvg, so it cannot be treated as a
    // Value.
    const std::optional<std::string>& comparePreviousScore() const { return comparePreviousScore_; }
    void setComparePreviousScore(std::optional<std::string> value) {
        comparePreviousScore_ = std::move(value);
    }
    // A plain integer has no missing state: 0 may be a real result or simply a field that was
    // never set.
    long long classRankChange() const { return classRankChange_; }
    void setClassRankChange(long long value) { classRankChange_ = value; }
    long long scoreMedal() const { return scoreMedal_; }
    void setScoreMedal(long long value) { scoreMedal_ = value; }
    long long progressMedal() const { return progressMedal_; }
    void setProgressMedal(long long value) { progressMedal_ = value; }
    // An integer rather than a bool, in line with its integer entry in the class description. A
    // new record starts at 0.
    long long visible() const { return visible_; }
    void setVisible(long long value) { visible_ = value; }
    const std::optional<std::string>& paperId() const { return paperId_; }
    void setPaperId(std::optional<std::string> value) { paperId_ = std::move(value); }
    const Value& classMaxScore() const { return classMaxScore_; }
    void setClassMaxScore(Value value) { classMaxScore_ = std::move(value); }
    const Value& gradeMaxScore() const { return gradeMaxScore_; }
    void setGradeMaxScore(Value value) { gradeMaxScore_ = std::move(value); }
    const Value& classDefeatPercent() const { return classDefeatPercent_; }
    void setClassDefeatPercent(Value value) { classDefeatPercent_ = std::move(value); }
    const Value& gradeDefeatPercent() const { return gradeDefeatPercent_; }
    void setGradeDefeatPercent(Value value) { gradeDefeatPercent_ = std::move(value); }
    const Value& classNum() const { return classNum_; }
    void setClassNum(Value value) { classNum_ = std::move(value); }
    const Value& gradeNum() const { return gradeNum_; }
    void setGradeNum(Value value) { gradeNum_ = std::move(value); }
    long long commentNum() const { return commentNum_; }
    void setCommentNum(long long value) { commentNum_ = value; }

private:
    std::optional<std::string> examId_;
    std::optional<std::string> subject_;
    std::optional<std::string> time_;
    // A default-made Value is null, so numbers start as missing and need no initialiser.
    Value score_;
    Value realScore_;
    Value classAvg_;
    Value gradeAvg_;
    Value classRank_;
    Value gradeRank_;
    Value classRankPersent_;
    Value gradeRankPersent_;
    Value compareClassAvg_;
    Value compareGradeAvg_;
    std::optional<std::string> comparePreviousScore_;
    // The integers need their explicit 0, since a long long member without one would start with an
    // indeterminate value.
    long long classRankChange_ = 0;
    long long scoreMedal_ = 0;
    long long progressMedal_ = 0;
    long long visible_ = 0;
    std::optional<std::string> paperId_;
    Value classMaxScore_;
    Value gradeMaxScore_;
    Value classDefeatPercent_;
    Value gradeDefeatPercent_;
    Value classNum_;
    Value gradeNum_;
    long long commentNum_ = 0;
};
