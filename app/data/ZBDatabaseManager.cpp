#include "ZBDatabaseManager.h"

#include <sqlite3.h>

#include <algorithm>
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
    const std::string key = MD5(path);
    std::unique_lock lock(mutex_);
    auto found = connectionPool_.find(key);
    if (found != connectionPool_.end()) return found->second;
    if (ahead_ && aheadPath_ == path) {
        aheadPath_.clear();
        return connectionPool_[key] = std::exchange(ahead_, nullptr);
    }
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
    if (queue) connectionPool_[key] = queue;  // a failed open is not kept, so the next call tries again
    return queue;
}

namespace {
// The file opened read-only as immutable: SQLite neither locks it nor looks at a journal beside it
// (which it could not roll back read-only), so the file alone is judged and nothing of it changes.
sqlite3* openImmutable(const std::string& path, int* rc) {
    std::string uri = "file:";
    for (char c : path) {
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

bool isPlainFile(const std::string& path) {
    bool isDirectory = false;
    return NSFileManager::defaultManager().fileExistsAtPath(path, &isDirectory) && !isDirectory;
}
}  // namespace

bool ZBDatabaseManager::isDamagedDatabase(const std::string& path) {
    if (!isPlainFile(path)) return false;
    int rc = SQLITE_OK;
    sqlite3* db = openImmutable(path, &rc);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

std::optional<std::string> ZBDatabaseManager::peekText(const std::string& path, const std::string& sql) {
    if (!isPlainFile(path)) return std::nullopt;
    int rc = SQLITE_OK;
    sqlite3* db = openImmutable(path, &rc);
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

bool hasSidecar(const std::string& path) {
    const NSFileManager& files = NSFileManager::defaultManager();
    return std::any_of(std::begin(sidecars), std::end(sidecars),
                       [&](const char* sidecar) { return files.fileExistsAtPath(path + sidecar); });
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A file kept aside before for `path`, for any reason, whose bytes are those of the file, neither of the two
// with a journal beside it; "" when there is none.
std::string keptCopyOf(const std::string& path) {
    if (hasSidecar(path)) return "";
    const NSFileManager& files = NSFileManager::defaultManager();
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::uint64_t size = files.sizeAtPath(path);
    std::optional<Bytes> bytes;
    for (const std::string& entry : files.contentsOfDirectoryAtPath(directory)) {
        const bool kept = std::any_of(
            std::begin(ZBDatabaseManager::asideReasons), std::end(ZBDatabaseManager::asideReasons),
            [&](ZBDatabaseManager::Aside why) { return entry.rfind(name + asideWord(why), 0) == 0; });
        if (!kept || std::any_of(std::begin(sidecars), std::end(sidecars),
                                 [&](const char* sidecar) { return endsWith(entry, sidecar); }))
            continue;
        const std::string keptPath = stringByAppendingPathComponent(directory, entry);
        if (hasSidecar(keptPath) || files.sizeAtPath(keptPath) != size) continue;
        if (!bytes) bytes = files.contentsAtPath(path);
        if (bytes && files.contentsAtPath(keptPath) == bytes) return keptPath;
    }
    return "";
}
}  // namespace

std::string ZBDatabaseManager::moveAside(const std::string& path, Aside why) {
    NSFileManager& files = NSFileManager::defaultManager();
    // The same content kept already: the copy goes, the kept one stands for it.
    if (const std::string kept = keptCopyOf(path); !kept.empty()) {
        if (files.removeItemAtPath(path)) return kept;
        QLOG_ERROR("Database: cannot remove " + path + ", a copy of " + kept);
        return "";
    }
    const std::string stem = path + asideWord(why) + localTimeStampForFileName();
    std::string aside = stem;
    for (int n = 2; files.fileExistsAtPath(aside); ++n) aside = stem + "-" + std::to_string(n);
    if (!files.moveItemAtPath(path, aside)) {
        QLOG_ERROR("Database: cannot move " + path + " aside");
        return "";
    }
    files.makeOwnerOnly(aside);
    // A journal left by the file belongs to it: next to the new file it would be played into it.
    for (const char* sidecar : sidecars) {
        if (!files.fileExistsAtPath(path + sidecar)) continue;
        files.moveItemAtPath(path + sidecar, aside + sidecar);
        files.makeOwnerOnly(aside + sidecar);
    }
    return aside;
}

ZBDatabaseManager::Opened ZBDatabaseManager::connectionReplacingDamagedFile(const std::string& path,
                                                                            const FileCheck& setAside) {
    // Judged before SQLite opens it for writing, which would take up a journal or log lying beside it.
    Opened opened;
    const bool damaged = isDamagedDatabase(path);
    if (!damaged && !(setAside && isPlainFile(path) && setAside(path))) {
        opened.queue = connectionWithDatabasePath(path);
        return opened;
    }
    disConnectDatabase(path);
    std::shared_ptr<SQLiteDatabaseQueue> ahead;  // closed outside the lock, before the file moves
    {
        std::unique_lock lock(mutex_);
        if (ahead_ && aheadPath_ == path) {
            aheadPath_.clear();
            ahead = std::exchange(ahead_, nullptr);
        }
    }
    ahead.reset();
    const std::string aside = moveAside(path, damaged ? Aside::damaged : Aside::anotherAccount);
    if (aside.empty()) {
        QLOG_ERROR("Database: the account database " + path + " stays closed");
        return opened;
    }
    QLOG_WARN("Database: " + path + (damaged ? " was damaged" : " is not this account's") + "; kept as " +
              aside + ", a new one made in its place");
    opened.movedTo = aside;
    opened.damaged = damaged;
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
    // Opened outside the lock: opening a file takes a while, and store operations read the registry.
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
    if (!queue) return nullptr;
    std::shared_ptr<SQLiteDatabaseQueue> replaced;  // closed outside the lock
    std::unique_lock lock(mutex_);
    // Meanwhile the pool may have opened the file itself: then that one serves.
    if (auto found = connectionPool_.find(key); found != connectionPool_.end()) return found->second;
    aheadPath_ = path;
    replaced = std::exchange(ahead_, queue);
    return queue;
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
