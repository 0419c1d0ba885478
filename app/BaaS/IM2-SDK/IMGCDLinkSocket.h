#pragma once
// IMGCDLinkSocket: the message link's TCP connection on GCDAsyncSocket. Reads ask for whatever arrives,
// writes and reads have no timeout. Callbacks reach the link's delegate on the given queue.
// Each connection runs over TLS when ZBEnvManager's messageLinkTLS says so (read at each connect): the
// server's certificate must chain to messageLinkCAFile (or the system store) and name the host it was
// reached by; the link hears "connected" only once the handshake succeeded, and a refused handshake
// is a close with an error.
//
// Threading: as IMLinkSocket; the link delegate is held weakly.
#include <memory>

#include "IMLinkSocket.h"

class DispatchQueue;
class GCDAsyncSocket;

class IMGCDLinkSocket : public IMLinkSocket {
public:
    IMGCDLinkSocket(const std::shared_ptr<IMLinkSocketDelegate>& delegate,
                    std::shared_ptr<DispatchQueue> queue);
    ~IMGCDLinkSocket() override;

    bool connectToHost(const std::string& host, std::uint16_t port, double timeout, NSError* error) override;
    void writeData(Bytes frames) override;
    void readData() override;
    void disconnect() override;

private:
    struct Forwarder;
    std::shared_ptr<Forwarder> forwarder_;
    std::shared_ptr<GCDAsyncSocket> socket_;
};
