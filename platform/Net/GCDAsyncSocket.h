#pragma once
// GCDAsyncSocket: an asynchronous TCP connection. Connect, read (an exact length, or whatever arrives)
// and write are queued requests, each with a timeout (negative: none) and a tag handed back when it
// completes. The delegate hears, on the delegate queue, in order: connected, each read and write done,
// and exactly once the disconnect (no error when we asked for it with `disconnect`; otherwise the cause:
// refused, connect/read/write timeout, closed by the peer, a refused TLS handshake).
//
// TLS (OpenSSL): `startTLS` before `connectToHost` makes the connection run a TLS handshake right after
// the TCP connect. The peer's certificate chain is checked against a CA file or the system store, and
// the certificate must name the peer (host name or IP address); there is no way to skip either check.
// The delegate hears connected, then secured; reads and writes asked for meanwhile wait for the handshake.
//
// The sockets of the process share one I/O thread (standalone Asio). A read is handed to a serial
// delegate queue that is idle on the I/O thread itself (DispatchHandOff.h), with what that block queues
// behind it, up to a few blocks: such a delegate must not wait for the socket's own I/O. A write with
// nothing ahead of it on a plain (not TLS) connection goes straight into the socket from the calling
// thread, without blocking; what the socket does not take at once follows on the I/O thread, in order.
// Threading: every call is safe from any thread; the delegate is held weakly.
#include <cstdint>
#include <memory>
#include <string>

#include "NSURLError.h"

class DispatchQueue;
class GCDAsyncSocket;

extern const std::string GCDAsyncSocketErrorDomain;
enum : long {
    GCDAsyncSocketNoError = 0,
    GCDAsyncSocketBadConfigError = 1,
    GCDAsyncSocketBadParamError = 2,
    GCDAsyncSocketConnectTimeoutError = 3,
    GCDAsyncSocketReadTimeoutError = 4,
    GCDAsyncSocketWriteTimeoutError = 5,
    GCDAsyncSocketReadMaxedOutError = 6,
    GCDAsyncSocketClosedError = 7,
    GCDAsyncSocketOtherError = 8,
    GCDAsyncSocketTLSError = 9,  // the handshake failed: untrusted chain, wrong name, not a TLS peer
};

struct GCDAsyncSocketTLSSettings {
    // The name the peer's certificate must carry: a host name or an IP literal. Empty: the host given
    // to connectToHost.
    std::string peerName;
    // PEM file of the certificate authorities to trust; empty: the system store.
    std::string certificateAuthorityFile;
};

class GCDAsyncSocketDelegate {
public:
    virtual ~GCDAsyncSocketDelegate() = default;
    // socket:didConnectToHost:port:
    virtual void socket(GCDAsyncSocket& sock, const std::string& host, std::uint16_t port);
    // socket:didReadData:withTag:
    virtual void socket(GCDAsyncSocket& sock, const Bytes& data, long tag);
    // socket:didWriteDataWithTag:
    virtual void socket(GCDAsyncSocket& sock, long tag);
    // Whether the delegate is told each write done (asked at each write). A delegate that
    // does nothing with them answers false and spares a hop to its queue per write.
    virtual bool wantsWriteCompletions() const { return true; }
    // socketDidDisconnect:withError: — error nullptr when we asked for the close.
    virtual void socketDidDisconnect(GCDAsyncSocket& sock, const NSError* error);
    // socketDidSecure: — the TLS handshake succeeded and the peer's certificate was accepted.
    virtual void socketDidSecure(GCDAsyncSocket& sock);
};

class GCDAsyncSocket : public std::enable_shared_from_this<GCDAsyncSocket> {
public:
    struct Impl;
    // delegateQueue nullptr: the main queue.
    static std::shared_ptr<GCDAsyncSocket> create(const std::shared_ptr<GCDAsyncSocketDelegate>& delegate,
                                                  std::shared_ptr<DispatchQueue> delegateQueue);
    ~GCDAsyncSocket();

    void setDelegate(const std::shared_ptr<GCDAsyncSocketDelegate>& delegate);
    std::shared_ptr<GCDAsyncSocketDelegate> delegate() const;

    // Starts connecting; false (with the error) when it cannot start: no delegate, empty host, or
    // already connected or connecting. The outcome comes to the delegate.
    bool connectToHost(const std::string& host, std::uint16_t port, double timeout, NSError* error = nullptr);
    bool isConnected() const;
    bool isDisconnected() const;
    // Secures the next connection with TLS (see above). Only before connectToHost: false, with nothing
    // changed, while connecting or connected. Each connection needs its own call.
    bool startTLS(const GCDAsyncSocketTLSSettings& settings);
    bool isSecure() const;
    std::string connectedHost() const;
    std::uint16_t connectedPort() const;

    // Reads are served in order; each ends when its bytes are there (a timeout closes the connection).
    void readDataWithTimeout(double timeout, long tag);
    void readDataToLength(std::size_t length, double timeout, long tag);
    void writeData(const Bytes& data, double timeout, long tag);
    void writeData(Bytes&& data, double timeout, long tag);  // takes the bytes over instead of copying
    // Closes at once (pending reads and writes are dropped); the delegate hears it without an error.
    void disconnect();

private:
    GCDAsyncSocket() = default;
    std::shared_ptr<Impl> impl_;
};
