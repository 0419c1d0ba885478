#pragma once
// PbDecoder: cuts the link's byte stream back into frame payloads. Received chunks are appended to one
// buffer; `nextMsgData` hands out the payload of the next complete frame, in arrival order. The buffer
// keeps a read offset, so taking a frame copies nothing; consumed bytes are dropped when they make up
// most of the buffer.
//
// The decoder never reads past what is buffered: an unfinished length prefix waits for more bytes,
// while a prefix whose fifth byte still has the high bit, or a length above INT32_MAX or above
// `maxFrameLength`, makes the stream broken (it stays broken until `clear`). As the link has always
// done, nothing is taken while fewer than 3 bytes are buffered.
//
// Threading: not thread-safe; the message link uses it on its socket queue only.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Value.h"

class PbDecoder {
public:
    static constexpr std::size_t maxFrameLength = 4u << 20;  // 4 MiB
    enum class Status { Frame, NeedMore, Broken };

    void appendData(const std::uint8_t* bytes, std::size_t count);
    void appendData(const Bytes& bytes) { appendData(bytes.data(), bytes.size()); }
    // Frame: `payload` views the next payload (valid until the next call on the decoder), which is
    // consumed. NeedMore: nothing complete yet. Broken: the stream cannot be read any further.
    Status nextMsgData(std::string_view& payload);
    // Reads a length prefix from `bytes` (at most `available` of them). Frame: `value` and `bytesOfLen`
    // are set; NeedMore: the prefix is unfinished; Broken: it is not a length the link accepts.
    static Status decodeVarint(const std::uint8_t* bytes, std::size_t available, std::uint64_t& value,
                               int& bytesOfLen);

    // Drops every buffered byte and the broken mark (at connect and at close).
    void clear();
    std::size_t bufferedSize() const { return content_.size() - offset_; }

private:
    Bytes content_;
    std::size_t offset_ = 0;
    bool broken_ = false;
};
