#include "SQLiteDatabaseQueue.h"

#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

#include "Dispatch.h"
#include "Log.h"
#include "NSFileManager.h"
#include "ZBDatabaseManager.h"

namespace {
struct ActiveScope;
// The blocks the current thread is inside, innermost first, each linked to the one around it. A plain
// pointer, destroyed with nothing to run: a queue let go by the process's end (after the threads' own
// variables are gone) still runs its last kept writes.
thread_local ActiveScope* innermostScope = nullptr;

// What was heard of the file since the last look.
enum Heard : unsigned {
    bytesWritten = 1,  // written into or cut
    nameChanged = 2,  // a file made, moved or removed under its name; the file or its folder moved or removed
    lost = 4,         // the system dropped events: anything may have happened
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
        QLOG_WARN("Database: no file events for " + path_ + "; the file's stamp is looked at instead");
        return;
    }
    const std::filesystem::path file(path_);
    fileName_ = file.filename().string();
    folder_ = file.has_parent_path() ? file.parent_path().string() : ".";
}

void SQLiteDatabaseQueue::watchThePath() {
    if (events_ < 0) return;
    // The folder now at its path (the same one unless it was swapped), and the file now at the path.
    const int folder = ::inotify_add_watch(
        events_, folder_.c_str(),
        IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_MOVE_SELF | IN_DELETE_SELF);
    if (folderWatch_ >= 0 && folderWatch_ != folder) ::inotify_rm_watch(events_, folderWatch_);
    folderWatch_ = folder;
    const int file = ::inotify_add_watch(events_, path_.c_str(), IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF);
    if (fileWatch_ >= 0 && fileWatch_ != file) ::inotify_rm_watch(events_, fileWatch_);
    fileWatch_ = file;
    if (folder < 0 || (file < 0 && errno != ENOENT)) stopListening();
}

void SQLiteDatabaseQueue::stopListening() {
    if (events_ < 0) return;
    QLOG_WARN("Database: the file events of " + path_ +
              " cannot be had; the file's stamp is looked at instead");
    ::close(events_);
    events_ = fileWatch_ = folderWatch_ = -1;
}

void SQLiteDatabaseQueue::take(std::unique_ptr<SQLiteDatabase> db) {
    if (db_) db_->setFileGuard(nullptr);
    db_ = std::move(db);
    db_->setFileGuard(this);
    watchThePath();
    // What was heard up to now is of the file as it was before; the connection taken reads it as it is.
    hear();
    heard_ = 0;
    stamp_ = FileStamp::of(path_);
    heldDevice_ = stamp_.device;
    heldInode_ = stamp_.inode;
    atThePath_ = true;
    writtenByAnother_ = judging_ = removeOwnJournal_ = false;
}

void SQLiteDatabaseQueue::setReplacedFileOpener(ReplacedFileOpener opener) {
    if (isCurrent()) {
        replacedFileOpener_ = std::move(opener);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    replacedFileOpener_ = std::move(opener);
}

void SQLiteDatabaseQueue::setStillMoment(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    stillMoment_ = seconds;
}

SQLiteDatabaseQueue::~SQLiteDatabaseQueue() {
    // The last chance for writes refused earlier (the app's end, a sign-out): a file waiting to be judged,
    // or found no database by that last try, is judged now, unless another process is still writing it.
    for (int attempt = 0; attempt < 2 && pendingCount() != 0; ++attempt) {
        if (judging_) {
            std::lock_guard<std::mutex> lock(mutex_);
            ActiveScope scope(this);
            judgeIfStill(true);
        }
        if (pendingCount() != 0) writePendingNow();
    }
    if (pendingCount() != 0)
        QLOG_ERROR("Database: " + std::to_string(pendingCount()) + " refused write(s) on " + path_ +
                   " given up as the file closes");
    if (db_) db_->setFileGuard(nullptr);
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

void SQLiteDatabaseQueue::hear() {
    if (events_ < 0) {
        const FileStamp now = FileStamp::of(path_);
        if (!now.isSameFile(stamp_))
            heard_ |= nameChanged;
        else if (!(now == stamp_))
            heard_ |= bytesWritten;
        return;
    }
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
            } else if (event->wd == folderWatch_) {
                if ((event->len && fileName_ == event->name) ||
                    (event->mask & (IN_MOVE_SELF | IN_DELETE_SELF)))
                    heard_ |= nameChanged;
            } else if (event->wd == fileWatch_) {
                if (event->mask & IN_MODIFY) heard_ |= bytesWritten;
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) heard_ |= nameChanged;
            }
        }
        // Room left for another event: the queue was read to its end, and a read answering "none" is saved.
        if (static_cast<std::size_t>(size) + largestEvent <= sizeof events) break;
    }
}

void SQLiteDatabaseQueue::lookAtThePath() {
    heard_ &= ~nameChanged;
    const FileStamp now = FileStamp::of(path_);
    atThePath_ = now.isSameFile(stamp_);
    // Another file in its place: the connection's own file is no longer the app's; what stands at the path
    // is judged. Nothing there: the connection keeps its file, whose writes wait for it to come back.
    if (!atThePath_ && now.exists) startJudging(false);
}

bool SQLiteDatabaseQueue::heardAnotherWrite() {
    hear();
    if (heard_ & (bytesWritten | lost)) writtenByAnother_ = true;
    return writtenByAnother_;
}

const char* SQLiteDatabaseQueue::refusalToWrite() {
    if (judging_ || heardAnotherWrite()) return SQLiteDatabase::changedByAnotherWriter;
    if (heard_ & nameChanged) lookAtThePath();
    if (judging_) return SQLiteDatabase::changedByAnotherWriter;
    return atThePath_ ? nullptr : SQLiteDatabase::notAtItsPath;
}

