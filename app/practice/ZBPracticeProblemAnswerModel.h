#pragma once
// ZBPracticeProblemAnswerModel: the answer of one problem of one practice or tutoring.
// A stored record of the account database (table "ZBPracticeProblemAnswerModel"); its behaviour comes with
// its feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBPracticeProblemAnswerItem.h"

class ZBPracticeProblemAnswerModel : public ZBModelClass<ZBPracticeProblemAnswerModel> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& practiceId() const { return practiceId_; }
    void setPracticeId(std::optional<std::string> value) { practiceId_ = std::move(value); }
    const std::optional<std::string>& problemId() const { return problemId_; }
    void setProblemId(std::optional<std::string> value) { problemId_ = std::move(value); }
    const std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>>& answers() const { return answers_; }
    void setAnswers(std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> value) {
        answers_ = std::move(value);
    }
    const Value& startTime() const { return startTime_; }
    void setStartTime(Value value) { startTime_ = std::move(value); }
    const Value& duration() const { return duration_; }
    void setDuration(Value value) { duration_ = std::move(value); }
    const Value& score() const { return score_; }
    void setScore(Value value) { score_ = std::move(value); }
    const std::optional<std::string>& answersTypesString() const { return answersTypesString_; }
    void setAnswersTypesString(std::optional<std::string> value) { answersTypesString_ = std::move(value); }
    const std::optional<std::string>& answersValuesString() const { return answersValuesString_; }
    void setAnswersValuesString(std::optional<std::string> value) { answersValuesString_ = std::move(value); }

private:
    std::optional<std::string> practiceId_;
    std::optional<std::string> problemId_;
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> answers_;
    Value startTime_;
    Value duration_;
    Value score_;
    std::optional<std::string> answersTypesString_;
    std::optional<std::string> answersValuesString_;
};
