#include "SQLiteDatabase.h"

#include <sqlite3.h>

#include <cctype>
#include <string>
#include <utility>

#include "Log.h"
#include "NSFileManager.h"

// The files of a connection opened by `open` go through a thin layer over SQLite's own file layer, which
// asks the queue's guard around each read and write of the main file: bytes another program wrote are never
// taken as the connection's, and nothing more is written into a file that holds them.
struct SQLiteGuardedFile {
    SQLiteFileGuard* guard = nullptr;
    bool refused = false;  // nothing more is read or written through this connection
};

namespace {

// `borrowed`: the value outlives the statement's use (an update, stepped before the call returns), so
// its text is bound without a copy.
void bindValue(sqlite3_stmt* statement, int index, const Value& value, bool borrowed) {
    const auto keep = borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT;
    switch (value.type()) {
        case Value::Type::Null:
            sqlite3_bind_null(statement, index);
            break;
        case Value::Type::Bool:
            sqlite3_bind_int(statement, index, value.boolValue() ? 1 : 0);
            break;
        case Value::Type::Integer:
            sqlite3_bind_int64(statement, index, value.longLongValue());
            break;
        case Value::Type::Real:
            sqlite3_bind_double(statement, index, value.doubleValue());
            break;
        case Value::Type::Text: {
            const std::string& text = value.string();
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), keep);
            break;
        }
        case Value::Type::Data: {
            const Bytes& bytes = value.bytes();
            sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), keep);
            break;
        }
        case Value::Type::Array:
        case Value::Type::Dictionary: {
            // Collections are kept as JSON text, so that they read back as the same value.
            const std::string text = value.toJSON();
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

// Binds positional values; false when their number does not fit the statement.
bool bindArguments(sqlite3_stmt* statement, const ValueArray& arguments, bool borrowed) {
    const int count = sqlite3_bind_parameter_count(statement);
    if (static_cast<std::size_t>(count) != arguments.size()) return false;
    for (int i = 0; i < count; ++i)
        bindValue(statement, i + 1, arguments[static_cast<std::size_t>(i)], borrowed);
    return true;
}

// Binds ":key" parameters from the dictionary; a key that is missing binds null.
void bindParameters(sqlite3_stmt* statement, const ValueDictionary& parameters) {
    const int count = sqlite3_bind_parameter_count(statement);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(statement, i);
        if (!name || !*name) {
            sqlite3_bind_null(statement, i);
            continue;
        }
        auto found = parameters.find(name + 1);  // skip the ':'
        if (found == parameters.end()) {
            sqlite3_bind_null(statement, i);
        } else {
            bindValue(statement, i, found->second, true);
        }
    }
}

// The file as SQLite holds it: this layer's part, then the file of the layer below.
struct LayerFile {
    sqlite3_file base;
    SQLiteGuardedFile* guarded;  // the main database file's; nullptr for its journal and others
    sqlite3_file* below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(LayerFile) % 8 == 0, "the file below starts aligned");

LayerFile* layerFile(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file);
}
sqlite3_file* below(sqlite3_file* file) {
    return layerFile(file)->below();
}

