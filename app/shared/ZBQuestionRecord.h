#pragma once
// ZBQuestionRecord: the question a question view shows: a question of the exam analysis
// (ZBQAQuestionModel), a wrong question of the book (ZBWQQuestionModel), or nothing the views know
// (std::monostate), as the views' `setContent` takes either record. The accessors read the fields both
// records share under the same names; the title is `name` of an analysed question and `shortName` of a
// wrong question.
//
// Threading: plain values; main thread, like the views.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Value.h"
#include "ZBQAQuestionModel.h"
#include "ZBWQQuestionModel.h"

using ZBQuestionRecord =
    std::variant<std::monostate, std::shared_ptr<ZBQAQuestionModel>, std::shared_ptr<ZBWQQuestionModel>>;

namespace ZBQuestionRecordFields {

// The analysed question, or nullptr for a wrong question or nothing.
std::shared_ptr<ZBQAQuestionModel> qa(const ZBQuestionRecord& record);
std::shared_ptr<ZBWQQuestionModel> wq(const ZBQuestionRecord& record);
// True for either record (not nullptr).
bool isRecord(const ZBQuestionRecord& record);

std::optional<std::string> title(const ZBQuestionRecord& record);
std::vector<std::string> pictureArr(const ZBQuestionRecord& record);
std::vector<std::string> myAnswerArr(const ZBQuestionRecord& record);
std::vector<std::vector<std::string>> xbAnswerArr(const ZBQuestionRecord& record);
long long type(const ZBQuestionRecord& record);
std::string myAnswer(const ZBQuestionRecord& record);
std::string answer(const ZBQuestionRecord& record);

// The statistics, each read as a single-precision float (missing: 0).
struct Statistics {
    float score = 0, classNum = 0, classScore = 0, classManfen = 0, gradeNum = 0, gradeScore = 0,
          gradeManfen = 0;
};
Statistics statistics(const ZBQuestionRecord& record);

// Writes one column of the question's stored row (nothing for a question without a row), as the list
// cells keep a measured picture height. A write the store refuses is logged with the database's reason.
void storeColumn(const ModelObject& question, const std::string& column, const Value& value);

}  // namespace ZBQuestionRecordFields
