#include "SQLiteDatabase.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "Log.h"
#include "NSFileManager.h"

// The files of a connection opened by `open` go through a thin layer over SQLite's own file layer, which
// notes, while asked to (a commit of the connection), what is written into the main file: after a commit that
// another process may have met, the file is judged by whether it still holds those bytes.
struct SQLiteCommitRecord {
    bool recording = false;
    // Offset: length and digest of the bytes written there last.
    std::map<sqlite3_int64, std::pair<int, std::uint64_t>> writes;
    std::optional<sqlite3_int64> size;  // the length the header written says the file has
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

std::uint64_t digestOf(const void* bytes, int length) {
    // FNV-1a: tells a page written from another one, which is all that is asked of it here.
    std::uint64_t digest = 14695981039346656037ull;
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length; ++i) digest = (digest ^ at[i]) * 1099511628211ull;
    return digest;
}

// The file as SQLite holds it: this layer's part, then the file of the layer below.
struct RecordedFile {
    sqlite3_file base;
    SQLiteCommitRecord* record;  // the main database file's; nullptr for its journal and others
    sqlite3_file* below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(RecordedFile) % 8 == 0, "the file below starts aligned");

RecordedFile* recorded(sqlite3_file* file) {
    return reinterpret_cast<RecordedFile*>(file);
}
sqlite3_file* below(sqlite3_file* file) {
    return recorded(file)->below();
}

int recordedClose(sqlite3_file* file) {
    const int rc = below(file)->pMethods->xClose(below(file));
    delete recorded(file)->record;
    return rc;
}
int recordedRead(sqlite3_file* file, void* bytes, int amount, sqlite3_int64 offset) {
    return below(file)->pMethods->xRead(below(file), bytes, amount, offset);
}
int recordedWrite(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
    SQLiteCommitRecord* record = recorded(file)->record;
    if (record && record->recording) {
        record->writes[offset] = {amount, digestOf(bytes, amount)};
        // The header's page count (offset 28) and page size (16; 1 stands for 65536).
        if (offset == 0 && amount >= 100) {
            const auto* header = static_cast<const unsigned char*>(bytes);
            const unsigned pageSize = header[16] << 8 | header[17];
            const sqlite3_int64 pages = static_cast<sqlite3_int64>(header[28]) << 24 | header[29] << 16 |
                                        header[30] << 8 | header[31];
            record->size = (pageSize == 1 ? 65536 : pageSize) * pages;
        }
    }
    return below(file)->pMethods->xWrite(below(file), bytes, amount, offset);
}
int recordedTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return below(file)->pMethods->xTruncate(below(file), size);
}
int recordedSync(sqlite3_file* file, int flags) {
    return below(file)->pMethods->xSync(below(file), flags);
}
int recordedFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return below(file)->pMethods->xFileSize(below(file), size);
}
int recordedLock(sqlite3_file* file, int level) {
    return below(file)->pMethods->xLock(below(file), level);
}
int recordedUnlock(sqlite3_file* file, int level) {
    return below(file)->pMethods->xUnlock(below(file), level);
}
int recordedCheckReservedLock(sqlite3_file* file, int* out) {
    return below(file)->pMethods->xCheckReservedLock(below(file), out);
}
int recordedFileControl(sqlite3_file* file, int op, void* argument) {
    return below(file)->pMethods->xFileControl(below(file), op, argument);
}
int recordedSectorSize(sqlite3_file* file) {
    return below(file)->pMethods->xSectorSize(below(file));
}
int recordedDeviceCharacteristics(sqlite3_file* file) {
    return below(file)->pMethods->xDeviceCharacteristics(below(file));
}
int recordedShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** at) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmMap(below(file), region, size, extend, at) : SQLITE_IOERR;
}
int recordedShmLock(sqlite3_file* file, int offset, int n, int flags) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmLock(below(file), offset, n, flags) : SQLITE_IOERR;
}
void recordedShmBarrier(sqlite3_file* file) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    if (methods->iVersion >= 2) methods->xShmBarrier(below(file));
}
int recordedShmUnmap(sqlite3_file* file, int deleteFlag) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmUnmap(below(file), deleteFlag) : SQLITE_OK;
}
int recordedFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** at) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    if (methods->iVersion >= 3) return methods->xFetch(below(file), offset, amount, at);
    *at = nullptr;
    return SQLITE_OK;
}
int recordedUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* at) {
    const sqlite3_io_methods* methods = below(file)->pMethods;
    return methods->iVersion >= 3 ? methods->xUnfetch(below(file), offset, at) : SQLITE_OK;
}

