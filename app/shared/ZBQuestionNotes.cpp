/*
 * Writes a question's note to its table row and opens the note composer. Both storeNote overloads
 * pass their table's key columns to storeNoteOf, which prepares the SQL and arguments up front and
 * hands the write to ZBTableRefresh::writeOrKeep.
 */
#include "ZBQuestionNotes.h"

#include "SQLiteResultSet.h"
#include "UINavigationController.h"
#include "ZBTableRefresh.h"

namespace {

template <class Record>
std::optional<ZBNetWorkError> storeNoteOf(const Record& question,
                                          const std::vector<std::string>& keyColumns) {
    // The write runs now or, kept, later on another thread: it holds its own copy.
    auto copy = std::make_shared<Record>(question);
    const ValueDictionary stored = copy->storedValues();
    std::string sql = "update " + ModelObject::quoted(Record::cls().name()) + " set " +
                      ModelObject::quoted("noteText") + " = ?, " + ModelObject::quoted("notePicsArrString") +
                      " = ?";
    ValueArray arguments{Value(copy->noteText().value_or("")), Value(copy->notePicsArrString().value_or(""))};
    // Made of the table name and the key values, so two note writes for the same question share
    // one key.
    std::string key = std::string(Record::cls().name()) + " note";
    for (std::size_t i = 0; i < keyColumns.size(); ++i) {
        // In SQLite "is" also matches a null column, which "=" would not. The arguments follow the
        // placeholders: text, pictures, then the key columns in order.
        sql += (i ? " and " : " where ") + ModelObject::quoted(keyColumns[i]) + " is ?";
        const auto found = stored.find(keyColumns[i]);
        const Value value = found == stored.end() ? Value() : found->second;
        arguments.push_back(value);
        key += " " + value.stringValue();
    }
    const bool hasNote =
        !copy->noteText().value_or("").empty() || !copy->notePicsArrString().value_or("").empty();
    return ZBTableRefresh::writeOrKeep(
        Record::cls(), key, [copy, sql, arguments, hasNote](SQLiteDatabase& db) {
            if (!db.executeUpdate(sql, arguments)) return false;
            // An emptied note needs no row, so an update that matched nothing is fine.
            if (!hasNote) return true;
            long long changed = 0;
            if (auto rows = db.executeQuery("select changes()"); rows && rows->next())
                changed = rows->valueForColumnIndex(0).longLongValue();
            // An update that matches no row still succeeds in SQLite with a count of 0; only then
            // is the whole question inserted.
            return changed > 0 || copy->insertOrReplace(db);
        });
}

}  // namespace

std::optional<ZBNetWorkError> ZBQuestionNotes::storeNote(const ZBQAQuestionModel& question) {
    return storeNoteOf(question, {"subject", "examId", "paperId", "questionId"});
}

std::optional<ZBNetWorkError> ZBQuestionNotes::storeNote(const ZBWQQuestionModel& question) {
    return storeNoteOf(question, {"subject", "semesterName", "questionId", "examName"});
}

void ZBQuestionNotes::openComposer(const std::shared_ptr<UINavigationController>& navigation,
                                   std::function<void(ZBPublishViewController&)> send) {
    if (!navigation) return;
    auto composer = std::make_shared<ZBPublishViewController>();
    composer->setMaxImageNumber(2);
    composer->setMaxTextNumber(200);
    composer->setCompletAction(std::move(send));
    navigation->pushViewController(composer, true);
}
