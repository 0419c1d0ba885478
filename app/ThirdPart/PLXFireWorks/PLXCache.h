#pragma once
// PLXCache: the response-object cache of the request framework — a small LRU memory level in front of a
// SQLite disk level. Writes go to memory at once and reach the disk later in batches (write-behind: at the
// third dirty key, at every timed write every 5 s on the app clock, at a memory purge and when the app is
// about to terminate); reads look in memory first and fall back to disk.
//
// Threading: safe from any thread. Its mutex guards the dirty-key list and the sync settings; `sync` holds
// it while calling into both levels, so the lock order is always this mutex, then the memory cache's mutex
// or the disk cache's semaphore. Timed and count-started writes run on the serial queue "com.plx.cache.sync".
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "PLXDiskCache.h"
#include "PLXMemoryCache.h"

// The application's will-terminate notification.
// (UIApplicationWillTerminateNotification: the application object's, from UIApplication.h.)
#include "UIApplication.h"

class PLXCache : public std::enable_shared_from_this<PLXCache> {
public:
    // Memory capacity 0 means the memory cache's default (10 entries); disk capacity 0 means no limit.
    // A disk level that cannot be opened leaves a memory-only cache.
    static std::shared_ptr<PLXCache> create(const std::string& directory,
                                            unsigned long memoryCacheCapacity = 0,
                                            std::int64_t diskCacheCapacity = 0);
    PLXCache(const std::string& directory, unsigned long memoryCacheCapacity, std::int64_t diskCacheCapacity);
    ~PLXCache();
    PLXCache(const PLXCache&) = delete;
    PLXCache& operator=(const PLXCache&) = delete;

    void setObject(const Value& object, const std::string& key);
    std::optional<Value> objectForKey(const std::string& key);
    void removeObjectWithKey(const std::string& key);
    // When the key's value was last written to disk (whole seconds since 1970); none without a row.
    std::optional<double> diskCacheModificationDateWithKey(const std::string& key);
    void purgeMemoryCache();  // writes the dirty keys first, so nothing is lost
    void purgeAllCache();     // drops everything, dirty keys included
    void setCustomSyncCount(unsigned long count);
    void setCustomSyncInterval(double seconds);
    void sync();

    const std::string& directory() const { return directory_; }
    const std::shared_ptr<PLXMemoryCache>& memoryCache() const { return memoryCache_; }
    const std::shared_ptr<PLXDiskCache>& diskCache() const { return diskCache_; }
    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }
    std::size_t pendingKeyCount();

private:
    void syncRecursively();

    std::string directory_;
    std::shared_ptr<PLXMemoryCache> memoryCache_;
    std::shared_ptr<PLXDiskCache> diskCache_;
    std::vector<std::string> syncArr_;
    unsigned long syncCount_ = 3;
    double syncInterval_ = 5.0;
    std::mutex mutex_;
    std::shared_ptr<DispatchQueue> queue_;
};
