#pragma once
// ZBPracticeProblemAnswerModel: the answer of one problem of one practice or tutoring: its items, the time
// of the first visit, the time spent and the score. A stored record of the account database (table
// "ZBPracticeProblemAnswerModel", one row per practice and problem).
//
// The items are stored twice: whole, as the JSON column "answers", which is what a read takes back, and as
// the two comma-joined strings of their types and values, which a read uses only for a row written
// without the JSON column. The strings keep their plain form; a value holding "," therefore survives only
// through the JSON column.
//
// Threading: a plain value object; not synchronised. The store calls block on the account database's
// queue.
#include <map>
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

    // The JSON form names the problem "id".
    std::map<std::string, std::string> modelCustomPropertyMapper() const override {
        return {{"problemId", "id"}};
    }

    // The stored rows of a practice (or tutoring), in row order, with their items restored.
    static List answersOfPractice(const std::string& practiceId);
    // The items of two stored strings: one item per type, with the value at the same place (a type
    // without a value makes no item; values beyond the types are dropped).
    static std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> answersFromStrings(
        const std::optional<std::string>& types, const std::optional<std::string>& values);
    // Builds the two strings from the items whose type is not empty.
    void updateAnswerStrings();
    // Updates the strings and writes the row (replacing the row of the same practice and problem).
    bool save();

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
