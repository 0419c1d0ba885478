#include "ZBDatabaseManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "Dispatch.h"
#include "Log.h"
#include "ModelObject.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "NSString+MD5.h"
#include "PropertyRegistry.h"
#include "SQLiteDatabaseQueue.h"
#include "UIApplication.h"
#include "UIKitResources.h"

ZBDatabaseManager::ZBDatabaseManager() {
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationWillTerminateNotification,
                                                      [this](const NSNotification&) { writePending(); });
}

ZBDatabaseManager::~ZBDatabaseManager() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void ZBDatabaseManager::writePending() {
    for (const auto& [key, queue] : connectionPool()) {
        if (queue->pendingCount() != 0) queue->writePendingNow();
    }
}

ZBDatabaseManager& ZBDatabaseManager::sharedManager() {
    static ZBDatabaseManager manager;
    return manager;
}

void ZBDatabaseManager::registerClasses(const std::vector<std::string>& classNames,
                                        const std::string& databasePath) {
    registerClasses(classNames, connectionWithDatabasePath(databasePath));
}

void ZBDatabaseManager::registerClasses(const std::vector<std::string>& classNames,
                                        const std::shared_ptr<SQLiteDatabaseQueue>& queue) {
    if (!queue) return;
    for (const std::string& name : classNames) {
        const ClassInfo* cls = ClassRegistry::shared().classNamed(name);
        if (!cls || !cls->isKindOf(ModelObject::staticClassInfo())) continue;
        {
            std::unique_lock lock(mutex_);
            dbRegistry_[name] = queue;
        }
        // Outside the lock: the table check runs a store operation, which reads the registry.
        ModelObject::initTable(*cls);
    }
}

void ZBDatabaseManager::unRegisteClass(const std::string& className) {
    std::unique_lock lock(mutex_);
    dbRegistry_.erase(className);
}

void ZBDatabaseManager::unRegisteAll() {
    std::unique_lock lock(mutex_);
    dbRegistry_.clear();
}

bool ZBDatabaseManager::setUserVersion(int version, const std::string& dbPath) {
    auto queue = connectionWithDatabasePath(dbPath);
    if (!queue) return false;
    bool ok = false;
    queue->inDatabase(
        [&](SQLiteDatabase& db) { ok = db.executeUpdate("pragma user_version=" + std::to_string(version)); });
    return ok;
}

std::shared_ptr<SQLiteDatabaseQueue> ZBDatabaseManager::connectionWithDatabasePath(const std::string& path) {
    return connectionWithDatabasePath(path, SQLiteDatabase::lockWaitAtSignIn);
}

std::shared_ptr<SQLiteDatabaseQueue> ZBDatabaseManager::connectionWithDatabasePath(const std::string& path,
                                                                                   double lockWait) {
    const std::string key = MD5(path);
    std::unique_lock lock(mutex_);
    auto found = connectionPool_.find(key);
    if (found != connectionPool_.end()) return found->second;
    if (ahead_ && aheadPath_ == path) {
        aheadPath_.clear();
        return connectionPool_[key] = std::exchange(ahead_, nullptr);
    }
    if (auto live = heldElsewhere(key)) return connectionPool_[key] = live;
    auto queue =
        SQLiteDatabaseQueue::databaseQueueWithPath(path, SQLiteDatabaseQueue::Watch::events, lockWait);
    // A failed open is not kept: the next call tries again.
    if (queue) {
        connectionPool_[key] = queue;
        opened_[key] = queue;
    }
    return queue;
}

namespace {
bool isPlainFile(const std::string& path) {
    bool isDirectory = false;
    return NSFileManager::defaultManager().fileExistsAtPath(path, &isDirectory) && !isDirectory;
}
}  // namespace

