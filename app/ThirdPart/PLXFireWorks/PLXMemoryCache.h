#pragma once
// PLXMemoryCache: the first level of the response-object cache — an in-memory map bounded by a number of
// entries that drops the least recently used entry first, and empties itself on a memory warning.
// After an insert, trimming to the capacity runs on the cache's serial queue "com.plx.memory.cache", so the
// map may briefly hold more entries than the capacity.
//
// Threading: safe from any thread; one mutex guards the map. Lock order: a PLXCache takes its own mutex
// before this one, never after.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "PLXLinkedHashMap.h"

// The application's memory-warning notification (posted on the main thread).
// (UIApplicationDidReceiveMemoryWarningNotification: the application object's, from UIApplication.h.)
#include "UIApplication.h"

class PLXMemoryCache : public std::enable_shared_from_this<PLXMemoryCache> {
public:
    static std::shared_ptr<PLXMemoryCache> create(unsigned long memoryCapacity = 10);
    explicit PLXMemoryCache(unsigned long memoryCapacity);
    ~PLXMemoryCache();
    PLXMemoryCache(const PLXMemoryCache&) = delete;
    PLXMemoryCache& operator=(const PLXMemoryCache&) = delete;

    void setObject(Value object, const std::string& key);
    std::optional<Value> objectForKey(const std::string& key);
    void removeObjectWithKey(const std::string& key);
    void removeAllObjects();
    // Queues the trimming to at most `capacity` entries.
    void trimToCapacity(unsigned long capacity);

    unsigned long memoryCapacity() const { return memoryCapacity_; }
    std::size_t count();
    std::vector<std::string> keysInUseOrder();
    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }

private:
    std::mutex mutex_;
    std::shared_ptr<DispatchQueue> queue_;
    unsigned long memoryCapacity_;
    PLXLinkedHashMap linkedHashMap_;
};
