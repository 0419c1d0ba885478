#include "SQLiteResultSet.h"

#include <sqlite3.h>

SQLiteResultSet::SQLiteResultSet(sqlite3_stmt* statement) : statement_(statement) {}

SQLiteResultSet::~SQLiteResultSet() {
    close();
}

bool SQLiteResultSet::next() {
    if (!statement_) return false;
    return sqlite3_step(statement_) == SQLITE_ROW;
}

ValueDictionary SQLiteResultSet::resultDictionary() const {
    ValueDictionary row;
    if (!statement_) return row;
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        row[name ? name : ""] = columnValue(i);
    }
    return row;
}

Value SQLiteResultSet::objectForColumnName(const std::string& name) const {
    const int index = columnIndex(name);
    return index < 0 ? Value() : columnValue(index);
}

int SQLiteResultSet::columnCount() const {
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

std::string SQLiteResultSet::columnName(int index) const {
    const char* name = index >= 0 && index < columnCount() ? sqlite3_column_name(statement_, index) : nullptr;
    return name ? name : "";
}

Value SQLiteResultSet::valueForColumnIndex(int index) const {
    return index >= 0 && index < columnCount() ? columnValue(index) : Value();
}

void SQLiteResultSet::close() {
    if (statement_) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

int SQLiteResultSet::columnIndex(const std::string& name) const {
    if (!statement_) return -1;
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(statement_, i);
        if (column && sqlite3_stricmp(column, name.c_str()) == 0) return i;
    }
    return -1;
}

Value SQLiteResultSet::columnValue(int index) const {
    switch (sqlite3_column_type(statement_, index)) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(statement_, index)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(statement_, index));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
            return Value(std::string(text ? text : "",
                                     static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
            const int size = sqlite3_column_bytes(statement_, index);
            return Value::data(bytes ? Bytes(bytes, bytes + size) : Bytes());
        }
        default:
            return Value();
    }
}