bool ZBDatabaseManager::isDamagedDatabase(const std::string& path) {
    if (!isPlainFile(path)) return false;
    int rc = SQLITE_OK;
    sqlite3* db = SQLiteDatabase::openImmutable(path, &rc);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

bool ZBDatabaseManager::isSoundDatabase(const std::string& path) {
    return peekText(path, "pragma quick_check") == std::optional<std::string>("ok");
}

std::optional<std::string> ZBDatabaseManager::peekText(const std::string& path, const std::string& sql) {
    if (!isPlainFile(path)) return std::nullopt;
    int rc = SQLITE_OK;
    sqlite3* db = SQLiteDatabase::openImmutable(path, &rc);
    std::optional<std::string> text;
    sqlite3_stmt* statement = nullptr;
    if (rc == SQLITE_OK && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        if (const unsigned char* first = sqlite3_column_text(statement, 0))
            text = reinterpret_cast<const char*>(first);
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return text;
}

namespace {
// The words a kept file's name gives for why it was set aside.
const char* asideWord(ZBDatabaseManager::Aside why) {
    switch (why) {
        case ZBDatabaseManager::Aside::damaged:
            return ".damaged-";
        case ZBDatabaseManager::Aside::anotherAccount:
            return ".another-account-";
        case ZBDatabaseManager::Aside::emptied:
            return ".emptied-";
    }
    return ".damaged-";
}

constexpr const char* sidecars[] = {"-journal", "-wal", "-shm"};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The same contents: the same bytes, and the same journal files beside each with the same bytes (a journal
// is part of what a file holds: played into it, it changes what it reads). Sizes first, bytes only then.
bool sameContents(const std::string& one, const std::string& other) {
    const NSFileManager& files = NSFileManager::defaultManager();
    std::vector<std::string> parts = {""};
    for (const char* sidecar : sidecars) {
        const bool inOne = files.fileExistsAtPath(one + sidecar);
        if (inOne != files.fileExistsAtPath(other + sidecar)) return false;
        if (inOne) parts.emplace_back(sidecar);
    }
    for (const std::string& part : parts)
        if (files.sizeAtPath(one + part) != files.sizeAtPath(other + part)) return false;
    for (const std::string& part : parts) {
        const std::optional<Bytes> bytes = files.contentsAtPath(one + part);
        if (!bytes || bytes != files.contentsAtPath(other + part)) return false;
    }
    return true;
}

// Another file kept aside for `path` (for any reason) with the contents of the kept file `kept`; "" when
// there is none.
std::string keptCopyOf(const std::string& path, const std::string& kept) {
    const NSFileManager& files = NSFileManager::defaultManager();
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    for (const std::string& entry : files.contentsOfDirectoryAtPath(directory)) {
        const bool keptForPath = std::any_of(
            std::begin(ZBDatabaseManager::asideReasons), std::end(ZBDatabaseManager::asideReasons),
            [&](ZBDatabaseManager::Aside why) { return entry.rfind(name + asideWord(why), 0) == 0; });
        if (!keptForPath || std::any_of(std::begin(sidecars), std::end(sidecars),
                                        [&](const char* sidecar) { return endsWith(entry, sidecar); }))
            continue;
        const std::string other = stringByAppendingPathComponent(directory, entry);
        if (other != kept && sameContents(kept, other)) return other;
    }
    return "";
}

// Moves the file, with the journal files beside it, to a free name for `path` kept aside for `why`,
// owner-only; the name, or "" (logged) when it could not be moved.
std::string moveToKeptName(const std::string& file, const std::string& path, ZBDatabaseManager::Aside why) {
    NSFileManager& files = NSFileManager::defaultManager();
    const std::string stem = path + asideWord(why) + localTimeStampForFileName();
    std::string aside = stem;
    for (int n = 2; files.fileExistsAtPath(aside); ++n) aside = stem + "-" + std::to_string(n);
    if (!files.moveItemAtPath(file, aside)) {
        QLOG_ERROR("Database: cannot move " + file + " aside");
        return "";
    }
    files.makeOwnerOnly(aside);
    // A journal left by the file belongs to it: next to the new file it would be played into it.
    for (const char* sidecar : sidecars) {
        if (!files.fileExistsAtPath(file + sidecar)) continue;
        files.moveItemAtPath(file + sidecar, aside + sidecar);
        files.makeOwnerOnly(aside + sidecar);
    }
    return aside;
}

// The file just kept aside for `path`, or the one kept before with the same contents, which stands for it
// (the copy goes, with its journal files).
std::string keptOnce(const std::string& path, const std::string& kept) {
    const std::string earlier = keptCopyOf(path, kept);
    if (earlier.empty()) return kept;
    NSFileManager& files = NSFileManager::defaultManager();
    for (const char* sidecar : sidecars)
        if (files.fileExistsAtPath(kept + sidecar)) files.removeItemAtPath(kept + sidecar);
    if (files.removeItemAtPath(kept)) return earlier;
    QLOG_ERROR("Database: cannot remove " + kept + ", a copy of " + earlier);
    return kept;
}

// Whether the file may be a copy still being written: empty (a copy empties it first), or shorter than the
// pages its own header counts (a copy writes from the start; the count is read only where the header says it
// is kept up to date: the number at 92 equals the change counter at 24).
bool looksUnfinished(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    unsigned char header[100] = {};
    const bool read = ::fstat(fd, &status) == 0 && ::pread(fd, header, sizeof header, 0) == sizeof header;
    ::close(fd);
    if (status.st_size == 0) return S_ISREG(status.st_mode);
    if (!read || std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    auto number = [&](int at) {
        return static_cast<std::uint32_t>(header[at]) << 24 |
               static_cast<std::uint32_t>(header[at + 1]) << 16 |
               static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3];
    };
    if (number(92) != number(24)) return false;
    const std::uint32_t pageSize = header[16] == 0 && header[17] == 1 ? 65536u : header[16] << 8 | header[17];
    return static_cast<std::uint64_t>(number(28)) * pageSize > static_cast<std::uint64_t>(status.st_size);
}

// Whether the descriptor `fd` of the process `process` writes in sequence: open write-only, or read-write
// with its offset moved past the start ("pos" and "flags", octal, in its fdinfo); `any`: open for writing.
bool writesInSequence(const std::string& process, const std::string& fd, bool any) {
    std::FILE* info = std::fopen(("/proc/" + process + "/fdinfo/" + fd).c_str(), "re");
    if (!info) return false;
    long long position = 0;
    unsigned int flags = 0;
    bool flagsRead = false;
    char line[256];
    while (std::fgets(line, sizeof line, info)) {
        if (std::sscanf(line, "flags: %o", &flags) == 1) flagsRead = true;
        std::sscanf(line, "pos: %lld", &position);
    }
    std::fclose(info);
    const unsigned int access = flags & O_ACCMODE;
    return flagsRead && (access == O_WRONLY || (access == O_RDWR && (any || position > 0)));
}
}  // namespace

std::vector<long> ZBDatabaseManager::otherWritersOf(const std::string& path, bool anyWriter) {
    std::vector<long> writers;
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return writers;
    DIR* processes = ::opendir("/proc");
    if (!processes) return writers;
    const long self = ::getpid();
    while (const dirent* process = ::readdir(processes)) {
        char* end = nullptr;
        const long id = std::strtol(process->d_name, &end, 10);
        if (id <= 0 || *end != '\0' || id == self) continue;
        const std::string descriptorsPath = std::string("/proc/") + process->d_name + "/fd";
        DIR* descriptors = ::opendir(descriptorsPath.c_str());
        if (!descriptors) continue;  // ended meanwhile, or another user's
        while (const dirent* fd = ::readdir(descriptors)) {
            if (fd->d_name[0] == '.') continue;
            struct stat target {};
            if (::stat((descriptorsPath + "/" + fd->d_name).c_str(), &target) != 0 ||
                target.st_dev != file.st_dev || target.st_ino != file.st_ino)
                continue;
            if (writesInSequence(process->d_name, fd->d_name, anyWriter)) {
                writers.push_back(id);
                break;
            }
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
    return writers;
}

std::vector<long> ZBDatabaseManager::otherLockHoldersOf(const std::string& path) {
    std::vector<long> holders;
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return holders;
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks) return holders;
    // SQLite's locks of a file lie in the bytes from the "pending" byte at 1 GiB on (the pending and
    // reserved bytes, then the shared range).
    constexpr unsigned long long sqliteLocksFrom = 0x40000000ULL, sqliteLocksTo = sqliteLocksFrom + 512;
    const long self = ::getpid();
    char line[512];
    while (std::fgets(line, sizeof line, locks)) {
        // "1: POSIX  ADVISORY  WRITE 10928 fe:00:10953518 1073741825 1073741825"; a waiter's line has "->"
        // after the number, and holds nothing yet.
        char kind[16] = {}, mode[16] = {}, access[16] = {}, end[32] = {};
        long process = 0;
        unsigned int deviceMajor = 0, deviceMinor = 0;
        unsigned long long inode = 0, start = 0;
        if (std::sscanf(line, "%*d: %15s %15s %15s %ld %x:%x:%llu %llu %31s", kind, mode, access, &process,
                        &deviceMajor, &deviceMinor, &inode, &start, end) != 9 ||
            std::strcmp(kind, "->") == 0)
            continue;
        if (process == self || deviceMajor != major(file.st_dev) || deviceMinor != minor(file.st_dev) ||
            inode != file.st_ino)
            continue;
        const unsigned long long last =
            std::strcmp(end, "EOF") == 0 ? ~0ULL : std::strtoull(end, nullptr, 10);
        if (last < sqliteLocksFrom || start >= sqliteLocksTo) continue;
        if (std::find(holders.begin(), holders.end(), process) == holders.end()) holders.push_back(process);
    }
    std::fclose(locks);
    return holders;
}

bool ZBDatabaseManager::waitForLockHolders(const std::string& path, double seconds) {
    using std::chrono::steady_clock;
    const steady_clock::time_point deadline =
        steady_clock::now() +
        std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(seconds));
    // No event tells of a lock let go: looked at every twentieth of a second.
    while (!otherLockHoldersOf(path).empty()) {
        if (steady_clock::now() >= deadline) return false;
        ::poll(nullptr, 0, 50);
    }
    return true;
}

ZBDatabaseManager::Writers ZBDatabaseManager::waitForOtherWriters(const std::string& path) {
    using std::chrono::steady_clock;
    // Watched before the table is read, so that a writer closing the file after the look wakes the wait; the
    // tenth of a second covers what the watch misses (another file moved into the name).
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0) ::inotify_add_watch(watch, path.c_str(), IN_CLOSE_WRITE);
    const steady_clock::time_point deadline =
        steady_clock::now() +
        std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(writersWaitLimit));
    Writers found = Writers::none;
    for (;;) {
        const std::vector<long> writers = otherWritersOf(path);
        if (writers.empty()) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) {
            QLOG_WARN("Database: " + path + " is still being written by process " +
                      std::to_string(writers[0]) + "; it is judged as it is now");
            found = Writers::stillWriting;
            break;
        }
        found = Writers::done;
        pollfd closed{watch, POLLIN, 0};
        ::poll(&closed, watch >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left.count(), 100)));
        alignas(inotify_event) char events[4096];
        while (watch >= 0 && ::read(watch, events, sizeof events) > 0) {
        }
    }
    if (watch >= 0) ::close(watch);
    return found;
}

