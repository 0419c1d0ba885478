/*
 * Runs SQL with bound parameters on one SQLite connection and hands rows back as maps from column
 * name to value. query and execute both take a compiled statement from the cache in prepare, bind
 * to it and step it to its end, while a Statement resets it on the way out. SQL errors are thrown
 * as runtime_error, whereas open returns false and leaves its reason in lastError_. mutex_ guards
 * the connection, the cache and that reason; methods holding it call others that lock it again, so
 * it must allow repeated locking by one thread.
 */
#include "DemoDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// A cached prepared statement in use: reset, its bindings cleared, on every way out.
struct Statement {
    // Borrowed from the cache, which finalizes it; the destructor only makes it ready for its next
    // use. Without the reset, a statement left halfway by an exception would keep its read of the
    // database open.
    sqlite3_stmt* stmt = nullptr;
    ~Statement() {
        if (!stmt) return;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "database not open"));
}

// SQLite counts parameters from 1. A value too many is an error and throws, while a placeholder
// without a value reads as NULL, since earlier bindings were cleared. SQLITE_TRANSIENT has SQLite
// copy the text, so the statement never points into params.
void bind(sqlite3* db, const std::vector<DemoDatabase::Value>& params, Statement& statement) {
    int index = 1;
    for (const auto& value : params) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            rc = sqlite3_bind_null(statement.stmt, index);
        } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement.stmt, index, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(statement.stmt, index, *d);
        } else {
            const auto& s = std::get<std::string>(value);
            rc = sqlite3_bind_text(statement.stmt, index, s.data(), static_cast<int>(s.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) fail(db, "bind");
        ++index;
    }
}

// Statements kept at most; past that the cache starts over (texts made with a varying number of
// placeholders would otherwise pile up).
constexpr std::size_t maxCachedStatements = 256;

}  // namespace

DemoDatabase::~DemoDatabase() {
    close();
}

// Call with mutex_ held. The returned pointer stays valid only until the cache is emptied, so it
// must not be kept past the current query or execute. One statement per text: anything after the
// first is not compiled, and scripts belong in executeScript.
sqlite3_stmt* DemoDatabase::prepare(const std::string& sql) {
    if (!handle_) fail(handle_, "prepare");
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    // Finalizes every cached statement, which works because none is in use at this point: query
    // and execute prepare just once, before stepping, under the lock.
    if (statements_.size() >= maxCachedStatements) finalizeStatements();
    sqlite3_stmt* compiled = nullptr;
    if (sqlite3_prepare_v3(handle_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &compiled, nullptr) != SQLITE_OK) {
        sqlite3_finalize(compiled);
        fail(handle_, "prepare \"" + sql + "\"");
    }
    statements_.emplace(sql, compiled);
    return compiled;
}

void DemoDatabase::finalizeStatements() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
}

