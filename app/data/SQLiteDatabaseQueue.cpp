#include "SQLiteDatabaseQueue.h"

#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <vector>

#include "Log.h"

namespace {
struct ActiveScope;
// The blocks the current thread is inside, innermost first, each linked to the one around it. A plain
// pointer, destroyed with nothing to run: a queue let go by the process's end (after the threads' own
// variables are gone) still runs its last kept writes.
thread_local ActiveScope* innermostScope = nullptr;

// What the file's events since the last look said.
enum Heard : unsigned {
    bytesWritten = 1,       // written into or cut
    attributesChanged = 2,  // its times, mode or links set
    visited = 4,            // opened or closed
    nameChanged = 8,        // a file made, moved or removed under its name; the file itself moved or removed
    lost = 16,              // the system dropped events: anything may have happened
};

struct ActiveScope {
    explicit ActiveScope(const SQLiteDatabaseQueue* queue) : queue(queue), outer(innermostScope) {
        innermostScope = this;
    }
    ~ActiveScope() { innermostScope = outer; }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;
    const SQLiteDatabaseQueue* const queue;
    ActiveScope* const outer;
};
}  // namespace

std::shared_ptr<SQLiteDatabaseQueue> SQLiteDatabaseQueue::databaseQueueWithPath(const std::string& path,
                                                                                Watch watch) {
    auto db = SQLiteDatabase::open(path);
    if (!db) return nullptr;
    return std::shared_ptr<SQLiteDatabaseQueue>(new SQLiteDatabaseQueue(path, std::move(db), false, watch));
}

std::shared_ptr<SQLiteDatabaseQueue> SQLiteDatabaseQueue::databaseQueueInMemory(const std::string& path) {
    auto db = SQLiteDatabase::openInMemory(path + " (in memory)");
    if (!db) return nullptr;
    return std::shared_ptr<SQLiteDatabaseQueue>(new SQLiteDatabaseQueue(path, std::move(db), true));
}

SQLiteDatabaseQueue::SQLiteDatabaseQueue(std::string path, std::unique_ptr<SQLiteDatabase> db, bool inMemory,
                                         Watch watch)
    : path_(std::move(path)), inMemory_(inMemory) {
    if (inMemory_) {
        db_ = std::move(db);
        return;
    }
    if (watch == Watch::events) listenToTheFile();
    take(std::move(db));
}

void SQLiteDatabaseQueue::listenToTheFile() {
    events_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (events_ < 0) {
        QLOG_WARN("Database: no file events for " + path_ +
                  "; the file's stamp is looked at around each block");
        return;
    }
    const std::filesystem::path file(path_);
    fileName_ = file.filename().string();
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    folderWatch_ =
        ::inotify_add_watch(events_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE);
    if (folderWatch_ < 0) stopListening();
}

void SQLiteDatabaseQueue::stopListening() {
    if (events_ < 0) return;
    QLOG_WARN("Database: the file events of " + path_ +
              " cannot be had; the file's stamp is looked at around each block");
    ::close(events_);
    events_ = fileWatch_ = folderWatch_ = -1;
}