int layerClose(sqlite3_file* file) {
    const int rc = below(file)->pMethods->xClose(below(file));
    delete layerFile(file)->guarded;
    return rc;
}
int layerRead(sqlite3_file* file, void* bytes, int amount, sqlite3_int64 offset) {
    SQLiteGuardedFile* guarded = layerFile(file)->guarded;
    if (guarded && guarded->refused) return SQLITE_IOERR_READ;
    const int rc = below(file)->pMethods->xRead(below(file), bytes, amount, offset);
    // Read first and judged after: bytes another program wrote before the read ended are not used.
    if (guarded && guarded->guard && !guarded->guard->afterRead()) {
        guarded->refused = true;
        return SQLITE_IOERR_READ;
    }
    return rc;
}
// Runs one write (or cut) of the main file between the guard's looks.
template <class Write>
int guardedWrite(sqlite3_file* file, int refusal, Write write) {
    SQLiteGuardedFile* guarded = layerFile(file)->guarded;
    if (!guarded) return write();
    if (guarded->refused) return refusal;
    if (guarded->guard && !guarded->guard->beforeWrite()) {
        guarded->refused = true;
        return refusal;
    }
    const int rc = write();
    if (guarded->guard) guarded->guard->afterWrite();
    return rc;
}
int layerWrite(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
    return guardedWrite(file, SQLITE_IOERR_WRITE,
                        [&] { return below(file)->pMethods->xWrite(below(file), bytes, amount, offset); });
}
int layerTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return guardedWrite(file, SQLITE_IOERR_TRUNCATE,
                        [&] { return below(file)->pMethods->xTruncate(below(file), size); });
}
int layerSync(sqlite3_file* file, int flags) {
    return below(file)->pMethods->xSync(below(file), flags);
}
int layerFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return below(file)->pMethods->xFileSize(below(file), size);
}
int layerLock(sqlite3_file* file, int level) {
    return below(file)->pMethods->xLock(below(file), level);
}
int layerUnlock(sqlite3_file* file, int level) {
    return below(file)->pMethods->xUnlock(below(file), level);
}
int layerCheckReservedLock(sqlite3_file* file, int* out) {
    return below(file)->pMethods->xCheckReservedLock(below(file), out);
}
int layerFileControl(sqlite3_file* file, int op, void* argument) {
    return below(file)->pMethods->xFileControl(below(file), op, argument);
}
int layerSectorSize(sqlite3_file* file) {
    return below(file)->pMethods->xSectorSize(below(file));
}
int layerDeviceCharacteristics(sqlite3_file* file) {
    return below(file)->pMethods->xDeviceCharacteristics(below(file));
}
int layerShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** at) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmMap(below(file), region, size, extend, at) : SQLITE_IOERR;
}
int layerShmLock(sqlite3_file* file, int offset, int n, int flags) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmLock(below(file), offset, n, flags) : SQLITE_IOERR;
}
void layerShmBarrier(sqlite3_file* file) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    if (methods->iVersion >= 2) methods->xShmBarrier(below(file));
}
int layerShmUnmap(sqlite3_file* file, int deleteFlag) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmUnmap(below(file), deleteFlag) : SQLITE_OK;
}
int layerFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** at) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    if (methods->iVersion >= 3) return methods->xFetch(below(file), offset, amount, at);
    *at = nullptr;
    return SQLITE_OK;
}
int layerUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* at) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    return methods->iVersion >= 3 ? methods->xUnfetch(below(file), offset, at) : SQLITE_OK;
}

const sqlite3_io_methods layerMethods = {
    3,
    layerClose,
    layerRead,
    layerWrite,
    layerTruncate,
    layerSync,
    layerFileSize,
    layerLock,
    layerUnlock,
    layerCheckReservedLock,
    layerFileControl,
    layerSectorSize,
    layerDeviceCharacteristics,
    layerShmMap,
    layerShmLock,
    layerShmBarrier,
    layerShmUnmap,
    layerFetch,
    layerUnfetch,
};

int layerOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* lower = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* own = layerFile(file);
    own->guarded = nullptr;
    const int rc = lower->xOpen(lower, name, own->below(), flags, outFlags);
    // Closed by SQLite only when its methods are set.
    if (rc != SQLITE_OK || !own->below()->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    if (flags & SQLITE_OPEN_MAIN_DB) own->guarded = new SQLiteGuardedFile;
    file->pMethods = &layerMethods;
    return rc;
}

// The main file of the connection as the guarded layer holds it; nullptr when the layer is not under it.
LayerFile* layerMainFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        file->pMethods != &layerMethods)
        return nullptr;
    return layerFile(file);
}

// The layer, registered with SQLite once for the process (SQLite keeps its file layers by name); it holds
// no state of its own beyond the layer below it.
const char* guardedFileLayer() {
    static const char* const name = [] {
        static sqlite3_vfs layer;
        sqlite3_vfs* lower = sqlite3_vfs_find(nullptr);
        layer = *lower;
        layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + lower->szOsFile;
        layer.zName = "quillon-guarded";
        layer.pAppData = lower;
        layer.xOpen = layerOpen;
        layer.pNext = nullptr;
        return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? layer.zName : nullptr;
    }();
    return name;
}

