/*
 * Reads and writes the stored answers of a practice. Saving first derives two comma-joined strings
 * from the items; reading goes the other way and rebuilds items from those strings only when a row
 * came back without any. Both directions rely on a type and its value holding the same place in
 * their strings.
 */
#include "ZBPracticeProblemAnswerModel.h"

const ClassInfo& ZBPracticeProblemAnswerModel::staticClassInfo() {
    static const ClassInfo info = ZB_RECORD_CLASS_INFO(
        ZBPracticeProblemAnswerModel, &ZBModel::staticClassInfo(), ZB_PRACTICE_PROBLEM_ANSWER_MODEL_FIELDS);
    return info;
}

namespace {
const ClassRegistration registration(ZBPracticeProblemAnswerModel::staticClassInfo());
}  // namespace

namespace {

// Empty pieces are kept so that places still match: "A,,C" gives "A", "" and "C". Null or empty
// text gives no pieces at all.
std::vector<std::string> splitAtComma(const std::optional<std::string>& text) {
    std::vector<std::string> pieces;
    if (!text || text->empty()) return pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text->find(',', start);
        // At the last piece comma is npos, so the count is huge and substr stops at the end of the
        // text.
        pieces.push_back(text->substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pieces;
}

}  // namespace

ZBPracticeProblemAnswerModel::List ZBPracticeProblemAnswerModel::answersOfPractice(
    const std::string& practiceId) {
    // Read through the store's typed path (cells straight into the members); a null "answers" column
    // leaves the items empty.
    List records = excuteQueryWithCriteria("where practiceId = ?", {Value(practiceId)});
    for (const auto& record : records) {
        // Both conditions matter: items already read are never replaced, and a row without type
        // strings has nothing to rebuild from.
        if (record->answers().empty() && !record->answersTypesString().value_or("").empty()) {
            // Written by a version that kept only the strings.
            record->setAnswers(
                answersFromStrings(record->answersTypesString(), record->answersValuesString()));
        }
    }
    return records;
}

std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> ZBPracticeProblemAnswerModel::answersFromStrings(
    const std::optional<std::string>& types, const std::optional<std::string>& values) {
    const std::vector<std::string> typeList = splitAtComma(types);
    const std::vector<std::string> valueList = splitAtComma(values);
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> items;
    for (std::size_t i = 0; i < typeList.size() && i < valueList.size(); ++i) {
        auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
        item->setType(typeList[i]);
        item->setValue(valueList[i]);
        items.push_back(std::move(item));
    }
    return items;
}

void ZBPracticeProblemAnswerModel::updateAnswerStrings() {
    std::string types, values;
    bool first = true;
    for (const auto& item : answers_) {
        // An item without a type is left out of both strings, since skipping it in one only would
        // shift all later pairs.
        if (!item || !item->type() || item->type()->empty()) continue;
        if (!first) {
            types += ',';
            values += ',';
        }
        first = false;
        types += *item->type();
        // A missing value still takes its place: types "choice,text" may go with values "A,".
        values += item->value().value_or("");
    }
    answersTypesString_ = types;
    answersValuesString_ = values;
}

bool ZBPracticeProblemAnswerModel::save() {
    // Must come before the write, or the row would carry strings of earlier items.
    updateAnswerStrings();
    return insertOrReplace();
}
