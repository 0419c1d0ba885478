#pragma once
// NSCachedURLResponse: one entry of the URL cache — the HTTP response, its body, user info and how it
// may be stored.
//
// A plain value; copy it freely between threads.
#include "NSHTTPURLResponse.h"

enum class NSURLCacheStoragePolicy { Allowed = 0, AllowedInMemoryOnly = 1, NotAllowed = 2 };

class NSCachedURLResponse {
public:
    NSCachedURLResponse() = default;
    NSCachedURLResponse(NSHTTPURLResponse response, Bytes data, Value userInfo = Value(),
                        NSURLCacheStoragePolicy storagePolicy = NSURLCacheStoragePolicy::Allowed)
        : response_(std::move(response)),
          data_(std::move(data)),
          userInfo_(std::move(userInfo)),
          storagePolicy_(storagePolicy) {}

    const NSHTTPURLResponse& response() const { return response_; }
    const Bytes& data() const { return data_; }
    const Value& userInfo() const { return userInfo_; }
    NSURLCacheStoragePolicy storagePolicy() const { return storagePolicy_; }

private:
    NSHTTPURLResponse response_;
    Bytes data_;
    Value userInfo_;
    NSURLCacheStoragePolicy storagePolicy_ = NSURLCacheStoragePolicy::Allowed;
};
