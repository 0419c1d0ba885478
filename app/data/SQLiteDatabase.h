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
// The owning queue may watch the file for another writer (`setFileWatch`): a statement that would begin a
// transaction of its own on a file the watch no longer finds as this connection left it is refused, and so
// is a commit (turned into a rollback, which leaves the file as it is unless the transaction wrote into it
// before its commit); the watch hears of each commit of this connection as soon as it went through. What a
// commit wrote into the file (where, how long, a digest of the bytes) is noted until the next one, so that
// the watch can look whether the file still holds it (`lastCommitInFile`).
//
// Threading: not synchronised; only the block running on the owning queue touches it.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "SQLiteResultSet.h"
#include "Value.h"

struct sqlite3;
struct sqlite3_stmt;
struct SQLiteCommitRecord;

// What tells a connection whether its file is still its own (SQLiteDatabaseQueue).
class SQLiteFileWatch {
public:
    virtual ~SQLiteFileWatch() = default;
    // Whether the file is still as this connection's own last change left it.
    virtual bool fileIsOwn() = 0;
    // Before a commit of this connection: whether it may go on (the file still its own; `wroteBefore`: the
    // transaction wrote pages into the file already, so that only its start could be judged). The watch
    // may go on looking at the file until `ownCommit`.
    virtual bool commitMayGo(bool wroteBefore) = 0;
    // A commit of this connection has just gone through (or failed after `commitMayGo`), or a rollback put
    // back pages the transaction wrote before its commit.
    virtual void ownCommit() = 0;
};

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

    // Watched from now on (nullptr: no longer); the watch must outlive the connection or be taken away first.
    void setFileWatch(SQLiteFileWatch* watch);
    // The text of a refusal because another writer changed the file.
    static constexpr const char* changedByAnotherWriter = "the file was changed by another writer";
    // Whether a statement met the file as no database, or a damaged one, since the last `clearFileFindings`.
    bool metDamagedFile() const { return metDamagedFile_; }
    void clearFileFindings() { metDamagedFile_ = false; }
    // SQLite's count of the changes of other writers it found in the file (`pragma data_version`), read now;
    // nullopt when it cannot be read (then `metDamagedFile` tells whether the file is no database).
    std::optional<long long> otherWritersVersion();
    // What the file holds now of the pages the last commit of this connection wrote (read through the
    // connection's own handle of the file, bypassing its cache).
    struct CommitInFile {
        std::size_t written = 0;    // pieces the commit wrote
        std::size_t found = 0;      // of them, those the file holds as written
        bool sizeAsWritten = true;  // the file is as long as the header the commit wrote says
    };
    CommitInFile lastCommitInFile();
    // Whether SQLite finds the file at the path sound (`pragma integrity_check`), read by a connection of its
    // own that takes no lock and trusts no journal: it looks at the bytes as they are.
    bool fileIsSound() const;
    // The file opened read-only as immutable: SQLite neither locks it nor looks at a journal beside it
    // (which it could not roll back read-only), so the file alone is judged and nothing of it changes. The
    // caller closes the handle (sqlite3_close_v2) whatever `rc` says.
    static sqlite3* openImmutable(const std::string& path, int* rc);
    // How many prepared statements are kept (for tests of the cache).
    std::size_t cachedStatementCount() const { return statements_.size(); }

private:
    friend class SQLiteRepeatedUpdate;
    friend class SQLiteDatabaseQueue;

    SQLiteDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    // The statement of `sql`, lent to the caller until SQLiteResultSet::release; nullptr (the error
    // recorded) when it cannot be prepared.
    std::shared_ptr<SQLiteCachedStatement> statementFor(const std::string& sql);
    bool stepUpdate(SQLiteCachedStatement& statement, const std::string& sql);
    void clearStatements();
    void recordError();
    // Before a statement steps: false (the refusal recorded) when it would begin a transaction of its own on
    // a file the watch finds changed.
    bool mayStep();
    // After a statement stepped: the watch hears of a commit it made.
    void afterStep();
    static int beforeCommit(void* self);
    int spillCount() const;
    // What the file layer notes of the main file's commits; nullptr for a database in memory.
    SQLiteCommitRecord* commitRecord() const;

    sqlite3* db_;
    std::string path_;
    std::unordered_map<std::string, std::shared_ptr<SQLiteCachedStatement>> statements_;
    bool hadError_ = false;
    bool inTransaction_ = false;
    std::string lastError_;
    SQLiteFileWatch* watch_ = nullptr;
    bool committing_ = false;      // the watch let a commit go ahead; it is told once it went through
    bool refusedByWatch_ = false;  // the last commit was turned back by the watch
    bool metDamagedFile_ = false;
    int spillsNoted_ = 0;  // SQLite's count of pages written before their commit, at the last commit
    sqlite3_stmt* dataVersion_ = nullptr;  // "pragma data_version", kept while the connection is open
};