// Whether the database has no page yet (a file just made, or emptied).
bool isEmpty(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    bool empty = false;
    if (sqlite3_prepare_v2(db, "pragma page_count", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        empty = sqlite3_column_int64(statement, 0) == 0;
    sqlite3_finalize(statement);
    return empty;
}

}  // namespace

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::open(const std::string& path, double lockWait,
                                                     bool* lockedByAnother) {
    if (lockedByAnother) *lockedByAnother = false;
    // The file holds an account's records.
    NSFileManager::defaultManager().makeOwnerOnly(path);
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        guardedFileLayer());
    if (rc != SQLITE_OK) {
        QLOG_ERROR("Database: cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // The lock is taken once and held: the first read keeps the shared lock, an empty write transaction
    // raises it to the exclusive one (a file that cannot be written keeps the shared one, which still
    // keeps every writer out). Another program's lock is waited for only here.
    sqlite3_busy_timeout(db, static_cast<int>(lockWait * 1000));
    char* message = nullptr;
    int step = sqlite3_exec(db, "pragma locking_mode=exclusive", nullptr, nullptr, &message);
    // Opening does not read the file; a first read tells whether it is a database at all.
    if (step == SQLITE_OK)
        step = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, &message);
    // A new, empty file gets its lock with its first write, which makes its first page: an empty
    // transaction would make it first, a transaction of its own.
    if (step == SQLITE_OK && !isEmpty(db))
        step = sqlite3_exec(db, "begin exclusive; commit", nullptr, nullptr, &message);
    if (step != SQLITE_OK) {
        const bool locked = (step & 0xff) == SQLITE_BUSY || (step & 0xff) == SQLITE_LOCKED;
        if (lockedByAnother) *lockedByAnother = locked;
        const std::string reason = message ? message : sqlite3_errstr(step);
        if (locked)
            QLOG_WARN("Database: " + path + " is held by another program (" + reason + ")");
        else
            QLOG_ERROR("Database: " + path + " is not a usable database: " + reason);
        sqlite3_free(message);
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Held from now on: nothing waits for another's lock any more.
    sqlite3_busy_timeout(db, 0);
    return std::unique_ptr<SQLiteDatabase>(new SQLiteDatabase(db, path));
}

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::openInMemory(const std::string& name) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QLOG_ERROR("Database: cannot make a database in memory for " + name + ": " + sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return nullptr;
    }
    return std::unique_ptr<SQLiteDatabase>(new SQLiteDatabase(db, name));
}

SQLiteDatabase::~SQLiteDatabase() {
    clearStatements();
    // A file another program wrote gets nothing of this connection as it closes (no rollback played into it).
    if (SQLiteGuardedFile* guarded = guardedFile()) guarded->guard = nullptr;
    sqlite3_close_v2(db_);
}

void SQLiteDatabase::setFileGuard(SQLiteFileGuard* guard) {
    guard_ = guard;
    if (SQLiteGuardedFile* guarded = guardedFile()) guarded->guard = guard;
    sqlite3_commit_hook(db_, guard ? &SQLiteDatabase::beforeCommit : nullptr, guard ? this : nullptr);
}

void SQLiteDatabase::refuseFile() {
    if (SQLiteGuardedFile* guarded = guardedFile()) guarded->refused = true;
}

// SQLite asks before each commit of the connection (an explicit one, or a statement's own); non-zero turns it
// into a rollback.
int SQLiteDatabase::beforeCommit(void* self) {
    auto* db = static_cast<SQLiteDatabase*>(self);
    db->refusedBy_ = db->guard_ ? db->guard_->refusalToWrite() : nullptr;
    return db->refusedBy_ ? 1 : 0;
}

bool SQLiteDatabase::mayStep(sqlite3_stmt* statement) {
    // Inside a transaction the commit is what is judged; a statement alone that writes begins and commits
    // its own.
    if (!guard_ || !sqlite3_get_autocommit(db_) || sqlite3_stmt_readonly(statement)) return true;
    const char* refusal = guard_->refusalToWrite();
    if (!refusal) return true;
    hadError_ = true;
    lastError_ = refusal;
    return false;
}

SQLiteGuardedFile* SQLiteDatabase::guardedFile() const {
    LayerFile* file = layerMainFile(db_);
    return file ? file->guarded : nullptr;
}

sqlite3* SQLiteDatabase::openImmutable(const std::string& path, int* rc) {
    // SQLite's name for the file as a URI: the characters that end or escape a path there are escaped.
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    *rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    return db;
}

void SQLiteDatabase::clearStatements() {
    // A statement lent out is finalized by its holder when it gives it back.
    for (auto& [sql, cached] : statements_) {
        cached->retired = true;
        if (!cached->inUse) SQLiteResultSet::release(*cached);
    }
    statements_.clear();
}

std::shared_ptr<SQLiteCachedStatement> SQLiteDatabase::statementFor(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end() && !found->second->inUse) {
        found->second->inUse = true;
        return found->second;
    }
    auto cached = std::make_shared<SQLiteCachedStatement>();
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &cached->statement, nullptr) !=
            SQLITE_OK ||
        !cached->statement) {
        recordError();
        sqlite3_finalize(cached->statement);
        return nullptr;
    }
    cached->inUse = true;
    if (found != statements_.end()) {
        cached->retired = true;  // the cached one is busy: this one is used once
        return cached;
    }
    // Raw SQL from callers can vary without end; keep the cache bounded.
    if (statements_.size() >= 256) clearStatements();
    statements_.emplace(sql, cached);
    return cached;
}