void ZBDatabaseManager::setWritersWait(WritersWait wait) {
    std::unique_lock lock(mutex_);
    writersWait_ = std::move(wait);
}

bool ZBDatabaseManager::makeNewFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        QLOG_WARN("Database: no new file can be made at " + path + ": " + std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

std::string ZBDatabaseManager::moveAside(const std::string& path, Aside why) {
    const std::string kept = moveToKeptName(path, path, why);
    return kept.empty() ? kept : keptOnce(path, kept);
}

ZBDatabaseManager::Judged ZBDatabaseManager::setAsideIfJudged(const std::string& path, const Judge& judge,
                                                              const std::function<void()>& beforeTheMove) {
    WritersWait wait;
    {
        std::shared_lock lock(mutex_);
        wait = writersWait_;
    }
    if (!wait) wait = &ZBDatabaseManager::waitForOtherWriters;
    Judged judged;
    judged.why = judge(path);
    // Only a file to set aside, or one a copy may still be writing, is worth a look at the other processes:
    // that look costs tens of milliseconds, and the file is judged again once they are done.
    Writers writers = Writers::none;
    if (judged.why || looksUnfinished(path)) {
        writers = wait(path);
        judged.why = judge(path);
    }
    if (!judged.why) return judged;
    if (beforeTheMove) beforeTheMove();
    std::string kept = moveToKeptName(path, path, *judged.why);
    if (kept.empty()) return judged;
    // A copy begun after the look writes on into the kept file (the move keeps the file it writes into): once
    // it is done, the kept file is named for what it holds. A writer already waited for to the end of the
    // wait is not waited for twice.
    if (writers != Writers::stillWriting && wait(kept) != Writers::none) {
        const std::optional<Aside> now = judge(kept);
        if (now && *now != *judged.why) {
            if (std::string renamed = moveToKeptName(kept, path, *now); !renamed.empty()) {
                kept = renamed;
                judged.why = now;
            }
        }
    }
    judged.keptAs = keptOnce(path, kept);
    follow(path, judged.keptAs, *judged.why, judge);
    return judged;
}

struct ZBDatabaseManager::KeptFiles : std::enable_shared_from_this<KeptFiles> {
    struct Followed {
        std::string path, kept;
        Aside why;
        Judge judge;
        SQLiteDatabaseQueue::FileStamp stamp;
        bool changed = false;  // since it was last judged
        double changedAt = 0;  // app clock
    };
    std::mutex mutex;
    std::vector<Followed> followed;
    bool lookScheduled = false;
    double lookDueAt = 0;
    unsigned long long lookGeneration = 0;  // the scheduled look's; an older one does nothing

    void add(Followed file) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto same = std::find_if(followed.begin(), followed.end(),
                                       [&](const Followed& other) { return other.kept == file.kept; });
        if (same != followed.end())
            *same = std::move(file);
        else
            followed.push_back(std::move(file));
        scheduleLook();
    }
    // With the lock held.
    void scheduleLook() {
        if (followed.empty()) return;
        const double now = Clock::current().now();
        // One on its way already, unless it can no longer come (its clock was replaced: a test's manual
        // clock drops what is scheduled on it as it ends).
        if (lookScheduled && now <= lookDueAt + 2 && now >= lookDueAt - 1) return;
        lookScheduled = true;
        lookDueAt = now + 0.5;
        const unsigned long long generation = ++lookGeneration;
        std::weak_ptr<KeptFiles> weakSelf = weak_from_this();
        DispatchQueue::global()->after(0.5, [weakSelf, generation] {
            if (auto self = weakSelf.lock()) self->look(generation);
        });
    }
    void look(unsigned long long generation) {
        std::lock_guard<std::mutex> lock(mutex);
        if (generation != lookGeneration) return;
        lookScheduled = false;
        const double now = Clock::current().now();
        for (auto file = followed.begin(); file != followed.end();)
            file = lookAt(*file, now) ? std::next(file) : followed.erase(file);
        scheduleLook();
    }
    // False once the file is no longer followed.
    static bool lookAt(Followed& file, double now) {
        const SQLiteDatabaseQueue::FileStamp stamp = SQLiteDatabaseQueue::FileStamp::of(file.kept);
        if (!stamp.exists) return false;
        if (!(stamp == file.stamp)) {
            file.stamp = stamp;
            file.changed = true;
            file.changedAt = now;
            return true;
        }
        if (file.changed) {
            if (now - file.changedAt < SQLiteDatabaseQueue::defaultStillMoment) return true;
            if (!otherWritersOf(file.kept).empty()) {
                file.changedAt = now;
                return true;
            }
            judgeAgain(file);
        }
        // Nobody can write it any more: it stays as it is now.
        return !otherWritersOf(file.kept, true).empty();
    }
    static void judgeAgain(Followed& file) {
        file.changed = false;
        const std::optional<Aside> now = file.judge(file.kept);
        if (now && *now != file.why) {
            if (std::string renamed = moveToKeptName(file.kept, file.path, *now); !renamed.empty()) {
                QLOG_WARN("Database: " + file.kept +
                          ", kept aside, was written on by another program; kept as " + renamed +
                          " for what it holds now");
                file.kept = renamed;
                file.why = *now;
            }
        }
        file.kept = keptOnce(file.path, file.kept);
        file.stamp = SQLiteDatabaseQueue::FileStamp::of(file.kept);
    }
};

