#pragma once
// NetEngine: the one network thread. It runs every HTTP transfer of the process on libcurl's multi
// interface and calls each transfer's callbacks on that thread. Internal to Net (NSURLSession and
// NSURLConnection are its users); libcurl stays inside NetEngine.cpp.
//
// Threading: start, cancel and setPaused are safe from any thread; callbacks run on the network thread
// and must not block.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "NSHTTPURLResponse.h"
#include "NSURLError.h"

class NSHTTPCookieStorage;

struct NetTransfer {
    NSURLRequest request;  // sent as is (cookies, Range etc. already on it)
    // Where Set-Cookie fields go (nullptr: nowhere).
    std::shared_ptr<NSHTTPCookieStorage> cookieStorage;
    // The final answer's head, once, before its first body bytes (or before completion when it has none).
    // Handed over by value: the receiver keeps it without copying.
    std::function<void(NSHTTPURLResponse response)> onResponse;
    // Body bytes; false stops the transfer with NSURLErrorCannotWriteToFile.
    std::function<bool(const char* data, std::size_t size)> onData;
    // Bytes of the body sent so far, out of the total.
    std::function<void(std::int64_t sent, std::int64_t total)> onUpload;
    // The end: error nullptr on success. Called exactly once (also after cancel).
    std::function<void(const NSError* error)> onComplete;
};

class NetEngine {
public:
    static NetEngine& shared();
    // Starts the transfer; the answer is its identifier for cancel and setPaused.
    std::uint64_t start(std::shared_ptr<NetTransfer> transfer);
    // Ends it with NSURLErrorCancelled (nothing when it has already ended).
    void cancel(std::uint64_t identifier);
    // Holds or releases the transfer; a held transfer does not time out.
    void setPaused(std::uint64_t identifier, bool paused);

    struct Impl;

private:
    NetEngine();
    Impl* impl_;
};
