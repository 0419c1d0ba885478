#pragma once
// IMLinkSocket: what the message link needs of a TCP connection — connect with a timeout, write, read
// whatever arrives, disconnect — and the three things it hears back. IMGCDLinkSocket puts it on
// GCDAsyncSocket; tests and the fuzz target put a stand-in in its place.
//
// Threading: the calls are safe from any thread; the delegate is called on the queue the socket was
// made with (the link's socket queue), one call at a time.
#include <cstdint>
#include <string>

#include "NSError.h"
#include "Value.h"

class IMLinkSocketDelegate {
public:
    virtual ~IMLinkSocketDelegate() = default;
    virtual void linkSocketDidConnect() = 0;
    virtual void linkSocketDidRead(const Bytes& data) = 0;
    // Exactly once per connection attempt; error nullptr when the close was asked for.
    virtual void linkSocketDidDisconnect(const NSError* error) = 0;
};

class IMLinkSocket {
public:
    virtual ~IMLinkSocket() = default;
    // False (with the error) when the attempt cannot start.
    virtual bool connectToHost(const std::string& host, std::uint16_t port, double timeout,
                               NSError* error) = 0;
    // One or more whole frames back to back, leaving in one write.
    virtual void writeData(Bytes frames) = 0;
    virtual void readData() = 0;
    virtual void disconnect() = 0;
};
