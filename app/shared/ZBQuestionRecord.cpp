/*
 * Reads the fields of either kind of question record through one path and writes single columns
 * back. The readers go through qa() and wq(), which turn the other kind, std::monostate and a null
 * pointer alike into nullptr, so a caller gets a plain fallback and need not look inside the
 * variant. title() stands apart from the shared helper because the two models name that field
 * differently.
 */
#include "ZBQuestionRecord.h"

#include "ZBReportNumbers.h"
#include "ZBTableRefresh.h"

namespace ZBQuestionRecordFields {

namespace {

// Calls `read` with whichever record is held; `fallback` for none.
template <class Result, class Read>
Result visit(const ZBQuestionRecord& record, Result fallback, Read read) {
    // A variant holds one alternative at a time, so at most one of these tests succeeds. `read` is
    // compiled for both models, so a field read this way must exist under the same name in each.
    if (auto model = qa(record)) return read(*model);
    if (auto model = wq(record)) return read(*model);
    return fallback;
}

}  // namespace

std::shared_ptr<ZBQAQuestionModel> qa(const ZBQuestionRecord& record) {
    // std::get_if gives a null pointer when another alternative is held, where std::get would
    // throw. The returned copy shares ownership, so the model outlives a later change of the
    // variant.
    if (auto p = std::get_if<std::shared_ptr<ZBQAQuestionModel>>(&record)) return *p;
    return nullptr;
}

std::shared_ptr<ZBWQQuestionModel> wq(const ZBQuestionRecord& record) {
    if (auto p = std::get_if<std::shared_ptr<ZBWQQuestionModel>>(&record)) return *p;
    return nullptr;
}

bool isRecord(const ZBQuestionRecord& record) {
    return qa(record) || wq(record);
}

std::optional<std::string> title(const ZBQuestionRecord& record) {
    if (auto model = qa(record)) return model->name();
    if (auto model = wq(record)) return model->shortName();
    return std::nullopt;
}

std::vector<std::string> pictureArr(const ZBQuestionRecord& record) {
    // No record, a missing list and an empty list all come out as an empty vector; ZBQuestionView
    // shows its placeholder text for each of them.
    return visit(record, std::vector<std::string>{},
                 [](const auto& model) { return model.pictureArr().value_or(std::vector<std::string>{}); });
}

std::vector<std::string> myAnswerArr(const ZBQuestionRecord& record) {
    return visit(record, std::vector<std::string>{},
                 [](const auto& model) { return model.myAnswerArr().value_or(std::vector<std::string>{}); });
}

std::vector<std::vector<std::string>> xbAnswerArr(const ZBQuestionRecord& record) {
    return visit(record, std::vector<std::vector<std::string>>{}, [](const auto& model) {
        return model.xbAnswerArr().value_or(std::vector<std::vector<std::string>>{});
    });
}

long long type(const ZBQuestionRecord& record) {
    // The type of the fallback fixes the result type, hence 0LL. A result of 0 can also mean that
    // there was no record.
    return visit(record, 0LL, [](const auto& model) { return model.type(); });
}

std::string myAnswer(const ZBQuestionRecord& record) {
    return visit(record, std::string{}, [](const auto& model) { return model.myAnswer().value_or(""); });
}

std::string answer(const ZBQuestionRecord& record) {
    return visit(record, std::string{}, [](const auto& model) { return model.answer().value_or(""); });
}

Statistics statistics(const ZBQuestionRecord& record) {
    // Without a record the result is a default Statistics, all zeros, which looks the same as a
    // record whose numbers are all missing.
    return visit(record, Statistics{}, [](const auto& model) {
        Statistics s;
        s.score = ZBReportNumbers::single(model.score());
        s.classNum = ZBReportNumbers::single(model.classNum());
        s.classScore = ZBReportNumbers::single(model.classScore());
        s.classManfen = ZBReportNumbers::single(model.classManfen());
        s.gradeNum = ZBReportNumbers::single(model.gradeNum());
        s.gradeScore = ZBReportNumbers::single(model.gradeScore());
        s.gradeManfen = ZBReportNumbers::single(model.gradeManfen());
        return s;
    });
}

void storeColumn(const ModelObject& question, const std::string& column, const Value& value) {
    // An Id of 0 or below marks a question without a stored row, and the column name is then not
    // even checked. A name that is not a stored column of the question's class is skipped
    // silently, so a misspelt one writes nothing.
    if (question.Id() <= 0 || !ModelObject::isStoredColumn(question.classInfo(), column)) return;
    ZBTableRefresh::writeColumn(question, column, value);
}

}  // namespace ZBQuestionRecordFields
