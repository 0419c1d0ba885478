#include "SQLiteDatabaseQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "Log.h"
#include "NSFileManager.h"

namespace {
// The queues whose blocks the current thread is inside, innermost last.
thread_local std::vector<const SQLiteDatabaseQueue*> activeQueues;

struct ActiveScope {
    explicit ActiveScope(const SQLiteDatabaseQueue* queue) { activeQueues.push_back(queue); }
    ~ActiveScope() { activeQueues.pop_back(); }
};
}  // namespace

std::shared_ptr<SQLiteDatabaseQueue> SQLiteDatabaseQueue::databaseQueueWithPath(const std::string& path) {
    auto db = SQLiteDatabase::open(path);
    if (!db) return nullptr;
    return std::shared_ptr<SQLiteDatabaseQueue>(new SQLiteDatabaseQueue(path, std::move(db)));
}

std::shared_ptr<SQLiteDatabaseQueue> SQLiteDatabaseQueue::databaseQueueInMemory(const std::string& path) {
    auto db = SQLiteDatabase::openInMemory(path + " (in memory)");
    if (!db) return nullptr;
    return std::shared_ptr<SQLiteDatabaseQueue>(new SQLiteDatabaseQueue(path, std::move(db), true));
}

SQLiteDatabaseQueue::SQLiteDatabaseQueue(std::string path, std::unique_ptr<SQLiteDatabase> db, bool inMemory)
    : path_(std::move(path)), db_(std::move(db)), inMemory_(inMemory) {}

void SQLiteDatabaseQueue::setReplacedFileOpener(ReplacedFileOpener opener) {
    if (isCurrent()) {
        replacedFileOpener_ = std::move(opener);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    replacedFileOpener_ = std::move(opener);
}

SQLiteDatabaseQueue::~SQLiteDatabaseQueue() {
    if (pendingCount() == 0) return;
    // The last chance for writes refused earlier (the app's end, a sign-out).
    std::lock_guard<std::mutex> lock(mutex_);
    ActiveScope scope(this);
    followReplacedFile();
    if (!writePending(*db_))
        QLOG_ERROR("Database: " + std::to_string(pendingCount()) + " refused write(s) on " + path_ +
                   " given up as the file closes");
}

namespace {
bool hasMoved(SQLiteDatabase& db) {
    int moved = 0;
    return sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}
}  // namespace

void SQLiteDatabaseQueue::followReplacedFile() {
    if (inMemory_ || !hasMoved(*db_) || !NSFileManager::defaultManager().fileExistsAtPath(path_)) return;
    auto fresh = replacedFileOpener_ ? replacedFileOpener_(path_) : SQLiteDatabase::open(path_);
    if (!fresh) return;  // logged; the old connection stays
    QLOG_WARN("Database: " + path_ + " was replaced under its open connection; the new file is used");
    db_ = std::move(fresh);
}

bool SQLiteDatabaseQueue::fileWasRemoved() {
    auto check = [this] {
        return !inMemory_ && hasMoved(*db_) && !NSFileManager::defaultManager().fileExistsAtPath(path_);
    };
    if (isCurrent()) return check();
    std::lock_guard<std::mutex> lock(mutex_);
    return check();
}

void SQLiteDatabaseQueue::keepPending(const std::string& key, Write write) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    auto kept =
        std::find_if(pending_.begin(), pending_.end(), [&](const auto& entry) { return entry.first == key; });
    if (kept != pending_.end())
        kept->second = std::move(write);
    else
        pending_.emplace_back(key, std::move(write));
}

void SQLiteDatabaseQueue::dropPending(const std::string& key) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const auto& entry) { return entry.first == key; }),
                   pending_.end());
}

std::size_t SQLiteDatabaseQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return pending_.size();
}

bool SQLiteDatabaseQueue::writePending(SQLiteDatabase& db) {
    std::vector<std::pair<std::string, Write>> writes;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        writes.swap(pending_);
    }
    if (writes.empty()) return true;
    std::vector<std::pair<std::string, Write>> refused;
    for (auto& entry : writes) {
        if (db.beginTransaction() && entry.second(db) && db.commit()) continue;
        const std::string reason = db.lastErrorMessage();
        if (db.inTransaction()) db.rollback();
        // Still refused (the disk still full): said once when it was first refused, a warning now.
        QLOG_WARN("Database: the kept write " + entry.first + " on " + path_ +
                  " is refused again: " + reason);
        refused.push_back(std::move(entry));
    }
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // The refused ones go first, as they were kept before what came meanwhile; one kept meanwhile under
    // the same key is newer and replaces it.
    std::vector<std::pair<std::string, Write>> merged;
    for (auto& entry : refused) {
        const bool superseded = std::any_of(pending_.begin(), pending_.end(),
                                            [&](const auto& kept) { return kept.first == entry.first; });
        if (!superseded) merged.push_back(std::move(entry));
    }
    for (auto& entry : pending_) merged.push_back(std::move(entry));
    pending_.swap(merged);
    return pending_.empty();
}

bool SQLiteDatabaseQueue::isCurrent() const {
    return std::find(activeQueues.begin(), activeQueues.end(), this) != activeQueues.end();
}

bool SQLiteDatabaseQueue::inDatabase(const std::function<void(SQLiteDatabase&)>& block) {
    if (isCurrent()) {
        QLOG_ERROR("Database: nested use of the queue of " + path_ + " refused (it would wait for itself)");
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ActiveScope scope(this);
    followReplacedFile();
    block(*db_);
    return true;
}

bool SQLiteDatabaseQueue::inTransaction(const std::function<void(SQLiteDatabase&, bool&)>& block) {
    return transaction(true, block);
}

bool SQLiteDatabaseQueue::inDeferredTransaction(const std::function<void(SQLiteDatabase&, bool&)>& block) {
    return transaction(false, block);
}

bool SQLiteDatabaseQueue::transaction(bool exclusive,
                                      const std::function<void(SQLiteDatabase&, bool&)>& block) {
    bool begun = false;
    const bool ran = inDatabase([&](SQLiteDatabase& db) {
        begun = exclusive ? db.beginTransaction() : db.beginDeferredTransaction();
        if (!begun) return;
        bool shouldRollback = false;
        block(db, shouldRollback);
        if (shouldRollback || !db.commit()) db.rollback();
    });
    return ran && begun;
}