void SQLiteDatabase::recordError() {
    hadError_ = true;
    const int primary = sqlite3_errcode(db_) & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) metDamagedFile_ = true;
    // A guarded read or write refused shows as an I/O error: the refusal says what happened.
    const SQLiteGuardedFile* guarded = guardedFile();
    if (const char* refusal = std::exchange(refusedBy_, nullptr))
        lastError_ = refusal;
    else if (guarded && guarded->refused)
        lastError_ = changedByAnotherWriter;
    else
        lastError_ = sqlite3_errmsg(db_);
}

namespace {

// Whether a statement's text changes the schema, after which the kept statements are given up.
bool changesSchema(const std::string& sql) {
    std::size_t at = sql.find_first_not_of(" \t\r\n(");
    if (at == std::string::npos) return false;
    auto startsWith = [&](const char* word) {
        const std::size_t size = std::char_traits<char>::length(word);
        if (sql.size() - at < size) return false;
        for (std::size_t i = 0; i < size; ++i)
            if (std::tolower(static_cast<unsigned char>(sql[at + i])) != word[i]) return false;
        return true;
    };
    return startsWith("create") || startsWith("alter") || startsWith("drop");
}

}  // namespace

bool SQLiteDatabase::stepUpdate(SQLiteCachedStatement& statement, const std::string& sql) {
    if (!mayStep(statement.statement)) {
        SQLiteResultSet::release(statement);
        return false;
    }
    int rc = sqlite3_step(statement.statement);
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement.statement);  // e.g. a pragma that answers a row
    const bool ok = rc == SQLITE_DONE;
    if (!ok) recordError();
    SQLiteResultSet::release(statement);
    if (ok && changesSchema(sql)) clearStatements();
    return ok;
}

bool SQLiteDatabase::executeUpdate(const std::string& sql, const ValueArray& arguments) {
    hadError_ = false;
    auto statement = statementFor(sql);
    if (!statement) return false;
    if (!bindArguments(statement->statement, arguments, true)) {
        SQLiteResultSet::release(*statement);
        hadError_ = true;
        lastError_ = "wrong number of arguments for: " + sql;
        return false;
    }
    return stepUpdate(*statement, sql);
}

bool SQLiteDatabase::executeUpdate(const std::string& sql, const ValueDictionary& parameters) {
    hadError_ = false;
    auto statement = statementFor(sql);
    if (!statement) return false;
    bindParameters(statement->statement, parameters);
    return stepUpdate(*statement, sql);
}

std::unique_ptr<SQLiteResultSet> SQLiteDatabase::executeQuery(const std::string& sql,
                                                              const ValueArray& arguments) {
    hadError_ = false;
    auto statement = statementFor(sql);
    if (!statement) return nullptr;
    // The arguments may be gone before the rows are read: their texts are copied.
    if (!bindArguments(statement->statement, arguments, false)) {
        SQLiteResultSet::release(*statement);
        hadError_ = true;
        lastError_ = "wrong number of arguments for: " + sql;
        return nullptr;
    }
    if (!mayStep(statement->statement)) {
        SQLiteResultSet::release(*statement);
        return nullptr;
    }
    return std::make_unique<SQLiteResultSet>(std::move(statement));
}

long long SQLiteDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

bool SQLiteDatabase::beginTransaction() {
    inTransaction_ = executeUpdate("begin exclusive transaction");
    return inTransaction_;
}

bool SQLiteDatabase::beginDeferredTransaction() {
    inTransaction_ = executeUpdate("begin deferred transaction");
    return inTransaction_;
}

bool SQLiteDatabase::commit() {
    const bool ok = executeUpdate("commit transaction");
    if (ok) inTransaction_ = false;
    return ok;
}

bool SQLiteDatabase::rollback() {
    const bool ok = executeUpdate("rollback transaction");
    if (ok || sqlite3_get_autocommit(db_)) inTransaction_ = false;
    return ok;
}
