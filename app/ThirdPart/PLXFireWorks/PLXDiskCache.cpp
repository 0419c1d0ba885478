/*
 * Keeps JSON archives as rows of one SQLite table, with a running byte total in diskUsage_ beside
 * them. create runs setUp, which opens the database and loads the total, before a caller gets the
 * object. Calls that touch rows take the semaphore and adjust the total under the same hold as the
 * row change, so the two stay in step. A successful store then queues a trim, which takes the
 * semaphore later and deletes old rows until the total fits the capacity.
 */
#include "PLXDiskCache.h"

#include <cmath>
#include <vector>

#include "NSFileManager.h"
#include "NSString+PLXAdditions.h"
#include "PLXCacheRelation.h"
#include "PLXDataBase.h"
#include "PLXLog.h"
#include "PLXResultSet.h"

namespace {
// A clock value of 1700000000.9 becomes 1700000000, so two uses within one second get equal times
// and the trimming order cannot tell them apart.
std::int32_t wholeSecondsNow() {
    return static_cast<std::int32_t>(std::floor(Clock::current().wallNow()));
}

// Holds the semaphore for a scope.
class SemaphoreHold {
public:
    // The semaphore has one permit and is not recursive: a second hold on the same thread would
    // wait forever. Code that already holds it calls the variants with UnLock or Unlock in their
    // names.
    explicit SemaphoreHold(PLXDiskCache& cache) : cache_(cache) { cache_.semaphoreLock(); }
    ~SemaphoreHold() { cache_.semaphoreUnLock(); }

private:
    PLXDiskCache& cache_;
};
}  // namespace

std::string PLXDiskCache::cacheIdForKey(const std::string& key) {
    return plx_md5StringFromString(key);
}

// The constructor touches no file; the work that can fail sits in setUp, so failure can be
// answered with null. Shared ownership matters too, because trimToCapacity obtains its weak
// reference from it.
std::shared_ptr<PLXDiskCache> PLXDiskCache::create(const std::string& directoryPath,
                                                   std::int64_t diskCapacity) {
    auto cache = std::make_shared<PLXDiskCache>(directoryPath, diskCapacity);
    if (!cache->setUp()) return nullptr;
    return cache;
}

// dbPath_ is built from the member directoryPath_, since the parameter has already been moved
// from. This relies on directoryPath_ being declared before dbPath_ in the class.
PLXDiskCache::PLXDiskCache(std::string directoryPath, std::int64_t diskCapacity)
    : queue_(DispatchQueue::concurrent("com.plx.disk.cache")),
      directoryPath_(std::move(directoryPath)),
      dbPath_(stringByAppendingPathComponent(directoryPath_, "plxCache.sqlite")),
      diskCapacity_(diskCapacity) {}

PLXDiskCache::~PLXDiskCache() = default;

bool PLXDiskCache::setUp() {
    if (!NSFileManager::defaultManager().createDirectoryAtPath(directoryPath_, true)) {
        PLX_LOG("PLXDatabase: error occur directory creating " + directoryPath_);
        return false;
    }
    plxDataBase_ = PLXDataBase::create(dbPath_);
    if (!openDatabase()) {
        PLX_LOG("PLXDatabase: error occur database openning");
        return false;
    }
    // Rows left by an earlier run count against the capacity, so the total starts from the table's
    // sum. No semaphore is taken because create has not handed the object out yet.
    if (auto rs = plxDataBase_->excuteQuery(PLXCacheRelation::sumSize())) {
        if (rs->next()) diskUsage_ = rs->intForColumnIndex(0);
        rs->close();
    }
    return true;
}

bool PLXDiskCache::openDatabase() {
    if (!plxDataBase_->open()) return false;
    // Every read that hits memory writes a last-use time: without a write-ahead log each of those would
    // wait for a full sync of the file. The cache can lose a last-use time at a crash, never its rows.
    plxDataBase_->excuteSql("pragma journal_mode=WAL; pragma synchronous=NORMAL;");
    return plxDataBase_->excuteSql(PLXCacheRelation::creatTable());
}

std::int64_t PLXDiskCache::diskUsage() {
    SemaphoreHold hold(*this);
    return diskUsage_;
}

// Serialising and hashing happen before the semaphore is taken, so other threads wait only for the
// database work.
void PLXDiskCache::setObject(const Value& object, const std::string& key) {
    std::string archive = object.toJSON();
    PLXCacheRelation row;
    row.cacheId = cacheIdForKey(key);
    row.cacheContent.assign(archive.begin(), archive.end());
    row.leastUsedTime = row.modificationTime = wholeSecondsNow();
    row.size = static_cast<std::int32_t>(row.cacheContent.size());
    bool stored = false;
    {
        SemaphoreHold hold(*this);
        // The replaced row's size leaves the total as the new one enters.
        std::int64_t previousSize = 0;
        if (auto rs = plxDataBase_->excuteQuery(PLXCacheRelation::query(), {Value(row.cacheId)})) {
            if (rs->next()) previousSize = rs->intForColumnIndex(3);
            rs->close();
        }
        stored = plxDataBase_->excuteUpdate(PLXCacheRelation::insertOrReplace(), row.parasArr());
        // Only the difference is added: replacing a 300-byte row with 500 bytes raises the total
        // by 200. A new key has previousSize 0 and adds its full size; a failed write leaves the
        // total alone.
        if (stored) diskUsage_ += row.size - previousSize;
    }
    if (stored) trimToCapacity(diskCapacity_);
}

