/*
 * Joins a memory level and a disk level behind one key-value interface. setObject stores in memory
 * and notes the key as dirty; sync later looks up the dirty keys in memory and copies their values
 * to disk. objectForKey goes the other way and copies a disk hit back into memory. The dirty list
 * holds keys without values, so whatever empties memory must sync first or give the unwritten
 * entries up.
 */
#include "PLXCache.h"

#include "NSNotificationCenter.h"

std::shared_ptr<PLXCache> PLXCache::create(const std::string& directory, unsigned long memoryCacheCapacity,
                                           std::int64_t diskCacheCapacity) {
    auto cache = std::make_shared<PLXCache>(directory, memoryCacheCapacity, diskCacheCapacity);
    // Started here and not in the constructor, where weak_from_this would still be empty and the
    // timer would find no cache.
    cache->syncRecursively();
    return cache;
}

PLXCache::PLXCache(const std::string& directory, unsigned long memoryCacheCapacity,
                   std::int64_t diskCacheCapacity)
    : directory_(directory),
      memoryCache_(PLXMemoryCache::create(memoryCacheCapacity == 0 ? 10 : memoryCacheCapacity)),
      diskCache_(PLXDiskCache::create(directory, diskCacheCapacity)),
      queue_(DispatchQueue::serial("com.plx.cache.sync")) {
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationWillTerminateNotification,
                                                      [this](const NSNotification&) { sync(); });
}

PLXCache::~PLXCache() {
    // The observer captured a bare this, so it must go before the object does.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void PLXCache::setObject(const Value& object, const std::string& key) {
    memoryCache_->setObject(object, key);
    bool syncNow = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        syncArr_.push_back(key);
        // Repeated keys count too: with the default of 3, three writes to one key start a sync.
        syncNow = syncArr_.size() >= syncCount_;
    }
    if (syncNow) {
        std::weak_ptr<PLXCache> weakSelf = weak_from_this();
        queue_->async([weakSelf] {
            if (auto self = weakSelf.lock()) self->sync();
        });
    }
}

std::optional<Value> PLXCache::objectForKey(const std::string& key) {
    if (auto object = memoryCache_->objectForKey(key)) {
        // A memory hit does not read the disk, so the use is passed on to it here.
        if (diskCache_) diskCache_->setLeastUsedDate(Clock::current().wallNow(), key);
        return object;
    }
    if (!diskCache_) return std::nullopt;
    auto object = diskCache_->objectForKey(key);
    // Not marked dirty, since the disk already has it.
    if (object) memoryCache_->setObject(*object, key);
    return object;
}

void PLXCache::removeObjectWithKey(const std::string& key) {
    memoryCache_->removeObjectWithKey(key);
    if (diskCache_) diskCache_->removeObjectWithKey(key);
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(syncArr_, key);
}

std::optional<double> PLXCache::diskCacheModificationDateWithKey(const std::string& key) {
    if (!diskCache_) return std::nullopt;
    return diskCache_->modificationDateWithKey(key);
}

void PLXCache::purgeMemoryCache() {
    sync();
    memoryCache_->removeAllObjects();
}

void PLXCache::purgeAllCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        syncArr_.clear();
    }
    memoryCache_->removeAllObjects();
    if (diskCache_) diskCache_->removeAllObjects();
}

void PLXCache::setCustomSyncCount(unsigned long count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // 0 and 1 act alike: every setObject starts a sync.
    syncCount_ = count;
}

void PLXCache::setCustomSyncInterval(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A timer already running keeps its old delay; the new one counts from the next round.
    syncInterval_ = seconds;
}

std::size_t PLXCache::pendingKeyCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return syncArr_.size();
}

void PLXCache::sync() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& key : syncArr_) {
        // A key the memory level has already evicted is dropped without reaching the disk.
        auto object = memoryCache_->objectForKey(key);
        if (object && diskCache_) diskCache_->setObject(*object, key);
    }
    syncArr_.clear();
}

void PLXCache::syncRecursively() {
    double interval;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        interval = syncInterval_;
    }
    std::weak_ptr<PLXCache> weakSelf = weak_from_this();
    // Each round syncs and then arms the next, so the delay runs from the end of the writing; the
    // rounds end once the cache is gone.
    queue_->after(interval, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->sync();
        self->syncRecursively();
    });
}
