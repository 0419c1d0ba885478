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
#include "ZBRecordFields.h"

#define ZB_PRACTICE_PROBLEM_ANSWER_MODEL_FIELDS(FIELD)            \
    FIELD(Text, practiceId, PracticeId)                           \
    FIELD(Text, problemId, ProblemId)                             \
    FIELD(Objects<ZBPracticeProblemAnswerItem>, answers, Answers) \
    FIELD(Number, startTime, StartTime)                           \
    FIELD(Number, duration, Duration)                             \
    FIELD(Number, score, Score)                                   \
    FIELD(Text, answersTypesString, AnswersTypesString)           \
    FIELD(Text, answersValuesString, AnswersValuesString)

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

    ZB_RECORD_ACCESSORS(ZB_PRACTICE_PROBLEM_ANSWER_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_PRACTICE_PROBLEM_ANSWER_MODEL_FIELDS)
};
