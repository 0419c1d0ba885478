#include "IMGCDLinkSocket.h"

#include "GCDAsyncSocket.h"

struct IMGCDLinkSocket::Forwarder : GCDAsyncSocketDelegate {
    std::weak_ptr<IMLinkSocketDelegate> link;

    void socket(GCDAsyncSocket&, const std::string&, std::uint16_t) override {
        if (auto target = link.lock()) target->linkSocketDidConnect();
    }
    void socket(GCDAsyncSocket&, const Bytes& data, long) override {
        if (auto target = link.lock()) target->linkSocketDidRead(data);
    }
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
    return socket_->connectToHost(host, port, timeout, error);
}

void IMGCDLinkSocket::writeData(const Bytes& data) {
    socket_->writeData(data, -1, 0);
}

void IMGCDLinkSocket::readData() {
    socket_->readDataWithTimeout(-1, 0);
}

void IMGCDLinkSocket::disconnect() {
    socket_->disconnect();
}
