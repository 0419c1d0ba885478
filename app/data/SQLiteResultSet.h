#pragma once
// SQLiteResultSet: the rows of one query, read one at a time with `next()`. A row reads as a dictionary
// from column name to Value (integer, real, text, data or null), one column by name, or one column by
// position as a borrowed cell (the store's typed read).
//
// The statement is the database's cached one: closing the set (or destroying it) resets it and clears
// its values for the next query of the same text. A statement the database gave up meanwhile (its cache
// cleared, or the database closed) is finalized instead.
//
// Threading: belongs to the database block that made it; use and close it inside that block.
#include <memory>
#include <string>

#include "PropertyRegistry.h"
#include "Value.h"

struct sqlite3_stmt;

// A prepared statement shared between the database's cache and the one user it is lent to at a time.
struct SQLiteCachedStatement {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
    // The database no longer keeps it: whoever holds it last finalizes it.
    bool retired = false;
};

class SQLiteResultSet {
public:
    explicit SQLiteResultSet(std::shared_ptr<SQLiteCachedStatement> statement);
    ~SQLiteResultSet();
    SQLiteResultSet(const SQLiteResultSet&) = delete;
    SQLiteResultSet& operator=(const SQLiteResultSet&) = delete;

    // Steps to the next row; false at the end or on an error (then `failed()` tells).
    bool next();
    bool failed() const { return failed_; }
    // The current row, column name to value (null columns as null).
    ValueDictionary resultDictionary() const;
    // One column of the current row by name; null when there is no such column.
    Value objectForColumnName(const std::string& name) const;
    int intForColumn(const std::string& name) const { return objectForColumnName(name).intValue(); }
    // The columns of the result and, on a row, one column's value by position (null past the end).
    int columnCount() const;
    std::string columnName(int index) const;
    Value valueForColumnIndex(int index) const;
    // One column of the current row as a cell; its text stays valid until the next step or close.
    StoredCell cellForColumnIndex(int index) const;
    void close();

    // Gives a statement back after use: reset for the next user, or finalized when retired.
    static void release(SQLiteCachedStatement& statement);

private:
    int columnIndex(const std::string& name) const;

    std::shared_ptr<SQLiteCachedStatement> cached_;
    sqlite3_stmt* statement_;
    bool failed_ = false;
};