bool DemoDatabase::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (handle_) close();
    // Sessions, codes and reset tokens live here: the file is the owner's only, made so before SQLite
    // writes a byte (its journals take the file's mode), and tightened if an older run left it open.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        // The reason is read before the close below, which could change errno.
        lastError_ = std::string("cannot open: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    // The descriptor above is closed by now for a reason: closing it later would drop the record
    // locks SQLite holds on the same file for this process.
    if (sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the message and has to be
        // closed. The message is copied first because it belongs to the handle.
        lastError_ = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
        sqlite3_close(handle_);
        handle_ = nullptr;
        return false;
    }
    // A lock held by another connection is waited for up to 2000 ms before a statement fails as
    // busy.
    sqlite3_busy_timeout(handle_, 2000);
    // SQLite leaves foreign keys unenforced by default and the setting belongs to the connection,
    // so it is made at each open. ON DELETE CASCADE in the schemas depends on it.
    sqlite3_exec(handle_, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
    // A write-ahead log synced at checkpoints, not at every statement: a stand-in service need not
    // wait for the disk at each stored message (the message server stores one per content message).
    sqlite3_exec(handle_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr,
                 nullptr);
    return true;
}

void DemoDatabase::close() {
    std::lock_guard lock(mutex_);
    // Must come first: sqlite3_close refuses to close a connection that still has unfinalized
    // statements.
    finalizeStatements();
    if (handle_) sqlite3_close(handle_);
    handle_ = nullptr;
}

std::string DemoDatabase::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::vector<DemoDatabase::Row> DemoDatabase::query(const std::string& sql, const std::vector<Value>& params) {
    std::lock_guard lock(mutex_);
    // Declared after the lock and so destroyed before it: the reset happens while other threads
    // are still kept out.
    Statement statement{prepare(sql)};
    bind(handle_, params, statement);
    std::vector<Row> rows;
    for (;;) {
        int rc = sqlite3_step(statement.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail(handle_, "step");
        Row row;
        int columns = sqlite3_column_count(statement.stmt);
        for (int c = 0; c < columns; ++c) {
            // Columns are keyed by name alone, so of two with the same name the later one wins. A
            // join that needs both has to rename one with AS.
            std::string name = sqlite3_column_name(statement.stmt, c);
            switch (sqlite3_column_type(statement.stmt, c)) {
                case SQLITE_INTEGER:
                    row[name] = std::int64_t{sqlite3_column_int64(statement.stmt, c)};
                    break;
                case SQLITE_FLOAT:
                    row[name] = sqlite3_column_double(statement.stmt, c);
                    break;
                case SQLITE_NULL:
                    row[name] = nullptr;
                    break;
                default: {
                    // Text and blobs both come here and are read by length, so zero bytes inside
                    // survive. SQLite returns a null pointer for an empty blob, hence the check.
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.stmt, c));
                    int size = sqlite3_column_bytes(statement.stmt, c);
                    row[name] = bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<DemoDatabase::Row> DemoDatabase::queryOne(const std::string& sql,
                                                        const std::vector<Value>& params) {
    // The whole result is fetched before the first row is taken, so a broad SELECT should carry
    // its own LIMIT.
    auto rows = query(sql, params);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::int64_t DemoDatabase::execute(const std::string& sql, const std::vector<Value>& params) {
    std::lock_guard lock(mutex_);
    Statement statement{prepare(sql)};
    bind(handle_, params, statement);
    int rc;
    // Rows are stepped over and dropped, so a statement that returns some still runs to its end.
    while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(handle_, "step");
    // Counts the rows of the latest INSERT, UPDATE or DELETE: 0 for an insert skipped by OR
    // IGNORE. After other statements, such as CREATE, it still shows an earlier count.
    return sqlite3_changes(handle_);
}

// Runs any number of statements, without parameters or the cache. When one fails, those before it
// stay in effect unless a transaction around them is rolled back.
void DemoDatabase::executeScript(const std::string& sql) {
    std::lock_guard lock(mutex_);
    char* message = nullptr;
    if (!handle_) fail(handle_, "exec");
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("exec: " + text);
    }
}

// The value belongs to the connection, so with several threads inserting, the insert and this call
// must share one transaction body to match.
std::int64_t DemoDatabase::lastInsertRowId() {
    std::lock_guard lock(mutex_);
    return handle_ ? sqlite3_last_insert_rowid(handle_) : 0;
}

// Holds the lock from BEGIN to COMMIT, so that no other thread's statement slips into the
// transaction; body should be short. IMMEDIATE claims the write lock at the start instead of at
// the first write. Transactions do not nest: an inner BEGIN throws, and the outer one rolls back.
void DemoDatabase::transaction(const std::function<void()>& body) {
    std::lock_guard lock(mutex_);
    executeScript("BEGIN IMMEDIATE;");
    try {
        body();
    } catch (...) {
        // Called directly because executeScript could throw here and replace the body's own
        // exception.
        sqlite3_exec(handle_, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
    executeScript("COMMIT;");
}

std::string DemoDatabase::text(const Row& row, const std::string& column) {
    auto it = row.find(column);
    if (it == row.end()) return {};
    const auto& value = it->second;
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        // to_string writes six decimals: 78.5 is "78.500000" and is cut to "78.5", while 64 is cut
        // to "64." and then loses its point. The point stops the cut, so 100 keeps its zeros.
        std::string s = std::to_string(*d);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    return {};
}

// Never throws: a missing column, NULL or text that does not start with a number gives 0.
// Fractions are cut toward zero, and text is read as far as its digits go, so "78.5" gives 78.
std::int64_t DemoDatabase::integer(const Row& row, const std::string& column) {
    auto it = row.find(column);
    if (it == row.end()) return 0;
    const auto& value = it->second;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return static_cast<std::int64_t>(*d);
    if (const auto* s = std::get_if<std::string>(&value)) {
        try {
            return std::stoll(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// A column the query did not select counts as null too, so a misspelt name goes unnoticed here.
bool DemoDatabase::isNull(const Row& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() || std::holds_alternative<std::nullptr_t>(it->second);
}
