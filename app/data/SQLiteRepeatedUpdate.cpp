/*
 * Executes one prepared write many times: the constructor borrows the statement, the bind
 * overloads fill its parameters, and run steps it to its end and resets it for the next round.
 * Both overloads end in SQLite's bind calls and differ in who owns the text bytes. Without a
 * statement, binding does nothing and run reports failure.
 */
#include "SQLiteRepeatedUpdate.h"

#include <sqlite3.h>

namespace {

// The keep argument matters for text and blob alone; numbers are stored in the statement by value.
void bindCell(sqlite3_stmt* statement, int index, const StoredCell& cell, sqlite3_destructor_type keep) {
    switch (cell.kind) {
        case StoredCell::Kind::Integer:
            sqlite3_bind_int64(statement, index, cell.integer);
            break;
        case StoredCell::Kind::Real:
            sqlite3_bind_double(statement, index, cell.real);
            break;
        case StoredCell::Kind::Text:
            // An empty text is still a text, not a null.
            sqlite3_bind_text(statement, index, cell.text ? cell.text : "", static_cast<int>(cell.size),
                              keep);
            break;
        case StoredCell::Kind::Blob:
            sqlite3_bind_blob(statement, index, cell.text, static_cast<int>(cell.size), keep);
            break;
        case StoredCell::Kind::Null:
            sqlite3_bind_null(statement, index);
            break;
    }
}

}  // namespace

SQLiteRepeatedUpdate::SQLiteRepeatedUpdate(SQLiteDatabase& db, const std::string& sql)
    : db_(db), statement_(db.statementFor(sql)) {}

SQLiteRepeatedUpdate::~SQLiteRepeatedUpdate() {
    if (statement_) SQLiteResultSet::release(*statement_);
}

int SQLiteRepeatedUpdate::parameterCount() const {
    return statement_ ? sqlite3_bind_parameter_count(statement_->statement) : 0;
}

void SQLiteRepeatedUpdate::bind(int index, const StoredCell& cell) {
    if (statement_) bindCell(statement_->statement, index, cell, SQLITE_STATIC);
}

void SQLiteRepeatedUpdate::bind(int index, const Value& value) {
    if (!statement_) return;
    StoredCell cell;
    if (property_detail::cellOf(value, cell)) {
        // The cell may point into the caller's Value, which can be gone before run, so SQLite
        // takes its own copy here.
        bindCell(statement_->statement, index, cell, SQLITE_TRANSIENT);
        return;
    }
    // Collections are kept as JSON text, as every write of the store keeps them.
    const std::string text = value.toJSON();
    sqlite3_bind_text(statement_->statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

bool SQLiteRepeatedUpdate::run() {
    // Cleared first, so that an error left by an earlier statement is not taken for this run's.
    db_.hadError_ = false;
    if (!statement_) {
        db_.hadError_ = true;
        return false;
    }
    if (!db_.mayStep(statement_->statement)) return false;
    // Rows the statement may return are stepped over and dropped; the write counts as done at
    // SQLITE_DONE alone.
    int rc = sqlite3_step(statement_->statement);
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement_->statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) db_.recordError();
    // SQLite refuses new bindings on a stepped statement until it is reset, so this happens after
    // a failure too.
    sqlite3_reset(statement_->statement);
    return ok;
}
