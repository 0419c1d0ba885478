#pragma once
// PLXDiskCache: the persistent second level of the response-object cache — archived values in one SQLite
// table ("plxCache.sqlite", table `plxcache`), bounded by a total byte size and trimmed least recently
// used first. A row's id is the MD5 of the key's text; its times come from the app clock (whole seconds
// since 1970). Values are archived as their JSON text.
//
// Threading: safe from any thread. A semaphore with one permit serialises all database work and the usage
// bookkeeping; trimming runs on the concurrent queue "com.plx.disk.cache" under the same semaphore.
// Lock order: a PLXCache takes its own mutex before this semaphore, never after.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Dispatch.h"
#include "Value.h"

class PLXDataBase;

class PLXDiskCache : public std::enable_shared_from_this<PLXDiskCache> {
public:
    // None when the directory or the database cannot be set up. Capacity 0 means no limit.
    static std::shared_ptr<PLXDiskCache> create(const std::string& directoryPath,
                                                std::int64_t diskCapacity = 0);
    PLXDiskCache(std::string directoryPath, std::int64_t diskCapacity);
    ~PLXDiskCache();
    PLXDiskCache(const PLXDiskCache&) = delete;
    PLXDiskCache& operator=(const PLXDiskCache&) = delete;

    void setObject(const Value& object, const std::string& key);
    std::optional<Value> objectForKey(const std::string& key);
    void setLeastUsedDate(double date, const std::string& key);
    bool setLeastUsedDateUnLockFile(double date, const std::string& key);  // caller holds the semaphore
    std::optional<double> leastUsedDateWithKey(const std::string& key);
    std::optional<double> modificationDateWithKey(const std::string& key);
    void removeObjectWithKey(const std::string& key);
    void removeObjectInUnlockWithKey(const std::string& key);  // caller holds the semaphore
    // Deletes the database file and starts an empty one.
    void removeAllObjects();
    // Schedules trimming to the cache's own capacity (the argument is not consulted).
    void trimToCapacity(std::int64_t capacity);

    void semaphoreLock() { semaphore_.wait(); }
    void semaphoreUnLock() { semaphore_.signal(); }

    std::int64_t diskCapacity() const { return diskCapacity_; }
    std::int64_t diskUsage();
    const std::string& dbPath() const { return dbPath_; }
    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }

    // The row id of a key: MD5 hex of the key's text.
    static std::string cacheIdForKey(const std::string& key);

private:
    bool setUp();
    bool openDatabase();
    std::optional<double> dateColumn(const std::string& key, const char* column);

    DispatchSemaphore semaphore_{1};
    std::shared_ptr<DispatchQueue> queue_;
    std::string directoryPath_;
    std::string dbPath_;
    std::int64_t diskCapacity_;
    std::int64_t diskUsage_ = 0;
    std::shared_ptr<PLXDataBase> plxDataBase_;
};
