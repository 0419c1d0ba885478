#pragma once
// IMLinkSocket: what the message link needs of a TCP connection — connect with a timeout, write, read
// whatever arrives, disconnect — and the three things it hears back. IMGCDLinkSocket puts it on
// GCDAsyncSocket; tests and the fuzz target put a stand-in in its place.
//
// Threading: the calls are safe from any thread; the delegate is called on the queue the socket was
// made with (the link's socket queue), one call at a time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NSError.h"
#include "PbDecoder.h"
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
    virtual void writeData(const Bytes& data) = 0;
    // Frames that leave together, in order. A socket that can puts them in one write; by default each
    // is its own writeData.
    virtual void writeFrames(std::vector<Bytes> frames) {
        for (const Bytes& frame : frames) writeData(frame);
    }
    // The same, with the `count` frames already joined back to back (each its varint length, then its
    // payload). A socket that can writes the bytes as they are; by default they are cut into their
    // frames again for writeFrames.
    virtual void writeJoinedFrames(Bytes joined, std::size_t count) {
        std::vector<Bytes> frames;
        frames.reserve(count);
        for (std::size_t at = 0; at < joined.size();) {
            // Whatever does not frame whole (never what the link joins) goes out as it is, as one last piece.
            std::size_t size = joined.size() - at;
            std::uint64_t length = 0;
            int prefix = 0;
            if (PbDecoder::decodeVarint(joined.data() + at, size, length, prefix) == PbDecoder::Status::Frame)
                size = static_cast<std::size_t>(std::min<std::uint64_t>(size, prefix + length));
            const auto begin = joined.begin() + static_cast<std::ptrdiff_t>(at);
            frames.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(size));
            at += size;
        }
        writeFrames(std::move(frames));
    }
    virtual void readData() = 0;
    virtual void disconnect() = 0;
};
