#include "SQLiteDatabaseQueue.h"

#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::shared_ptr<SQLiteDatabaseQueue> SQLiteDatabaseQueue::databaseQueueInMemory(const std::string& path) {
    auto db = SQLiteDatabase::openInMemory(path + " (in memory)");
    if (!db) return nullptr;
    return std::shared_ptr<SQLiteDatabaseQueue>(new SQLiteDatabaseQueue(path, std::move(db), true));
}

SQLiteDatabaseQueue::SQLiteDatabaseQueue(std::string path, std::unique_ptr<SQLiteDatabase> db, bool inMemory)
    : path_(std::move(path)), inMemory_(inMemory) {
    if (inMemory_) {
        db_ = std::move(db);
        return;
    }
    take(std::move(db));
}

void SQLiteDatabaseQueue::take(std::unique_ptr<SQLiteDatabase> db) {
    if (db_) db_->setFileWatch(nullptr);
    anotherWriterClosedTheFile();
    db_ = std::move(db);
    db_->setFileWatch(this);
    onStandIn_ = false;
    changedByAnother_ = mixed_ = false;
    stamp_ = FileStamp::of(path_);
    otherWriters_ = db_->otherWritersVersion();
}

void SQLiteDatabaseQueue::setReplacedFileOpener(ReplacedFileOpener opener) {
    if (isCurrent()) {
        replacedFileOpener_ = std::move(opener);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    replacedFileOpener_ = std::move(opener);
}

SQLiteDatabaseQueue::~SQLiteDatabaseQueue() {
    // The last chance for writes refused earlier (the app's end, a sign-out).
    if (pendingCount() != 0 && !writePendingNow())
        QLOG_ERROR("Database: " + std::to_string(pendingCount()) + " refused write(s) on " + path_ +
                   " given up as the file closes");
    if (db_) db_->setFileWatch(nullptr);
    anotherWriterClosedTheFile();
}

bool SQLiteDatabaseQueue::writePendingNow() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const unsigned taken = filesTaken_;
        bool done = false;
        if (!inDatabase([&](SQLiteDatabase& db) { done = writePending(db); })) return false;
        // Refused by a file found changed or damaged: once more in the file taken in its place.
        if (done || filesTaken_ == taken) return done;
    }
    return pendingCount() == 0;
}

// Straight from the system, as SQLite looks at its files: the file manager answers no identity or change
// time.
SQLiteDatabaseQueue::FileStamp SQLiteDatabaseQueue::FileStamp::of(const std::string& path) {
    struct stat status {};
    FileStamp stamp;
    if (::stat(path.c_str(), &status) != 0) return stamp;
    auto nanoseconds = [](const timespec& at) { return at.tv_sec * 1000000000LL + at.tv_nsec; };
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = nanoseconds(status.st_mtim);
    // A writer can set the modification time back (a copy keeping its source's times); not this one.
    stamp.changed = nanoseconds(status.st_ctim);
    return stamp;
}

bool SQLiteDatabaseQueue::fileIsOwn() {
    if (changedByAnother_) return false;
    const FileStamp now = FileStamp::of(path_);
    // Removed, or another file in its place: the connection still reads its own file, and SQLite refuses
    // writes into it; the block after takes what stands there.
    if (now == stamp_ || !now.isSameFile(stamp_)) return true;
    changedByAnother_ = true;
    return false;
}

bool SQLiteDatabaseQueue::commitMayGo(bool wroteBefore) {
    // Watched before the stamp is looked at: a copy that ends after the look is heard of.
    watchWritersOfTheFile();
    if (wroteBefore || fileIsOwn()) return true;
    anotherWriterClosedTheFile();
    return false;
}

void SQLiteDatabaseQueue::ownCommit() {
    if (anotherWriterClosedTheFile()) changedByAnother_ = mixed_ = true;
    // Only the connection's own file: a replaced file's old connection writes nothing.
    const FileStamp now = FileStamp::of(path_);
    if (!changedByAnother_ && now.isSameFile(stamp_)) stamp_ = now;
}

// The connection itself keeps the file open through its commits; a copy (`cp`, `: >`, `dd`) opens it for
// writing and closes it. So does a reader of this process on a connection of its own, which at worst makes
// the file be opened anew.
void SQLiteDatabaseQueue::watchWritersOfTheFile() {
    anotherWriterClosedTheFile();
    writersWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (writersWatch_ >= 0 && ::inotify_add_watch(writersWatch_, path_.c_str(), IN_CLOSE_WRITE) < 0) {
        ::close(writersWatch_);
        writersWatch_ = -1;
    }
}

bool SQLiteDatabaseQueue::anotherWriterClosedTheFile() {
    if (writersWatch_ < 0) return false;
    alignas(inotify_event) char events[4096];
    bool closed = false;
    for (;;) {
        const ssize_t size = ::read(writersWatch_, events, sizeof events);
        if (size <= 0) break;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_CLOSE_WRITE) closed = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(writersWatch_);
    writersWatch_ = -1;
    return closed;
}

