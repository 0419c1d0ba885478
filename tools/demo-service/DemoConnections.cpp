#include "DemoConnections.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr auto sweepInterval = std::chrono::milliseconds(250);
// How long after a large request freed memory is handed back: its answer may still be on its way out.
constexpr auto releaseFor = std::chrono::seconds(3);

// The port of a socket address, or -1 for another kind of address.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

int localPortOf(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    return portOf(address);
}

int peerPortOf(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    return portOf(address);
}

// One thread per connection, at most `maximum` at once. Finished threads are joined as new ones start,
// and all of them at shutdown.
class ConnectionQueue : public httplib::TaskQueue {
public:
    explicit ConnectionQueue(std::size_t maximum) : maximum_(maximum) {}

    void enqueue(std::function<void()> task) override {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return running_ < maximum_; });
        joinFinished();
        ++running_;
        auto done = std::make_shared<std::atomic<bool>>(false);
        threads_.push_back({std::thread([this, done, task = std::move(task)] {
                                task();
                                std::lock_guard finished(mutex_);
                                --running_;
                                done->store(true);
                                room_.notify_all();
                            }),
                            done});
    }

    void shutdown() override {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return running_ == 0; });
        for (auto& worker : threads_) worker.thread.join();
        threads_.clear();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void joinFinished() {
        auto finished = std::partition(threads_.begin(), threads_.end(),
                                       [](const Worker& worker) { return !worker.done->load(); });
        for (auto it = finished; it != threads_.end(); ++it) it->thread.join();
        threads_.erase(finished, threads_.end());
    }

    const std::size_t maximum_;
    std::mutex mutex_;
    std::condition_variable room_;
    std::size_t running_ = 0;
    std::vector<Worker> threads_;
};

}  // namespace

DemoConnections::DemoConnections() : DemoConnections(Limits{}) {}

DemoConnections::DemoConnections(Limits limits) : limits_(limits) {}

DemoConnections::~DemoConnections() {
    stopWatching();
}

httplib::TaskQueue* DemoConnections::newTaskQueue() {
    return new ConnectionQueue(limits_.maximum);
}

void DemoConnections::watch(int localPort) {
    stopWatching();
    {
        std::lock_guard lock(mutex_);
        watching_ = true;
        localPort_ = localPort;
        lastActive_.clear();
    }
    // The library listens with a backlog of 5, which drops connections arriving in a burst (the clients
    // retry only after a second); a second listen() widens the queue.
    forEachSocket([](int fd, int peerPort) {
        if (peerPort < 0) listen(fd, SOMAXCONN);
    });
    watcher_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (watching_) {
            wake_.wait_for(lock, sweepInterval, [&] { return !watching_; });
            if (!watching_) break;
            lock.unlock();
            sweep();
            lock.lock();
        }
    });
}

void DemoConnections::stopWatching() {
    {
        std::lock_guard lock(mutex_);
        watching_ = false;
    }
    wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

void DemoConnections::closeAll() {
    for (const auto& connection : openConnections()) shutdown(connection.fd, SHUT_RDWR);
}

void DemoConnections::requestStarted(int peerPort) {
    std::lock_guard lock(mutex_);
    ++busy_[peerPort];
}

void DemoConnections::requestFinished(int peerPort) {
    std::lock_guard lock(mutex_);
    if (--busy_[peerPort] <= 0) busy_.erase(peerPort);
    // The idle time of a kept-alive connection counts from its last answer.
    for (auto& [connection, when] : lastActive_) {
        if (connection.second == peerPort) when = Clock::now();
    }
}

void DemoConnections::releaseMemorySoon() {
    std::lock_guard lock(mutex_);
    releaseUntil_ = Clock::now() + releaseFor;
}

std::vector<DemoConnections::Open> DemoConnections::openConnections() const {
    std::vector<Open> found;
    forEachSocket([&](int fd, int peerPort) {
        if (peerPort > 0) found.push_back({fd, peerPort});
    });
    return found;
}

void DemoConnections::forEachSocket(const std::function<void(int fd, int peerPort)>& visit) const {
    // The HTTP library gives no handle on its sockets; on Linux they are the process's TCP sockets whose
    // local port is ours (the listening one has no peer).
    const int port = localPort_;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return;
    while (dirent* entry = readdir(fds)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || fd < 0 || fd == dirfd(fds)) continue;
        if (localPortOf(static_cast<int>(fd)) != port) continue;
        visit(static_cast<int>(fd), peerPortOf(static_cast<int>(fd)));
    }
    closedir(fds);
}

void DemoConnections::sweep() {
    const auto open = openConnections();
    const auto now = Clock::now();
    const double limit = open.size() >= limits_.crowded ? limits_.crowdedIdleSeconds : limits_.idleSeconds;
    std::vector<int> idle;
    bool release = false;
    {
        std::lock_guard lock(mutex_);
        release = now < releaseUntil_;
        std::map<std::pair<int, int>, Clock::time_point> seen;
        for (const auto& connection : open) {
            const auto key = std::make_pair(connection.fd, connection.peerPort);
            auto previous = lastActive_.find(key);
            auto when =
                previous == lastActive_.end() || busy_.count(connection.peerPort) ? now : previous->second;
            seen[key] = when;
            if (std::chrono::duration<double>(now - when).count() > limit) idle.push_back(connection.fd);
        }
        lastActive_ = std::move(seen);
    }
    // The worker serving the connection sees its end and lets it go.
    for (int fd : idle) {
        if (localPortOf(fd) == localPort_) shutdown(fd, SHUT_RDWR);
    }
    if (release) malloc_trim(0);
}
