/*
 * Keeps the values of one exam and gives plain access to them. Text is optional and can be absent,
 * whole numbers are long long and start at 0, and the remaining figures are Value objects. Setters
 * take their argument by value and move it in. No setter checks its input or updates another
 * field, so code that fills a record has to keep scores, ranks and averages consistent itself.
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
#include "ZBSubjectScoreModel.h"

// The class passes itself to its base as a template argument, which lets the base work with the
// concrete type.
class ZBExamModel : public ZBModelClass<ZBExamModel> {
public:
    // This has to be a member, because it takes pointers to the private fields below.
    static const ClassInfo& staticClassInfo();

    // Every property and `Id` equal, numbers by value (ZBScoreRecordEquality).
    bool operator==(const ZBExamModel& other) const;
    std::size_t hash() const;

    // The returned reference is valid only while the record lives, and it shows later changes made
    // through the setter. nullopt is distinct from an empty string; callers that need text
    // regardless use value_or(""). The class rank page asks the service for nothing when this id
    // is absent.
    const std::optional<std::string>& examId() const { return examId_; }
    void setExamId(std::optional<std::string> value) { examId_ = std::move(value); }
    const std::optional<std::string>& time() const { return time_; }
    void setTime(std::optional<std::string> value) { time_ = std::move(value); }
    long long type() const { return type_; }
    void setType(long long value) { type_ = value; }
    const std::optional<std::string>& currentClassName() const { return currentClassName_; }
    void setCurrentClassName(std::optional<std::string> value) { currentClassName_ = std::move(value); }
    // The medal table prints this through stringValue(), and the class rank page sends it along
    // when it asks for the rank in other classes.
    const Value& realScore() const { return realScore_; }
    void setRealScore(Value value) { realScore_ = std::move(value); }
    const Value& scoreRate() const { return scoreRate_; }
    void setScoreRate(Value value) { scoreRate_ = std::move(value); }
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }
    const Value& classRank() const { return classRank_; }
    void setClassRank(Value value) { classRank_ = std::move(value); }
    // Signed, and 0 is also the starting value, so a change that was not filled in cannot be told
    // from an unchanged rank.
    long long classRankChange() const { return classRankChange_; }
    void setClassRankChange(long long value) { classRankChange_ = value; }
    const Value& classAvg() const { return classAvg_; }
    void setClassAvg(Value value) { classAvg_ = std::move(value); }
    const Value& gradeRank() const { return gradeRank_; }
    void setGradeRank(Value value) { gradeRank_ = std::move(value); }
    long long gradeRankChange() const { return gradeRankChange_; }
    void setGradeRankChange(long long value) { gradeRankChange_ = value; }
    const Value& gradeAvg() const { return gradeAvg_; }
    void setGradeAvg(Value value) { gradeAvg_ = std::move(value); }
    // Returns the stored list itself, not a copy. The medal table follows each pointer without
    // testing it, so the entries must not be null.
    const std::vector<std::shared_ptr<ZBSubjectScoreModel>>& subjectScoreModels() const {
        return subjectScoreModels_;
    }
    // Replaces the whole list. Its order is the row order in the medal table, where entry 0 lands
    // in row 3, below the title, the column heads and the total.
    void setSubjectScoreModels(std::vector<std::shared_ptr<ZBSubjectScoreModel>> value) {
        subjectScoreModels_ = std::move(value);
    }
    const Value& compareClassAvg() const { return compareClassAvg_; }
    void setCompareClassAvg(Value value) { compareClassAvg_ = std::move(value); }
    const Value& compareGradeAvg() const { return compareGradeAvg_; }
    void setCompareGradeAvg(Value value) { compareGradeAvg_ = std::move(value); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> value) { name_ = std::move(value); }
    const Value& classStudentNum() const { return classStudentNum_; }
    void setClassStudentNum(Value value) { classStudentNum_ = std::move(value); }
    const Value& gradeStudentNum() const { return gradeStudentNum_; }
    void setGradeStudentNum(Value value) { gradeStudentNum_ = std::move(value); }
    const Value& gradeRankPersent() const { return gradeRankPersent_; }
    void setGradeRankPersent(Value value) { gradeRankPersent_ = std::move(value); }
    // The medal pictures exist for 1 to 4, with 1 the best; 0 or any other value shows no picture.
    long long scoreMedal() const { return scoreMedal_; }
    void setScoreMedal(long long value) { scoreMedal_ = value; }
    // The medal pictures exist for 1 to 3, gold to copper; 0 or any other value shows none.
    long long progressMedal() const { return progressMedal_; }
    void setProgressMedal(long long value) { progressMedal_ = value; }
    const Value& gradeDefeatPercent() const { return gradeDefeatPercent_; }
    void setGradeDefeatPercent(Value value) { gradeDefeatPercent_ = std::move(value); }
    const Value& classDefeatPercent() const { return classDefeatPercent_; }
    void setClassDefeatPercent(Value value) { classDefeatPercent_ = std::move(value); }
    const std::optional<std::string>& advantageSubject() const { return advantageSubject_; }
    void setAdvantageSubject(std::optional<std::string> value) { advantageSubject_ = std::move(value); }
    const std::optional<std::string>& disAdvantageSubject() const { return disAdvantageSubject_; }
    void setDisAdvantageSubject(std::optional<std::string> value) { disAdvantageSubject_ = std::move(value); }

private:
    std::optional<std::string> examId_;
    std::optional<std::string> time_;
    long long type_ = 0;
    std::optional<std::string> currentClassName_;
    Value realScore_;
    Value scoreRate_;
    Value score_;
    Value classRank_;
    long long classRankChange_ = 0;
    Value classAvg_;
    Value gradeRank_;
    long long gradeRankChange_ = 0;
    Value gradeAvg_;
    // Copying this vector copies the pointers only, so both lists would then refer to the same
    // subject objects.
    std::vector<std::shared_ptr<ZBSubjectScoreModel>> subjectScoreModels_;
    Value compareClassAvg_;
    Value compareGradeAvg_;
    std::optional<std::string> name_;
    Value classStudentNum_;
    Value gradeStudentNum_;
    Value gradeRankPersent_;
    long long scoreMedal_ = 0;
    long long progressMedal_ = 0;
    Value gradeDefeatPercent_;
    Value classDefeatPercent_;
    std::optional<std::string> advantageSubject_;
    std::optional<std::string> disAdvantageSubject_;
};