void ZBDatabaseManager::follow(const std::string& path, const std::string& kept, Aside why,
                               const Judge& judge) {
    if (kept.empty() || !judge) return;
    std::shared_ptr<KeptFiles> files;
    {
        std::unique_lock lock(mutex_);
        if (!keptFiles_) keptFiles_ = std::make_shared<KeptFiles>();
        files = keptFiles_;
    }
    files->add({path, kept, why, judge, SQLiteDatabaseQueue::FileStamp::of(kept)});
}

ZBDatabaseManager::Opened ZBDatabaseManager::connectionReplacingDamagedFile(const std::string& path,
                                                                            const FileCheck& setAside) {
    // Judged before SQLite opens it for writing, which would take up a journal or log lying beside it.
    // Kept for the kept file's later looks: it holds what it needs.
    const Judge judge = [setAside](const std::string& file) -> std::optional<Aside> {
        if (isDamagedDatabase(file)) return Aside::damaged;
        if (setAside && isPlainFile(file) && setAside(file)) return Aside::anotherAccount;
        return std::nullopt;
    };
    // Another program in a transaction on it: what it holds is judged once it lets go, here when that is
    // soon, or else by the queue, which waits for it.
    if (!waitForLockHolders(path, SQLiteDatabase::lockWaitAtSignIn)) {
        QLOG_WARN("Database: " + path +
                  " is held by another program; it is judged once that program lets go");
        Opened opened;
        opened.queue = connectionWithDatabasePath(path, 0);
        return opened;
    }
    const Judged judged = setAsideIfJudged(path, judge, [&] {
        disConnectDatabase(path);
        std::shared_ptr<SQLiteDatabaseQueue> ahead;  // closed outside the lock, before the file moves
        std::unique_lock lock(mutex_);
        if (ahead_ && aheadPath_ == path) {
            aheadPath_.clear();
            ahead = std::exchange(ahead_, nullptr);
        }
    });
    Opened opened;
    if (judged.why && judged.keptAs.empty()) {
        QLOG_ERROR("Database: the account database " + path + " stays closed");
        return opened;
    }
    if (judged.why) {
        opened.damaged = *judged.why == Aside::damaged;
        opened.movedTo = judged.keptAs;
        QLOG_WARN("Database: " + path + (opened.damaged ? " was damaged" : " is not this account's") +
                  "; kept as " + judged.keptAs + ", a new one made in its place");
    }
    opened.queue = connectionWithDatabasePath(path);
    return opened;
}