void SQLiteDatabaseQueue::followChangedFile(bool force) {
    if (inMemory_) return;
    const FileStamp now = FileStamp::of(path_);
    if (!force && now == stamp_ && !onStandIn_) return;
    // Removed, nothing in its place: the old connection stays, and refuses writes.
    if (!now.exists) return;
    const bool inPlace = onStandIn_ || now.isSameFile(stamp_);
    if (inPlace && !onStandIn_) {
        QLOG_WARN("Database: " + path_ + " was changed by another writer; the file is looked at again");
        // The old connection holds pages of what the file held, and reads the new content as its own: it
        // is let go before the file is looked at.
        if (auto standIn = SQLiteDatabase::openInMemory(path_ + " (changed by another writer)")) {
            db_->setFileWatch(nullptr);
            db_ = std::move(standIn);
            onStandIn_ = true;
        }
    } else if (!inPlace) {
        QLOG_WARN("Database: " + path_ +
                  " was replaced under its open connection; the file now there is used");
    }
    auto fresh = replacedFileOpener_ ? replacedFileOpener_(path_, mixed_) : SQLiteDatabase::open(path_);
    if (!fresh) {
        // Logged by the opener; tried again at the next block.
        if (onStandIn_)
            QLOG_ERROR(
                "Database: " + path_ +
                " was changed by another writer and cannot be taken; nothing is read or written there");
        return;
    }
    take(std::move(fresh));
    ++filesTaken_;
}

void SQLiteDatabaseQueue::lookAfterBlock() {
    if (inMemory_ || onStandIn_) return;
    // A commit seen through a query's rows.
    db_->afterStep();
    bool changed = changedByAnother_;
    const FileStamp now = FileStamp::of(path_);
    if (!(now == stamp_)) changed = true;
    // SQLite reads the file's header now: another writer's change moves it, even one the stamp misses.
    if (const std::optional<long long> otherWriters = db_->otherWritersVersion()) {
        if (otherWriters_ && *otherWriters != *otherWriters_) changed = true;
        otherWriters_ = otherWriters;
    }
    // A statement of the block, or the header read just now, found the file no database.
    if (db_->metDamagedFile()) changed = true;
    if (!changed) return;
    // Nothing stands at the path: as before each block, the old connection stays.
    if (!now.exists) return;
    followChangedFile(true);
}

bool SQLiteDatabaseQueue::fileWasRemoved() {
    auto check = [this] { return !inMemory_ && !FileStamp::of(path_).exists; };
    if (isCurrent()) return check();
    std::lock_guard<std::mutex> lock(mutex_);
    return check();
}

void SQLiteDatabaseQueue::keepPending(const std::string& key, Write write,
                                      std::shared_ptr<const ModelObject> record) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    auto kept =
        std::find_if(pending_.begin(), pending_.end(), [&](const auto& entry) { return entry.key == key; });
    if (kept != pending_.end())
        *kept = Kept{key, std::move(write), std::move(record)};
    else
        pending_.push_back(Kept{key, std::move(write), std::move(record)});
}

void SQLiteDatabaseQueue::dropPending(const std::string& key) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [&](const auto& entry) { return entry.key == key; }),
        pending_.end());
}

std::size_t SQLiteDatabaseQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return pending_.size();
}

std::vector<std::shared_ptr<const ModelObject>> SQLiteDatabaseQueue::pendingRecords() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    std::vector<std::shared_ptr<const ModelObject>> records;
    for (const auto& entry : pending_)
        if (entry.record) records.push_back(entry.record);
    return records;
}

bool SQLiteDatabaseQueue::writePending(SQLiteDatabase& db) {
    // An empty database standing in for a file not taken holds none of the tables: the writes wait for a
    // file.
    if (onStandIn_ && &db == db_.get()) return pendingCount() == 0;
    std::vector<Kept> writes;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        writes.swap(pending_);
    }
    if (writes.empty()) return true;
    std::vector<Kept> refused;
    for (auto& entry : writes) {
        if (db.beginTransaction() && entry.write(db) && db.commit()) continue;
        const std::string reason = db.lastErrorMessage();
        if (db.inTransaction()) db.rollback();
        // Still refused (the disk still full): said once when it was first refused, a warning now.
        QLOG_WARN("Database: the kept write " + entry.key + " on " + path_ + " is refused again: " + reason);
        refused.push_back(std::move(entry));
    }
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // The refused ones go first, as they were kept before what came meanwhile; one kept meanwhile under
    // the same key is newer and replaces it.
    std::vector<Kept> merged;
    for (auto& entry : refused) {
        const bool superseded = std::any_of(pending_.begin(), pending_.end(),
                                            [&](const auto& kept) { return kept.key == entry.key; });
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
    followChangedFile();
    db_->clearFileFindings();
    block(*db_);
    lookAfterBlock();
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
