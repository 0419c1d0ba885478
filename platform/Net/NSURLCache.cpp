/*
 * Holds responses in memory, keyed by URL, and drops the oldest stored ones when their summed cost
 * exceeds the capacity. Entries sit in storing order, and a lookup does not move them, so eviction
 * goes by time of storing and not by last use. The mutex keeps usage_ equal to the sum of the
 * entries' costs, and each change to the list must adjust both. A separate mutex guards the
 * process-wide shared instance.
 */
#include "NSURLCache.h"

#include "NetSupport.h"

namespace {
std::mutex sharedMutex;
// Built on first use; callers hold sharedMutex while they touch the returned reference.
std::shared_ptr<NSURLCache>& sharedSlot() {
    static std::shared_ptr<NSURLCache> cache = std::make_shared<NSURLCache>();
    return cache;
}
}  // namespace

std::shared_ptr<NSURLCache> NSURLCache::sharedURLCache() {
    std::lock_guard lock(sharedMutex);
    return sharedSlot();
}

void NSURLCache::setSharedURLCache(std::shared_ptr<NSURLCache> cache) {
    std::lock_guard lock(sharedMutex);
    // Null installs a fresh default cache, so the shared pointer stays non-null. Holders of the
    // previous cache keep it alive through their own pointers.
    sharedSlot() = cache ? std::move(cache) : std::make_shared<NSURLCache>();
}

NSURLCache::NSURLCache(std::uint64_t memoryCapacity, std::uint64_t diskCapacity, std::string diskPath)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity), diskPath_(std::move(diskPath)) {}

// The fragment is cut off, so "/a#x" and "/a#y" on one host share an entry.
std::string NSURLCache::keyFor(const NSURLRequest& request) {
    std::string key = request.URL();
    if (auto hash = key.find('#'); hash != std::string::npos) key.resize(hash);
    return key;
}

std::optional<NSCachedURLResponse> NSURLCache::cachedResponseForRequest(const NSURLRequest& request) const {
    std::string key = keyFor(request);
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.key == key) return entry.response;
    return std::nullopt;
}

void NSURLCache::storeCachedResponse(const NSCachedURLResponse& cachedResponse, const NSURLRequest& request) {
    if (cachedResponse.storagePolicy() == NSURLCacheStoragePolicy::NotAllowed) return;
    std::string key = keyFor(request);
    // A 1000-byte body under a 20-character key costs 1276.
    std::uint64_t cost = cachedResponse.data().size() + key.size() + 256;
    std::lock_guard lock(mutex_);
    // The old entry goes before the size check, so a response too large to keep still removes the
    // one it supersedes.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key) {
            usage_ -= it->cost;
            entries_.erase(it);
            break;
        }
    }
    if (cost > memoryCapacity_) return;  // larger than the whole cache
    entries_.push_back({key, cachedResponse, cost});
    usage_ += cost;
    // Evicts from the front; the entry just added is at the back and fits by itself, so it
    // survives.
    while (usage_ > memoryCapacity_ && !entries_.empty()) {
        usage_ -= entries_.front().cost;
        entries_.pop_front();
    }
}

void NSURLCache::removeCachedResponseForRequest(const NSURLRequest& request) {
    std::string key = keyFor(request);
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key) {
            usage_ -= it->cost;
            entries_.erase(it);
            return;
        }
    }
}

void NSURLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    usage_ = 0;
}

std::uint64_t NSURLCache::memoryCapacity() const {
    return memoryCapacity_;
}
std::uint64_t NSURLCache::diskCapacity() const {
    return diskCapacity_;
}

std::uint64_t NSURLCache::currentMemoryUsage() const {
    std::lock_guard lock(mutex_);
    return usage_;
}

std::size_t NSURLCache::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

// Only the Expires field is consulted. An unparsable date, or one equal to `now`, counts as not
// fresh.
bool NSURLCache::isFresh(const NSCachedURLResponse& cachedResponse, double now) {
    std::string expires = cachedResponse.response().valueForHTTPHeaderField("Expires");
    auto date = netsupport::parseHTTPDate(expires);
    return date && *date > now;
}
