#pragma once
// SQLiteResultSet: the rows of one query, read one at a time with `next()`. A row reads as a dictionary
// from column name to Value (integer, real, text, data or null) or one column by name.
//
// Threading: belongs to the database block that made it; use and close it inside that block.
#include <string>

#include "Value.h"

struct sqlite3_stmt;

class SQLiteResultSet {
public:
    explicit SQLiteResultSet(sqlite3_stmt* statement);  // takes ownership
    ~SQLiteResultSet();
    SQLiteResultSet(const SQLiteResultSet&) = delete;
    SQLiteResultSet& operator=(const SQLiteResultSet&) = delete;

    // Steps to the next row; false at the end or on an error.
    bool next();
    // The current row, column name to value (null columns as null).
    ValueDictionary resultDictionary() const;
    // One column of the current row by name; null when there is no such column.
    Value objectForColumnName(const std::string& name) const;
    int intForColumn(const std::string& name) const { return objectForColumnName(name).intValue(); }
    // The columns of the result and, on a row, one column's value by position (null past the end).
    int columnCount() const;
    std::string columnName(int index) const;
    Value valueForColumnIndex(int index) const;
    void close();

private:
    int columnIndex(const std::string& name) const;
    Value columnValue(int index) const;

    sqlite3_stmt* statement_;
};