std::shared_ptr<SQLiteDatabaseQueue> ZBDatabaseManager::connectionInMemory(const std::string& path) {
    auto queue = SQLiteDatabaseQueue::databaseQueueInMemory(path);
    if (!queue) return nullptr;
    std::shared_ptr<SQLiteDatabaseQueue> replaced;  // closed outside the lock
    std::unique_lock lock(mutex_);
    replaced = std::exchange(connectionPool_[MD5(path)], queue);
    return queue;
}

std::shared_ptr<SQLiteDatabaseQueue> ZBDatabaseManager::openAhead(const std::string& path) {
    const std::string key = MD5(path);
    {
        std::shared_lock lock(mutex_);
        if (auto found = connectionPool_.find(key); found != connectionPool_.end()) return found->second;
        if (ahead_ && aheadPath_ == path) return ahead_;
    }
    // A damaged file is left for the sign-in's set-up to move aside, untouched until then.
    if (isDamagedDatabase(path)) return nullptr;
    std::shared_ptr<SQLiteDatabaseQueue> queue;
    {
        std::shared_lock lock(mutex_);
        queue = heldElsewhere(key);
    }
    // Opened outside the lock: opening a file takes a while, and store operations read the registry.
    if (!queue) queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
    if (!queue) return nullptr;
    std::shared_ptr<SQLiteDatabaseQueue> replaced;  // closed outside the lock
    std::unique_lock lock(mutex_);
    opened_[key] = queue;
    // Meanwhile the pool may have opened the file itself: then that one serves.
    if (auto found = connectionPool_.find(key); found != connectionPool_.end()) return found->second;
    aheadPath_ = path;
    replaced = std::exchange(ahead_, queue);
    return queue;
}

