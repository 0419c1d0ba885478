/*
 * Guards a use-ordered map with one mutex and keeps it near its capacity. Inserts happen at once
 * on the caller's thread, while the trimming they cause is queued and takes the same mutex later.
 * A memory warning empties the map through an observer that lives as long as the cache.
 */
#include "PLXMemoryCache.h"

#include "NSNotificationCenter.h"

std::shared_ptr<PLXMemoryCache> PLXMemoryCache::create(unsigned long memoryCapacity) {
    return std::make_shared<PLXMemoryCache>(memoryCapacity);
}

PLXMemoryCache::PLXMemoryCache(unsigned long memoryCapacity)
    : queue_(DispatchQueue::serial("com.plx.memory.cache")), memoryCapacity_(memoryCapacity) {
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidReceiveMemoryWarningNotification,
                                                      [this](const NSNotification&) { removeAllObjects(); });
}

PLXMemoryCache::~PLXMemoryCache() {
    // The observer's block holds a raw `this`, so it must be gone before the members are
    // destroyed.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void PLXMemoryCache::setObject(Value object, const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        linkedHashMap_.insertObject(std::move(object), key);
    }
    trimToCapacity(memoryCapacity_);
}

std::optional<Value> PLXMemoryCache::objectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return linkedHashMap_.findObjctForKey(key);
}

void PLXMemoryCache::removeObjectWithKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    linkedHashMap_.eraseObjectForKey(key);
}

void PLXMemoryCache::removeAllObjects() {
    std::lock_guard<std::mutex> lock(mutex_);
    linkedHashMap_.eraseAll();
}

// Drops entries from the least recently used end: with capacity 10 and 12 entries, two go. A
// queued trim holds only a weak reference, so it doesn't keep the cache alive and does nothing
// once the cache is released.
void PLXMemoryCache::trimToCapacity(unsigned long capacity) {
    std::weak_ptr<PLXMemoryCache> weakSelf = weak_from_this();
    queue_->async([weakSelf, capacity] {
        auto self = weakSelf.lock();
        if (!self) return;
        std::lock_guard<std::mutex> lock(self->mutex_);
        while (self->linkedHashMap_.currentTotalUsage() > capacity) self->linkedHashMap_.eraseLastObject();
    });
}

std::size_t PLXMemoryCache::count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return linkedHashMap_.currentTotalUsage();
}

std::vector<std::string> PLXMemoryCache::keysInUseOrder() {
    std::lock_guard<std::mutex> lock(mutex_);
    return linkedHashMap_.keysInUseOrder();
}
