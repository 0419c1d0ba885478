#pragma once
// NSURLCache: stored answers of GET requests, keyed by the request URL. A session asks it before going
// to the network (a stored answer is served while its "Expires" lies in the future) and offers it every
// successful GET answer (the session delegate may change or refuse what is stored). Entries are kept in
// memory up to `memoryCapacity` bytes, the oldest dropped first. `currentMemoryUsage` is what the
// settings screen reports as the cache size.
//
// Threading: every call is safe from any thread.
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "NSCachedURLResponse.h"

class NSURLCache {
public:
    static constexpr std::uint64_t DefaultMemoryCapacity = 4 * 1024 * 1024;

    // The shared cache (replaceable, as the platform allows).
    static std::shared_ptr<NSURLCache> sharedURLCache();
    static void setSharedURLCache(std::shared_ptr<NSURLCache> cache);

    explicit NSURLCache(std::uint64_t memoryCapacity = DefaultMemoryCapacity, std::uint64_t diskCapacity = 0,
                        std::string diskPath = {});

    std::optional<NSCachedURLResponse> cachedResponseForRequest(const NSURLRequest& request) const;
    void storeCachedResponse(const NSCachedURLResponse& cachedResponse, const NSURLRequest& request);
    void removeCachedResponseForRequest(const NSURLRequest& request);
    void removeAllCachedResponses();

    std::uint64_t memoryCapacity() const;
    std::uint64_t diskCapacity() const;
    std::uint64_t currentMemoryUsage() const;
    std::uint64_t currentDiskUsage() const { return 0; }  // nothing is written to disk
    std::size_t count() const;

    // Whether an entry may be served without asking the network at `now` (seconds since 1970): its
    // "Expires" parses and lies after now.
    static bool isFresh(const NSCachedURLResponse& cachedResponse, double now);

private:
    struct Entry {
        std::string key;
        NSCachedURLResponse response;
        std::uint64_t cost;
    };
    static std::string keyFor(const NSURLRequest& request);
    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // oldest first
    std::uint64_t memoryCapacity_, diskCapacity_, usage_ = 0;
    std::string diskPath_;
};