const sqlite3_io_methods recordedMethods = {
    3,
    recordedClose,
    recordedRead,
    recordedWrite,
    recordedTruncate,
    recordedSync,
    recordedFileSize,
    recordedLock,
    recordedUnlock,
    recordedCheckReservedLock,
    recordedFileControl,
    recordedSectorSize,
    recordedDeviceCharacteristics,
    recordedShmMap,
    recordedShmLock,
    recordedShmBarrier,
    recordedShmUnmap,
    recordedFetch,
    recordedUnfetch,
};

int recordedOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* lower = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* own = recorded(file);
    own->record = nullptr;
    const int rc = lower->xOpen(lower, name, own->below(), flags, outFlags);
    // Closed by SQLite only when its methods are set.
    if (rc != SQLITE_OK || !own->below()->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    if (flags & SQLITE_OPEN_MAIN_DB) own->record = new SQLiteCommitRecord;
    file->pMethods = &recordedMethods;
    return rc;
}

// The main file of the connection as the recording layer holds it; nullptr when the layer is not under it.
RecordedFile* recordedMainFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        file->pMethods != &recordedMethods)
        return nullptr;
    return recorded(file);
}

// The layer, registered with SQLite once for the process (SQLite keeps its file layers by name); it holds
// no state of its own beyond the layer below it.
const char* recordedFileLayer() {
    static const char* const name = [] {
        static sqlite3_vfs layer;
        sqlite3_vfs* lower = sqlite3_vfs_find(nullptr);
        layer = *lower;
        layer.szOsFile = static_cast<int>(sizeof(RecordedFile)) + lower->szOsFile;
        layer.zName = "quillon-recorded";
        layer.pAppData = lower;
        layer.xOpen = recordedOpen;
        layer.pNext = nullptr;
        return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? layer.zName : nullptr;
    }();
    return name;
}

}  // namespace

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::open(const std::string& path) {
    // The file holds an account's records.
    NSFileManager::defaultManager().makeOwnerOnly(path);
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        recordedFileLayer());
    if (rc != SQLITE_OK) {
        QLOG_ERROR("Database: cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Another connection's lock is waited for from the first read on: a file met while another writes it
    // (another copy of the app, the SQLite shell) is no unusable one.
    sqlite3_busy_timeout(db, 5000);
    // Opening does not read the file; a first read tells whether it is a database at all.
    char* message = nullptr;
    if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, &message) != SQLITE_OK) {
        QLOG_ERROR("Database: " + path +
                   " is not a usable database: " + (message ? message : "unknown error"));
        sqlite3_free(message);
        sqlite3_close_v2(db);
        return nullptr;
    }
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
    sqlite3_finalize(dataVersion_);
    sqlite3_close_v2(db_);
}

void SQLiteDatabase::setFileWatch(SQLiteFileWatch* watch) {
    watch_ = watch;
    committing_ = false;
    spillsNoted_ = spillCount();
    sqlite3_commit_hook(db_, watch ? &SQLiteDatabase::beforeCommit : nullptr, watch ? this : nullptr);
}