std::shared_ptr<SQLiteDatabaseQueue> ZBDatabaseManager::heldElsewhere(const std::string& key) const {
    const auto found = opened_.find(key);
    if (found == opened_.end()) return nullptr;
    auto live = found->second.lock();
    return live && live->holdsTheFileAtItsPath() ? live : nullptr;
}

std::shared_ptr<SQLiteDatabaseQueue> ZBDatabaseManager::connectionWithClassName(
    const std::string& className) const {
    std::shared_lock lock(mutex_);
    auto found = dbRegistry_.find(className);
    return found == dbRegistry_.end() ? nullptr : found->second;
}

void ZBDatabaseManager::disConnectDatabase(const std::string& path) {
    const std::string key = MD5(path);
    std::unique_lock lock(mutex_);
    auto found = connectionPool_.find(key);
    if (found == connectionPool_.end()) return;
    const std::shared_ptr<SQLiteDatabaseQueue> queue = found->second;
    for (auto it = dbRegistry_.begin(); it != dbRegistry_.end();) {
        it = it->second == queue ? dbRegistry_.erase(it) : std::next(it);
    }
    connectionPool_.erase(found);
}

bool ZBDatabaseManager::removeDatabaseFile(const std::string& path) {
    disConnectDatabase(path);
    std::shared_ptr<SQLiteDatabaseQueue> ahead;  // closed outside the lock
    {
        std::unique_lock lock(mutex_);
        if (ahead_ && aheadPath_ == path) {
            aheadPath_.clear();
            ahead = std::exchange(ahead_, nullptr);
        }
    }
    ahead.reset();
    NSFileManager& files = NSFileManager::defaultManager();
    bool removed = true;
    for (const std::string& file : {path, path + "-journal", path + "-wal", path + "-shm"}) {
        if (!files.fileExistsAtPath(file) || files.removeItemAtPath(file)) continue;
        QLOG_ERROR("Database: cannot delete " + file);
        removed = false;
    }
    return removed;
}