std::optional<Value> PLXDiskCache::objectForKey(const std::string& key) {
    std::string cacheId = cacheIdForKey(key);
    PLXCacheRelation row;
    {
        SemaphoreHold hold(*this);
        auto rs = plxDataBase_->excuteQuery(PLXCacheRelation::query(), {Value(cacheId)});
        if (!rs || !rs->next()) return std::nullopt;
        // The row is copied out before the result set closes, so the JSON can be parsed after the
        // semaphore is released.
        row = PLXCacheRelation(rs->resultDic());
        rs->close();
        // The result is ignored on purpose of the read: a failed time update still returns the
        // content, and the row merely keeps its older place in the trimming order.
        plxDataBase_->excuteUpdate(PLXCacheRelation::updateLeastUsedTime(),
                                   {Value(wholeSecondsNow()), Value(cacheId)});
    }
    return Value::fromJSON(
        std::string_view(reinterpret_cast<const char*>(row.cacheContent.data()), row.cacheContent.size()));
}

void PLXDiskCache::setLeastUsedDate(double date, const std::string& key) {
    SemaphoreHold hold(*this);
    setLeastUsedDateUnLockFile(date, key);
}

// True means the statement ran to completion, not that a row had this key.
bool PLXDiskCache::setLeastUsedDateUnLockFile(double date, const std::string& key) {
    return plxDataBase_->excuteUpdate(PLXCacheRelation::updateLeastUsedTime(),
                                      {Value(date), Value(cacheIdForKey(key))});
}

std::optional<double> PLXDiskCache::dateColumn(const std::string& key, const char* column) {
    SemaphoreHold hold(*this);
    auto rs = plxDataBase_->excuteQuery(PLXCacheRelation::query(), {Value(cacheIdForKey(key))});
    if (!rs || !rs->next()) return std::nullopt;
    // The cast limits the answer to whole seconds, although it is returned as a double.
    double date = static_cast<std::int32_t>(rs->resultDic()[column].longLongValue());
    rs->close();
    return date;
}

std::optional<double> PLXDiskCache::leastUsedDateWithKey(const std::string& key) {
    return dateColumn(key, "leastUsedTime");
}

std::optional<double> PLXDiskCache::modificationDateWithKey(const std::string& key) {
    return dateColumn(key, "modificationTime");
}

void PLXDiskCache::removeObjectWithKey(const std::string& key) {
    SemaphoreHold hold(*this);
    removeObjectInUnlockWithKey(key);
}

void PLXDiskCache::removeObjectInUnlockWithKey(const std::string& key) {
    std::string cacheId = cacheIdForKey(key);
    // -1 marks a missing row, so a row of size 0 would still be deleted.
    std::int64_t size = -1;
    if (auto rs = plxDataBase_->excuteQuery(PLXCacheRelation::query(), {Value(cacheId)})) {
        if (rs->next()) size = rs->intForColumnIndex(3);
        rs->close();
    }
    if (size < 0) return;
    if (plxDataBase_->excuteUpdate(PLXCacheRelation::deleteRow(), {Value(cacheId)})) diskUsage_ -= size;
}

void PLXDiskCache::removeAllObjects() {
    SemaphoreHold hold(*this);
    // The connection must be closed before its file is deleted, and the semaphore is held until
    // the new database is open, so no other call meets the gap.
    if (!plxDataBase_->close()) return;
    auto& files = NSFileManager::defaultManager();
    if (files.fileExistsAtPath(dbPath_) && !files.removeItemAtPath(dbPath_)) {
        PLX_LOG("PLXDiskCache could not remove file to path : " + dbPath_);
        return;
    }
    // The write-ahead log and its shared-memory file belong to the deleted database and must not
    // be left beside a new one. They are often gone after the close, so the results are not
    // checked.
    files.removeItemAtPath(dbPath_ + "-wal");
    files.removeItemAtPath(dbPath_ + "-shm");
    diskUsage_ = 0;
    if (!openDatabase()) {
        PLX_LOG("PLXDatabase: error occur database openning");
    }
}

void PLXDiskCache::trimToCapacity(std::int64_t) {
    // A queued trim does not keep the cache alive; if the cache is gone by the time it runs, it
    // does nothing.
    std::weak_ptr<PLXDiskCache> weakSelf = weak_from_this();
    queue_->async([weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        // Declared after self, so it is destroyed first and the semaphore is signalled while the
        // cache still exists.
        SemaphoreHold hold(*self);
        // Checked when the block runs, not when it is queued: after several quick stores the first
        // trim may do all the work and the later ones return here.
        if (self->diskCapacity_ == 0 || self->diskUsage_ <= self->diskCapacity_) return;
        std::vector<std::pair<std::string, std::int64_t>> rows;  // most recently used first
        if (auto rs = self->plxDataBase_->excuteQuery(PLXCacheRelation::orderByLeastUsedTime())) {
            while (rs->next())
                rows.emplace_back(rs->stringForColumnIndex(0).value_or(""), rs->longLongForColumnIndex(3));
        }
        // Deletes from the back, the least recently used end. With capacity 1000, total 1300 and
        // oldest rows of 200 and 150 bytes, the total goes to 1100, then 950, and the loop stops.
        while (!rows.empty()) {
            auto [cacheId, size] = rows.back();
            // Stopping on a failed delete matters: the row is still at the back, and the loop
            // would retry it endlessly.
            if (!self->plxDataBase_->excuteUpdate(PLXCacheRelation::deleteRow(), {Value(cacheId)})) break;
            rows.pop_back();
            self->diskUsage_ -= size;
            if (self->diskUsage_ <= self->diskCapacity_) break;
        }
    });
}
