#pragma once
// SQLiteDatabase: one open SQLite file, handed to the blocks of its SQLiteDatabaseQueue. Statements take
// positional "?" values or named ":key" values; values are always bound by kind (null, integer, real,
// text, data; a bool as 0 or 1; an array or dictionary as its JSON text). Statements, queries and
// updates alike, are prepared once per text and kept for reuse: at most 256 of them, each reset after
// use (a query's when its result set closes), all given up when a statement changes the schema
// (create, alter, drop) and when the database closes. A text whose statement is still being read (a
// query of the same text in an outer loop) gets a statement of its own for the time of its use. A batch
// of writes holds one kept statement for its rows and binds them by position (SQLiteRepeatedUpdate).
//
// Threading: not synchronised; only the block running on the owning queue touches it.
#include <memory>
#include <string>
#include <unordered_map>

#include "SQLiteResultSet.h"
#include "Value.h"

struct sqlite3;
struct sqlite3_stmt;

class SQLiteDatabase {
public:
    // Opens the file for reading and writing and checks that it is a database: the file is created
    // owner-only when missing, and an existing one is closed to others too. nullptr, with the reason
    // logged, when it is not a database.
    static std::unique_ptr<SQLiteDatabase> open(const std::string& path);
    // A database of its own in memory, gone when closed; `name` stands for its path (in logs). nullptr
    // (logged) when SQLite cannot make one.
    static std::unique_ptr<SQLiteDatabase> openInMemory(const std::string& name);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    const std::string& path() const { return path_; }

    bool executeUpdate(const std::string& sql, const ValueArray& arguments = {});
    bool executeUpdate(const std::string& sql, const ValueDictionary& parameters);
    // nullptr when the statement cannot be prepared (hadError() then tells).
    std::unique_ptr<SQLiteResultSet> executeQuery(const std::string& sql, const ValueArray& arguments = {});

    long long lastInsertRowId() const;
    // Whether the last statement run through this object failed.
    bool hadError() const { return hadError_; }
    const std::string& lastErrorMessage() const { return lastError_; }

    bool beginTransaction();  // exclusive
    bool beginDeferredTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return inTransaction_; }

    sqlite3* handle() const { return db_; }
    // How many prepared statements are kept (for tests of the cache).
    std::size_t cachedStatementCount() const { return statements_.size(); }

private:
    friend class SQLiteRepeatedUpdate;

    SQLiteDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    // The statement of `sql`, lent to the caller until SQLiteResultSet::release; nullptr (the error
    // recorded) when it cannot be prepared.
    std::shared_ptr<SQLiteCachedStatement> statementFor(const std::string& sql);
    bool stepUpdate(SQLiteCachedStatement& statement, const std::string& sql);
    void clearStatements();
    void recordError();

    sqlite3* db_;
    std::string path_;
    std::unordered_map<std::string, std::shared_ptr<SQLiteCachedStatement>> statements_;
    bool hadError_ = false;
    bool inTransaction_ = false;
    std::string lastError_;
};