// SQLite asks before each commit of the connection (an explicit one, or a statement's own); non-zero turns it
// into a rollback.
int SQLiteDatabase::beforeCommit(void* self) {
    auto* db = static_cast<SQLiteDatabase*>(self);
    // A transaction whose pages did not fit the cache wrote some into the file already (the stamp moved
    // with them): it is judged by its start alone.
    const int spills = db->spillCount();
    const bool wroteBefore = spills != std::exchange(db->spillsNoted_, spills);
    if (!db->watch_ || db->watch_->commitMayGo(wroteBefore)) {
        db->committing_ = db->watch_ != nullptr;
        if (SQLiteCommitRecord* record = db->commitRecord(); record && db->committing_) {
            record->writes.clear();
            record->size.reset();
            record->recording = true;
        }
        return 0;
    }
    db->refusedByWatch_ = true;
    return 1;
}

bool SQLiteDatabase::mayStep() {
    // Inside a transaction the commit is what is judged; a statement alone begins and commits its own.
    if (!watch_ || !sqlite3_get_autocommit(db_) || watch_->fileIsOwn()) return true;
    hadError_ = true;
    lastError_ = changedByAnotherWriter;
    return false;
}

int SQLiteDatabase::spillCount() const {
    int current = 0, highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_SPILL, &current, &highest, 0);
    return current;
}

void SQLiteDatabase::afterStep() {
    if (!committing_) return;
    committing_ = false;
    if (SQLiteCommitRecord* record = commitRecord()) record->recording = false;
    if (watch_) watch_->ownCommit();
}

SQLiteCommitRecord* SQLiteDatabase::commitRecord() const {
    RecordedFile* file = recordedMainFile(db_);
    return file ? file->record : nullptr;
}

SQLiteDatabase::CommitInFile SQLiteDatabase::lastCommitInFile() {
    CommitInFile found;
    RecordedFile* file = recordedMainFile(db_);
    if (!file || !file->record) return found;
    const SQLiteCommitRecord& record = *file->record;
    sqlite3_file* lower = file->below();
    std::string bytes;
    for (const auto& [offset, written] : record.writes) {
        ++found.written;
        bytes.resize(static_cast<std::size_t>(written.first));
        if (lower->pMethods->xRead(lower, bytes.data(), written.first, offset) == SQLITE_OK &&
            digestOf(bytes.data(), written.first) == written.second)
            ++found.found;
    }
    sqlite3_int64 size = 0;
    if (record.size)
        found.sizeAsWritten = lower->pMethods->xFileSize(lower, &size) == SQLITE_OK && size == *record.size;
    return found;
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

bool SQLiteDatabase::fileIsSound() const {
    int rc = SQLITE_OK;
    sqlite3* check = openImmutable(path_, &rc);
    bool sound = false;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(check, "pragma integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            sound = answer && std::string(answer) == "ok";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(check);
    return sound;
}

std::optional<long long> SQLiteDatabase::otherWritersVersion() {
    if (!dataVersion_ &&
        sqlite3_prepare_v2(db_, "pragma data_version", -1, &dataVersion_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(dataVersion_);
        dataVersion_ = nullptr;
        return std::nullopt;
    }
    std::optional<long long> version;
    const int rc = sqlite3_step(dataVersion_);
    if (rc == SQLITE_ROW) {
        version = sqlite3_column_int64(dataVersion_, 0);
    } else {
        const int primary = sqlite3_errcode(db_) & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) metDamagedFile_ = true;
    }
    sqlite3_reset(dataVersion_);
    return version;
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
    lastError_ = std::exchange(refusedByWatch_, false) ? changedByAnotherWriter : sqlite3_errmsg(db_);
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
    if (!mayStep()) {
        SQLiteResultSet::release(statement);
        return false;
    }
    int rc = sqlite3_step(statement.statement);
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement.statement);  // e.g. a pragma that answers a row
    const bool ok = rc == SQLITE_DONE;
    if (!ok) recordError();
    afterStep();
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
    if (!mayStep()) {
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
    // Pages a large transaction wrote into the file before are put back: the file is as this connection
    // left it.
    const int spills = spillCount();
    const bool wroteBefore = spills != std::exchange(spillsNoted_, spills);
    if (ok && watch_ && wroteBefore) watch_->ownCommit();
    return ok;
}
