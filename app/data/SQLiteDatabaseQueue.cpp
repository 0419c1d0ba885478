#include "SQLiteDatabaseQueue.h"

#include <algorithm>
#include <vector>

#include "Log.h"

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

SQLiteDatabaseQueue::SQLiteDatabaseQueue(std::string path, std::unique_ptr<SQLiteDatabase> db)
    : path_(std::move(path)), db_(std::move(db)) {}

SQLiteDatabaseQueue::~SQLiteDatabaseQueue() = default;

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