void SQLiteDatabaseQueue::take(std::unique_ptr<SQLiteDatabase> db) {
    if (db_) db_->setFileWatch(nullptr);
    db_ = std::move(db);
    db_->setFileWatch(this);
    onStandIn_ = false;
    changedByAnother_ = mixed_ = inCommit_ = justHeard_ = wroteEarly_ = false;
    spillsHeard_ = db_->spillCount();
    if (events_ >= 0) {
        // The file now at the path (the same file when it was rewritten in place).
        const int watch = ::inotify_add_watch(events_, path_.c_str(),
                                              IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_CLOSE_WRITE |
                                                  IN_CLOSE_NOWRITE | IN_DELETE_SELF | IN_MOVE_SELF);
        if (fileWatch_ >= 0 && fileWatch_ != watch) ::inotify_rm_watch(events_, fileWatch_);
        fileWatch_ = watch;
        if (watch < 0) stopListening();
    }
    // What was heard up to now is of the file as it was before; the connection taken reads it as it is.
    hearFileEvents();
    heard_ = 0;
    openers_ = 0;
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
    if (events_ >= 0) ::close(events_);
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

void SQLiteDatabaseQueue::hearFileEvents() {
    if (events_ < 0) return;
    constexpr std::size_t largestEvent = sizeof(inotify_event) + NAME_MAX + 1;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t size = ::read(events_, events, sizeof events);
        if (size <= 0) break;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                heard_ |= lost;
                openers_ = 0;
            } else if (event->wd == folderWatch_) {
                if (event->len && fileName_ == event->name) heard_ |= nameChanged;
            } else if (event->wd == fileWatch_) {
                if (event->mask & IN_MODIFY) heard_ |= bytesWritten;
                if (event->mask & IN_ATTRIB) heard_ |= attributesChanged;
                if (event->mask & IN_OPEN) {
                    heard_ |= visited;
                    ++openers_;
                }
                if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
                    heard_ |= visited;
                    // Opened before the watch began: not counted.
                    openers_ = std::max(0, openers_ - 1);
                }
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) heard_ |= nameChanged;
            }
        }
        // Room left for another event: the queue was read to its end, and a read answering "none" is saved.
        if (static_cast<std::size_t>(size) + largestEvent <= sizeof events) break;
    }
    // Pages the connection's own open transaction wrote before its commit (more than its cache holds, also
    // a transaction left open across blocks) are its own bytes: judged as a commit that wrote early is, by
    // SQLite's count of other writers' changes after the block.
    if (db_ && !inCommit_) {
        const int spills = db_->spillCount();
        if (spills != spillsHeard_) {
            spillsHeard_ = spills;
            if (heard_ & bytesWritten) {
                heard_ &= ~bytesWritten;
                wroteEarly_ = true;
            }
        }
    }
}

bool SQLiteDatabaseQueue::fileIsOwn() {
    if (changedByAnother_) return false;
    if (events_ >= 0) {
        // The block's first statement goes by the look as the block began.
        if (std::exchange(justHeard_, false)) return true;
        hearFileEvents();
        // Another file put at the path leaves the connection's own as it was: the block after takes it.
        if (!(heard_ & (bytesWritten | lost))) return true;
        changedByAnother_ = true;
        return false;
    }
    const FileStamp now = FileStamp::of(path_);
    // Removed, or another file in its place: the connection still reads its own file, and SQLite refuses
    // writes into it; the block after takes what stands there.
    if (now == stamp_ || !now.isSameFile(stamp_)) return true;
    changedByAnother_ = true;
    return false;
}

bool SQLiteDatabaseQueue::commitMayGo(bool wroteBefore) {
    if (events_ < 0) return wroteBefore || fileIsOwn();
    justHeard_ = false;
    if (wroteBefore) {
        // Its own pages among what was written: judged by its start alone, and after the block by SQLite's
        // count of other writers' changes, which its own writes do not move.
        hearFileEvents();
        heard_ &= ~bytesWritten;
        wroteEarly_ = true;
    } else if (!fileIsOwn()) {
        return false;
    }
    // What is heard from here to the end of the commit is looked at apart.
    heardBeforeCommit_ = std::exchange(heard_, 0);
    openedDuringCommit_ = openers_ > 0;
    inCommit_ = true;
    return true;
}