void ZBDatabaseManager::closeAll() {
    // Released outside the lock: a queue closes its file when its last holder lets go.
    std::map<std::string, std::shared_ptr<SQLiteDatabaseQueue>> pool;
    std::shared_ptr<SQLiteDatabaseQueue> ahead;
    {
        std::unique_lock lock(mutex_);
        dbRegistry_.clear();
        pool.swap(connectionPool_);
        aheadPath_.clear();
        ahead = std::exchange(ahead_, nullptr);
    }
}

void ZBDatabaseManager::copyFiles(const std::vector<std::string>& names, const std::string& fromDirectory,
                                  const std::string& toDirectory) {
    for (const std::string& name : names) {
        copyFile(stringByAppendingPathComponent(fromDirectory, name),
                 stringByAppendingPathComponent(toDirectory, name));
    }
}

void ZBDatabaseManager::copyFile(const std::string& sourcePath, const std::string& targetPath) {
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(targetPath)) files.copyItemAtPath(sourcePath, targetPath);
}

void ZBDatabaseManager::copyMainBundleResourceFiles(const std::vector<std::string>& names,
                                                    const std::string& toDirectory) {
    copyFiles(names, UIKitResources::directory(), toDirectory);
}

void ZBDatabaseManager::copyMainBundleResourceFilesToDocumentDirectory(
    const std::vector<std::string>& names) {
    copyMainBundleResourceFiles(names, AppContainer::documentsPath());
}

void ZBDatabaseManager::copyMainBundleResourceFilesToCacheDirectory(const std::vector<std::string>& names) {
    copyMainBundleResourceFiles(names, AppContainer::cachesPath());
}

std::map<std::string, std::shared_ptr<SQLiteDatabaseQueue>> ZBDatabaseManager::dbRegistry() const {
    std::shared_lock lock(mutex_);
    return dbRegistry_;
}

std::map<std::string, std::shared_ptr<SQLiteDatabaseQueue>> ZBDatabaseManager::connectionPool() const {
    std::shared_lock lock(mutex_);
    return connectionPool_;
}
