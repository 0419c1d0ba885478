/*
 * Steps a prepared SQLite statement row by row and converts the current row's columns to C++
 * values. Call `next` first and read columns only after it answers true. Closing resets the
 * statement, lets go of it and tells the database; from then on the readers answer 0, false, none
 * or null instead of touching SQLite. Text and blobs are copied out, so they outlive the row.
 */
#include "PLXResultSet.h"

#include <sqlite3.h>

#include "PLXDataBase.h"
#include "PLXLog.h"

std::shared_ptr<PLXResultSet> PLXResultSet::resultSetWithStatement(std::shared_ptr<PLXStatement> statement,
                                                                   std::shared_ptr<PLXDataBase> db) {
    return std::make_shared<PLXResultSet>(std::move(statement), std::move(db));
}

PLXResultSet::PLXResultSet(std::shared_ptr<PLXStatement> statement, std::shared_ptr<PLXDataBase> db)
    : db_(std::move(db)), statement_(std::move(statement)) {}

PLXResultSet::~PLXResultSet() {
    close();
}

// Moves to the next row. Both the end of the rows and an error answer false and close the set;
// only the error is logged.
bool PLXResultSet::next() {
    if (!db_ || !statement_ || !statement_->stmt()) return false;
    int rc = sqlite3_step(statement_->stmt());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        // The error is read before `close`, which gives up `db_` and resets the statement.
        PLX_LOG("PLXDatabase: error occur query excuting errorcode " + std::to_string(db_->lastErrorCode()) +
                " errorMsg " + db_->lastErrorMsg());
    }
    close();
    return false;
}

void PLXResultSet::close() {
    if (!db_) return;
    // Emptying `db_` first makes a second or nested call return at once, while the local pointer
    // keeps the database alive until it has been told.
    auto db = std::move(db_);
    db_.reset();
    // Reset so the finished query holds no read lock on the file.
    if (statement_ && statement_->stmt()) sqlite3_reset(statement_->stmt());
    statement_.reset();
    db->closeResultSet(*this);
}

namespace {
sqlite3_stmt* handle(const std::shared_ptr<PLXStatement>& statement) {
    return statement ? statement->stmt() : nullptr;
}
}  // namespace

int PLXResultSet::intForColumnIndex(int index) const {
    return handle(statement_) ? sqlite3_column_int(handle(statement_), index) : 0;
}
unsigned int PLXResultSet::unsignedIntForColumnIndex(int index) const {
    // Keeps the low 32 bits of the stored integer: 4294967295 comes back unchanged, and -1 comes
    // back as 4294967295.
    return static_cast<unsigned int>(longLongForColumnIndex(index));
}
long long PLXResultSet::longLongForColumnIndex(int index) const {
    return handle(statement_) ? sqlite3_column_int64(handle(statement_), index) : 0;
}
unsigned long long PLXResultSet::unsignedLongLongForColumnIndex(int index) const {
    // SQLite integers are signed, so a value above the signed range has to be stored as its
    // negative counterpart; -1 reads as 18446744073709551615.
    return static_cast<unsigned long long>(longLongForColumnIndex(index));
}
bool PLXResultSet::boolForColumnIndex(int index) const {
    // The 64-bit read matters: 4294967296 has only zeros in its low 32 bits and would read as
    // false through `intForColumnIndex`.
    return longLongForColumnIndex(index) != 0;
}
double PLXResultSet::doubleForColumnIndex(int index) const {
    return handle(statement_) ? sqlite3_column_double(handle(statement_), index) : 0;
}

std::optional<std::string> PLXResultSet::stringForColumnIndex(int index) const {
    sqlite3_stmt* stmt = handle(statement_);
    // The type is asked before the text is fetched, because fetching may convert the column and
    // leave its type undefined. A number is converted too: 42 gives "42".
    if (!stmt || sqlite3_column_type(stmt, index) == SQLITE_NULL) return std::nullopt;
    const unsigned char* text = sqlite3_column_text(stmt, index);
    if (!text) return std::nullopt;
    // The byte count is taken after the text call, so it measures the UTF-8 form; passing it keeps
    // embedded zero bytes.
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, index));
}

// Unlike `doubleForColumnIndex`, which reads NULL as 0, this keeps a missing date apart from the
// start of 1970.
std::optional<double> PLXResultSet::dateForColumnIndex(int index) const {
    sqlite3_stmt* stmt = handle(statement_);
    if (!stmt || sqlite3_column_type(stmt, index) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(stmt, index);
}

std::optional<Bytes> PLXResultSet::dataForColumnIndex(int index) const {
    sqlite3_stmt* stmt = handle(statement_);
    if (!stmt || sqlite3_column_type(stmt, index) == SQLITE_NULL) return std::nullopt;
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, index));
    int size = sqlite3_column_bytes(stmt, index);
    if (!blob || size <= 0) return std::nullopt;
    return Bytes(blob, blob + size);
}

Value PLXResultSet::objectForColumnIndex(int index) const {
    sqlite3_stmt* stmt = handle(statement_);
    if (!stmt) return Value();
    // The type belongs to the value in this row, not to the column's declaration, so one column
    // may give different kinds from row to row. An empty blob becomes null, while an empty text
    // stays a text.
    switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(stmt, index));
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(stmt, index)));
        case SQLITE_BLOB: {
            auto data = dataForColumnIndex(index);
            return data ? Value::data(std::move(*data)) : Value();
        }
        case SQLITE_TEXT: {
            auto text = stringForColumnIndex(index);
            return text ? Value(std::move(*text)) : Value();
        }
        default:
            return Value();
    }
}

Value PLXResultSet::resultDic() const {
    sqlite3_stmt* stmt = handle(statement_);
    if (!stmt) return Value();
    // The count comes from the prepared statement and is known even without a row, so it can't
    // show whether there is one to read.
    int count = sqlite3_column_count(stmt);
    if (count == 0) return Value();
    Value row = Value::emptyDictionary();
    for (int i = 0; i < count; ++i) row.set(sqlite3_column_name(stmt, i), objectForColumnIndex(i));
    return row;
}
