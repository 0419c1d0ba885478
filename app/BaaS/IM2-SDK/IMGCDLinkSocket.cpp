/*
 * Adapts GCDAsyncSocket to the socket interface of the message link. Calls go straight to the
 * socket, while its events pass through Forwarder, which hands them to the link's delegate and
 * decides which event counts as connected. connectToHost settles the TLS choice before each
 * connect, and the connect event depends on it.
 */
#include "IMGCDLinkSocket.h"

#include <atomic>

#include "GCDAsyncSocket.h"
#include "ZBEnvManager.h"

struct IMGCDLinkSocket::Forwarder : GCDAsyncSocketDelegate {
    std::weak_ptr<IMLinkSocketDelegate> link;
    // Atomic because connectToHost writes it on the caller's thread while the connect event reads
    // it on the socket's queue.
    std::atomic<bool> secured{false};  // this connection is ready only once TLS is up

    void socket(GCDAsyncSocket&, const std::string&, std::uint16_t) override {
        // With TLS the bare TCP connect is swallowed; socketDidSecure reports it later, so the
        // link hears of one connect and not two.
        if (secured) return;
        if (auto target = link.lock()) target->linkSocketDidConnect();
    }
    void socketDidSecure(GCDAsyncSocket&) override {
        if (auto target = link.lock()) target->linkSocketDidConnect();
    }
    void socket(GCDAsyncSocket&, const Bytes& data, long) override {
        if (auto target = link.lock()) target->linkSocketDidRead(data);
    }
    bool wantsWriteCompletions() const override { return false; }  // the link does not use them
    void socketDidDisconnect(GCDAsyncSocket&, const NSError* error) override {
        if (auto target = link.lock()) target->linkSocketDidDisconnect(error);
    }
};

IMGCDLinkSocket::IMGCDLinkSocket(const std::shared_ptr<IMLinkSocketDelegate>& delegate,
                                 std::shared_ptr<DispatchQueue> queue)
    : forwarder_(std::make_shared<Forwarder>()) {
    forwarder_->link = delegate;
    socket_ = GCDAsyncSocket::create(forwarder_, std::move(queue));
}

IMGCDLinkSocket::~IMGCDLinkSocket() = default;

bool IMGCDLinkSocket::connectToHost(const std::string& host, std::uint16_t port, double timeout,
                                    NSError* error) {
    auto& env = ZBEnvManager::sharedInstance();
    const bool secured = env.messageLinkTLS();
    // startTLS comes before the connect. When it refuses, the method returns with the secured flag
    // untouched, so a connection already running keeps its setting.
    if (secured && !socket_->startTLS({host, env.messageLinkCAFile()})) {
        if (error)
            *error = NSError::make(GCDAsyncSocketErrorDomain, GCDAsyncSocketBadConfigError,
                                   "Attempting to connect while connected or connecting.");
        return false;
    }
    // Set before connecting, or a quick connect event could still see the previous connection's
    // choice.
    forwarder_->secured = secured;
    return socket_->connectToHost(host, port, timeout, error);
}

void IMGCDLinkSocket::writeData(Bytes frames) {
    if (!frames.empty()) socket_->writeData(std::move(frames), -1, 0);
}

void IMGCDLinkSocket::readData() {
    socket_->readDataWithTimeout(-1, 0);
}

void IMGCDLinkSocket::disconnect() {
    socket_->disconnect();
}