bool SQLiteDatabaseQueue::beforeWrite() {
    return !heardAnotherWrite();
}

void SQLiteDatabaseQueue::afterWrite() {
    if (events_ < 0) {
        const FileStamp now = FileStamp::of(path_);
        if (now.isSameFile(stamp_)) stamp_ = now;
        return;
    }
    // The write's own event (with whatever another program wrote during that one call).
    hear();
    heard_ &= ~bytesWritten;
}

bool SQLiteDatabaseQueue::afterRead() {
    return !heardAnotherWrite();
}

void SQLiteDatabaseQueue::startJudging(bool ownFileWritten) {
    if (judging_) return;
    if (ownFileWritten)
        QLOG_WARN("Database: " + path_ +
                  " was written by another program; nothing more is read from it, and it is judged once it "
                  "stands still");
    else
        QLOG_WARN("Database: another file was put at " + path_ + "; it is judged once it stands still");
    auto standIn = SQLiteDatabase::openInMemory(path_ + " (standing in while the file is judged)");
    if (!standIn) return;
    db_->setFileGuard(nullptr);
    db_->refuseFile();
    // Kept until the judgement: a block may still hold it, and the connection's own file stays locked
    // against other SQLite connections meanwhile.
    held_ = std::move(db_);
    db_ = std::move(standIn);
    db_->setFileGuard(this);
    removeOwnJournal_ = ownFileWritten;
    // A file put whole at the path (moved there) is judged at the next look when no process is writing it;
    // one written in place waits for the moment.
    mustStandStill_ = ownFileWritten;
    judging_ = judgement_ = true;
    if (!ownFileWritten) {
        // From now on the events are of the file at the path.
        watchThePath();
        hear();
    }
    heard_ = 0;
    judged_ = FileStamp::of(path_);
    stillSince_ = Clock::current().now();
    scheduleLook();
}

void SQLiteDatabaseQueue::judgeIfStill(bool atClose) {
    // Without events the stamp alone tells (the one of the connection's own last write no longer counts).
    if (events_ >= 0) hear();
    const FileStamp now = FileStamp::of(path_);
    const double at = Clock::current().now();
    const bool sameFile = now.isSameFile(judged_);
    // Written while waited for (a copy under way), or another file put in its place.
    const bool written = (heard_ & (bytesWritten | lost)) || (sameFile && !(now == judged_));
    if (!sameFile && now.exists) watchThePath();
    heard_ = 0;
    if (written || !sameFile) {
        if (written && sameFile) mustStandStill_ = true;
        judged_ = now;
        stillSince_ = at;
    }
    // Nothing at the path: nothing to judge yet.
    if (!now.exists || (mustStandStill_ && !atClose && at - stillSince_ < stillMoment_)) return;
    // A copy still holding the file open, between two of its writes.
    if (const std::vector<long> writers = ZBDatabaseManager::otherWritersOf(path_); !writers.empty()) {
        mustStandStill_ = true;
        stillSince_ = at;
        return;
    }
    held_.reset();
    if (std::exchange(removeOwnJournal_, false)) {
        const std::string journal = path_ + "-journal";
        NSFileManager& files = NSFileManager::defaultManager();
        if (files.fileExistsAtPath(journal) && !files.removeItemAtPath(journal))
            QLOG_ERROR("Database: cannot remove " + journal +
                       ", the journal of the file another program wrote");
    }
    auto fresh = replacedFileOpener_ ? replacedFileOpener_(path_) : SQLiteDatabase::open(path_, 0);
    // Logged by the opener; tried again at the next look.
    if (!fresh) return;
    take(std::move(fresh));
    ++filesTaken_;
    writePending(*db_);
    judgement_ = false;
}

void SQLiteDatabaseQueue::scheduleLook() {
    if (lookScheduled_) return;
    lookScheduled_ = true;
    std::weak_ptr<SQLiteDatabaseQueue> weakSelf = weak_from_this();
    DispatchQueue::global()->after(0.5, [weakSelf] {
        if (auto self = weakSelf.lock()) self->lookWhileJudging();
    });
}

void SQLiteDatabaseQueue::lookWhileJudging() {
    std::lock_guard<std::mutex> lock(mutex_);
    lookScheduled_ = false;
    if (!judging_) return;
    ActiveScope scope(this);
    judgeIfStill();
    if (judging_) scheduleLook();
}

void SQLiteDatabaseQueue::beforeBlock() {
    if (inMemory_) return;
    if (!judging_) {
        if (heardAnotherWrite())
            startJudging(true);
        else if (heard_ & nameChanged)
            lookAtThePath();
    }
    if (judging_) judgeIfStill();
    db_->clearFileFindings();
}

void SQLiteDatabaseQueue::afterBlock() {
    if (inMemory_ || judging_) return;
    // Another program's bytes met by a read or a write of the block, or a file SQLite found no database.
    if (writtenByAnother_ || db_->metDamagedFile()) startJudging(true);
}

bool SQLiteDatabaseQueue::holdsTheFileAtItsPath() const {
    // Without the queue's lock (its holder may be waiting for the caller's): the file's identity is kept
    // apart for this.
    if (inMemory_ || judging_) return false;
    const FileStamp now = FileStamp::of(path_);
    return now.exists && now.device == heldDevice_ && now.inode == heldInode_;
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
    // The database standing in for a file being judged takes none: the writes wait for a file.
    if (judging_) return pendingCount() == 0;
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
    beforeBlock();
    block(*db_);
    afterBlock();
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