void SQLiteDatabaseQueue::ownCommit() {
    if (events_ < 0) {
        // Only the connection's own file: a replaced file's old connection writes nothing.
        const FileStamp now = FileStamp::of(path_);
        if (!changedByAnother_ && now.isSameFile(stamp_)) stamp_ = now;
        return;
    }
    hearFileEvents();
    if (!std::exchange(inCommit_, false)) {
        // A rollback put back what a large transaction wrote before its commit.
        heard_ &= ~bytesWritten;
        wroteEarly_ = true;
        return;
    }
    const unsigned during = std::exchange(heard_, heardBeforeCommit_ | (heard_ & nameChanged));
    // Another was at the file while the commit wrote it.
    const bool met = (during & ~bytesWritten) != 0;
    // Another had it open: what it wrote meanwhile is not told apart from the commit's own writes.
    if (met || openedDuringCommit_ || openers_ > 0) judgeOwnCommit(met);
}

// Another process opened, closed or touched the file while the commit wrote it (`askSQLite`), or had it open:
// a reader, a `touch`, another SQLite connection, whose writes SQLite's locks keep apart, but also a copy
// over the file in place (`cp`, `dd`), which they do not keep out. What the file holds decides; SQLite's
// check of the whole file is asked only when another was seen at it during the commit.
void SQLiteDatabaseQueue::judgeOwnCommit(bool askSQLite) {
    const SQLiteDatabase::CommitInFile found = db_->lastCommitInFile();
    if (found.written > 0 && found.found == 0) {
        // Nothing of the commit is left: the file is wholly another's change, followed as one found before a
        // block is.
        changedByAnother_ = true;
        return;
    }
    if (found.found == found.written && found.sizeAsWritten && (!askSQLite || db_->fileIsSound())) return;
    QLOG_WARN("Database: " + path_ + " was written by another writer while a commit wrote it (" +
              std::to_string(found.found) + " of " + std::to_string(found.written) +
              " pieces of the commit there)");
    changedByAnother_ = mixed_ = true;
}

void SQLiteDatabaseQueue::followChangedFile(bool force) {
    if (inMemory_) return;
    bool changed = force || onStandIn_;
    if (events_ >= 0 && !changed) {
        hearFileEvents();
        if (heard_ & (bytesWritten | lost)) {
            changed = true;
        } else if (!(heard_ & nameChanged)) {
            // Opened, closed, its times or mode set: the bytes are as the queue's own last change left them.
            heard_ = 0;
            return;
        }
    }
    const FileStamp now = FileStamp::of(path_);
    if (events_ < 0 && !changed && now == stamp_) return;
    // A name event that left the file at its path.
    if (events_ >= 0 && !changed && now.isSameFile(stamp_)) {
        heard_ = 0;
        return;
    }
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
    bool changed = changedByAnother_ || db_->metDamagedFile();
    FileStamp now;
    if (events_ >= 0) {
        justHeard_ = false;
        hearFileEvents();
        if (heard_ & (bytesWritten | lost)) changed = true;
        if (std::exchange(wroteEarly_, false) && otherWritersMoved()) changed = true;
        if (!changed && !(heard_ & nameChanged)) {
            heard_ = 0;
            return;
        }
        now = FileStamp::of(path_);
        if (!now.isSameFile(stamp_)) changed = true;
    } else {
        now = FileStamp::of(path_);
        if (!(now == stamp_)) changed = true;
        // Another writer's change the stamp misses (the queue's own commit noted the stamp after it).
        if (otherWritersMoved()) changed = true;
    }
    if (!changed) {
        heard_ = 0;
        return;
    }
    // Nothing stands at the path: as before each block, the old connection stays.
    if (!now.exists) return;
    followChangedFile(true);
}

bool SQLiteDatabaseQueue::otherWritersMoved() {
    // SQLite reads the file's header now: another writer's change moves its count.
    const std::optional<long long> otherWriters = db_->otherWritersVersion();
    const bool moved = otherWriters && otherWriters_ && *otherWriters != *otherWriters_;
    if (otherWriters) otherWriters_ = otherWriters;
    // The header read just now found the file no database.
    return moved || db_->metDamagedFile();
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
    for (const ActiveScope* scope = innermostScope; scope; scope = scope->outer)
        if (scope->queue == this) return true;
    return false;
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
    justHeard_ = events_ >= 0;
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
