#pragma once
// DemoConnections: the demo service's accepted connections, kept so that slow clients cannot hold the
// service for everyone.
//
// Each connection gets a thread of its own (up to `maximum` at once; the next one waits for a place), so
// a normal request is never queued behind clients that send slowly or not at all. A watch thread looks
// at the open connections a few times a second and closes those that have not brought a whole request
// for `idleSeconds` (`crowdedIdleSeconds` once `crowded` connections are open); a request being answered
// never counts as idle. `closeAll` ends every connection at shutdown. After a large body or answer
// (`releaseMemorySoon`) the watch hands freed memory back to the system for a few seconds, since the
// allocator would otherwise keep it for the next one.
//
// Threading: safe from any thread. The task queue is handed to the HTTP library, which owns it and runs
// connections on it; the server reports each request's start and end from its worker threads.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class TaskQueue;
}

class DemoConnections {
public:
    struct Limits {
        std::size_t maximum = 256;
        std::size_t crowded = 64;
        double idleSeconds = 10;
        double crowdedIdleSeconds = 1;
    };
    DemoConnections();
    explicit DemoConnections(Limits limits);
    ~DemoConnections();  // stops watching
    DemoConnections(const DemoConnections&) = delete;
    DemoConnections& operator=(const DemoConnections&) = delete;

    // A new task queue for the HTTP library (which deletes it): one thread per connection.
    httplib::TaskQueue* newTaskQueue();

    // Starts the watch over the connections accepted on the local TCP port.
    void watch(int localPort);
    void stopWatching();
    // Shuts down every connection of the watched port (the listening socket must be closed already).
    void closeAll();

    // The request of the connection from `peerPort` is being answered / has been answered.
    void requestStarted(int peerPort);
    void requestFinished(int peerPort);
    // A large body or answer is about to be freed.
    void releaseMemorySoon();

private:
    using Clock = std::chrono::steady_clock;
    struct Open {
        int fd;
        int peerPort;
    };
    std::vector<Open> openConnections() const;
    // Each TCP socket of the watched port, the listening one with a peer port of -1.
    void forEachSocket(const std::function<void(int fd, int peerPort)>& visit) const;
    void sweep();

    const Limits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool watching_ = false;
    int localPort_ = 0;
    std::thread watcher_;
    std::map<int, int> busy_;  // peer port → requests being answered
    // When each connection (fd, peer port) was last seen busy, or first seen.
    std::map<std::pair<int, int>, Clock::time_point> lastActive_;
    Clock::time_point releaseUntil_{};  // freed memory goes back to the system until then
};
