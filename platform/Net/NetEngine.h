#pragma once
// NetEngine: runs the process's HTTP transfers on libcurl's multi interface, driven from the main run
// loop: the loop watches the transfers' sockets and curl's timer, so an answer is read and handed over on
// the main thread without a hop through another thread. `perform` runs one transfer to its end on the
// calling thread instead, for the blocking send of background code. NSURLSession and NSURLConnection
// run their transfers on it; libcurl stays inside NetEngine.cpp, which opens it with the first
// transfer.
//
// Each transfer ends with an error when no byte moves for the request's timeout (the idle timeout), when
// its overall time runs out, or when its body grows past its size limit.
//
// Threading: start, cancel and setPaused are safe from any thread (from other threads they take effect
// when the main loop next runs); started transfers move only while the main thread runs the loop, and
// their callbacks run there and must not block or run the loop. On the main thread, outside the engine's
// callbacks, start begins the transfer at once: its callbacks may run before start returns (an address
// we do not fetch ends there), so the caller must not hold a lock they take. `perform` must not be
// called on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "NSHTTPURLResponse.h"
#include "NSURLError.h"

class NSHTTPCookieStorage;

struct NetTransfer {
    // Sent as is (cookies, Range etc. already on it); shared with the task that asked for it, not copied.
    std::shared_ptr<const NSURLRequest> request;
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
    // Largest body accepted (0: no limit): a longer answer (or one whose Content-Length says so) ends
    // with NSURLErrorDataLengthExceedsMaximum. Exactly the limit is accepted.
    std::int64_t maximumBodyBytes = 0;
    // Seconds the whole transfer may take, however steadily bytes arrive (0: no limit); past it the
    // transfer ends with NSURLErrorTimedOut.
    double overallTimeout = 0;
    // A CA certificate file (PEM) trusted for https in place of the system store (empty: the system
    // store). Chain and host name are verified either way.
    std::string certificateAuthorityFile;
};

class NetEngine {
public:
    static NetEngine& shared();
    // An identifier for a transfer about to start, for cancel and setPaused (which may be called with
    // it as soon as start has been called).
    std::uint64_t newIdentifier();
    // Starts the transfer under `identifier` (from newIdentifier).
    void start(std::uint64_t identifier, std::shared_ptr<NetTransfer> transfer);
    // Ends it with NSURLErrorCancelled (nothing when it has already ended).
    void cancel(std::uint64_t identifier);
    // Holds or releases the transfer; a held transfer does not time out (its overall time still runs).
    void setPaused(std::uint64_t identifier, bool paused);
    // Transfers started and not yet completed (tests, and the tour waiting for a screen to settle).
    std::size_t transfersInFlight() const;
    // Runs the transfer to its end on the calling thread (not the main thread), callbacks included.
    static void perform(std::shared_ptr<NetTransfer> transfer);
    // Tests: the library to open in place of libcurl. Only before the first transfer. Without a usable
    // libcurl every transfer ends with NSURLErrorCannotConnectToHost saying why; the process goes on.
    static void openInsteadForTests(std::string soname);

    struct Impl;

private:
    NetEngine();
    Impl* impl_;
};
