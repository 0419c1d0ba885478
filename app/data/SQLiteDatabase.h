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
// The file is the connection's alone while it is open: `open` takes SQLite's lock of the file in exclusive
// locking mode and holds it for the connection's life, so another SQLite connection (another program, the
// SQLite shell) is refused at once ("database is locked") and changes nothing, and SQLite need not look
// at the file again before each transaction. The owning queue guards the file (`setFileGuard`): the
// connection's file layer asks it around each read and write of the file's bytes, and a statement that would
// begin writing (a write statement of its own, a write transaction, a commit) asks whether it may. Once the
// guard refuses, nothing more is read from the file through this connection nor written into it.
//
// Threading: not synchronised; only the block running on the owning queue touches it.
#include <memory>
#include <string>
#include <unordered_map>

#include "SQLiteResultSet.h"
#include "Value.h"

struct sqlite3;
struct sqlite3_stmt;
struct SQLiteGuardedFile;

// What tells a connection whether the bytes of its file are still its own (SQLiteDatabaseQueue).
class SQLiteFileGuard {
public:
    virtual ~SQLiteFileGuard() = default;
    // Before the connection begins writing (a write statement of its own, a write transaction, a commit):
    // nullptr when the file at the path is still the one it holds, holding only what it wrote; otherwise
    // why not (the texts below).
    virtual const char* refusalToWrite() = 0;
    // From the connection's file layer, around its own writes (and cuts) of the file: false before one
    // refuses it.
    virtual bool beforeWrite() = 0;
    virtual void afterWrite() = 0;
    // After the connection read bytes of the file: false when they are not to be trusted (another program
    // wrote the file).
    virtual bool afterRead() = 0;
};

class SQLiteDatabase {
public:
    // Opens the file for reading and writing, checks that it is a database and takes its lock for the
    // connection's life: the file is created owner-only when missing, and an existing one is closed to others
    // too. Another program's lock is waited for at most `lockWait` seconds (0: not at all). nullptr, with the
    // reason logged, when it is not a database or another holds its lock (`lockedByAnother` then set).
    static constexpr double lockWaitAtSignIn = 5;
    static std::unique_ptr<SQLiteDatabase> open(const std::string& path, double lockWait = lockWaitAtSignIn,
                                                bool* lockedByAnother = nullptr);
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

    // Guarded from now on (nullptr: no longer); the guard must outlive the connection or be taken away first.
    void setFileGuard(SQLiteFileGuard* guard);
    // From now on nothing is read from the file through this connection nor written into it (another
    // program wrote it); every statement that needs the file's bytes fails.
    void refuseFile();
    // The texts of a refusal: the file holds another program's bytes, or is no longer at its path.
    static constexpr const char* changedByAnotherWriter = "the file was changed by another program";
    static constexpr const char* notAtItsPath = "the file is no longer at its path";
    // Whether a statement met the file as no database, or a damaged one, since the last
    // `clearFileFindings`.
    bool metDamagedFile() const { return metDamagedFile_; }
    void clearFileFindings() { metDamagedFile_ = false; }
    // The file opened read-only as immutable: SQLite neither locks it nor looks at a journal beside it
    // (which it could not roll back read-only), so the file alone is judged and nothing of it changes. The
    // caller closes the handle (sqlite3_close_v2) whatever `rc` says.
    static sqlite3* openImmutable(const std::string& path, int* rc);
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
    // Before a statement steps: false (the refusal recorded) when it would begin writing a file the guard
    // no longer lets it write.
    bool mayStep(sqlite3_stmt* statement);
    static int beforeCommit(void* self);
    // The guarded layer's part of the main file; nullptr for a database in memory.
    SQLiteGuardedFile* guardedFile() const;

    sqlite3* db_;
    std::string path_;
    std::unordered_map<std::string, std::shared_ptr<SQLiteCachedStatement>> statements_;
    bool hadError_ = false;
    bool inTransaction_ = false;
    std::string lastError_;
    SQLiteFileGuard* guard_ = nullptr;
    const char* refusedBy_ = nullptr;  // why the guard turned back the last commit
    bool metDamagedFile_ = false;
};
