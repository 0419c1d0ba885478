/*
 * Reads query rows through a statement lent by the database and hands it back on close. A call to
 * next moves to a row; the readers then turn its columns into borrowed cells, and from those into
 * Values. The shared inUse and retired flags decide what giving back means. With no statement, the
 * set behaves as an empty result.
 */
#include "SQLiteResultSet.h"

#include <sqlite3.h>

SQLiteResultSet::SQLiteResultSet(std::shared_ptr<SQLiteCachedStatement> statement)
    : cached_(std::move(statement)), statement_(cached_ ? cached_->statement : nullptr) {}

SQLiteResultSet::~SQLiteResultSet() {
    close();
}

// A retired statement is finalized and its pointer nulled, so a second release returns at once. A
// kept one also loses its bindings, since SQLiteRepeatedUpdate may have bound pointers to caller
// memory that does not outlive the run.
void SQLiteResultSet::release(SQLiteCachedStatement& statement) {
    if (!statement.statement) return;
    if (statement.retired) {
        sqlite3_finalize(statement.statement);
        statement.statement = nullptr;
    } else {
        sqlite3_reset(statement.statement);
        sqlite3_clear_bindings(statement.statement);
    }
    statement.inUse = false;
}

bool SQLiteResultSet::next() {
    if (!statement_) return false;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failed_ = true;
    return false;
}

ValueDictionary SQLiteResultSet::resultDictionary() const {
    ValueDictionary row;
    if (!statement_) return row;
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        // With two columns of the same name the later value wins here, whereas columnIndex finds
        // the first.
        row[name ? name : ""] = cellForColumnIndex(i).value();
    }
    return row;
}

Value SQLiteResultSet::objectForColumnName(const std::string& name) const {
    const int index = columnIndex(name);
    return index < 0 ? Value() : cellForColumnIndex(index).value();
}

int SQLiteResultSet::columnCount() const {
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

std::string SQLiteResultSet::columnName(int index) const {
    const char* name = index >= 0 && index < columnCount() ? sqlite3_column_name(statement_, index) : nullptr;
    return name ? name : "";
}

Value SQLiteResultSet::valueForColumnIndex(int index) const {
    return index >= 0 && index < columnCount() ? cellForColumnIndex(index).value() : Value();
}

// Dropping cached_ makes a repeated close harmless: the destructor closes again, and a second
// release could reset a statement already lent to someone else.
void SQLiteResultSet::close() {
    if (cached_) {
        release(*cached_);
        cached_.reset();
    }
    statement_ = nullptr;
}

// Names match without regard to ASCII case, so "ID" finds "Id"; -1 means no match.
int SQLiteResultSet::columnIndex(const std::string& name) const {
    if (!statement_) return -1;
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(statement_, i);
        if (column && sqlite3_stricmp(column, name.c_str()) == 0) return i;
    }
    return -1;
}

// The index is not checked here and must lie within columnCount; the other readers of this class
// check it or loop within it first.
StoredCell SQLiteResultSet::cellForColumnIndex(int index) const {
    StoredCell cell;
    if (!statement_) return cell;
    switch (sqlite3_column_type(statement_, index)) {
        case SQLITE_INTEGER:
            cell.kind = StoredCell::Kind::Integer;
            cell.integer = sqlite3_column_int64(statement_, index);
            break;
        case SQLITE_FLOAT:
            cell.kind = StoredCell::Kind::Real;
            cell.real = sqlite3_column_double(statement_, index);
            break;
        case SQLITE_TEXT:
            cell.kind = StoredCell::Kind::Text;
            // The text is fetched before its size because SQLite may convert it to UTF-8 in this
            // call, and the byte count must describe the converted form.
            cell.text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
            cell.size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, index));
            if (!cell.text) cell.text = "";
            break;
        case SQLITE_BLOB:
            cell.kind = StoredCell::Kind::Blob;
            cell.text = static_cast<const char*>(sqlite3_column_blob(statement_, index));
            cell.size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, index));
            break;
        default:
            break;
    }
    return cell;
}
