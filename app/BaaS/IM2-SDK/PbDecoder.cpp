#include "PbDecoder.h"

#include <cstring>

namespace {
constexpr std::size_t smallestFrame = 3;  // one length byte and a message that holds only its type
}

void PbDecoder::appendData(const std::uint8_t* bytes, std::size_t count) {
    if (!bytes || count == 0) return;
    // Drop what was consumed once it is at least half of the buffer: each byte moves at most once on
    // average, and a long-lived link does not keep its history.
    if (offset_ > 0 && offset_ * 2 >= content_.size()) {
        content_.erase(content_.begin(), content_.begin() + static_cast<std::ptrdiff_t>(offset_));
        offset_ = 0;
    }
    content_.insert(content_.end(), bytes, bytes + count);
}

PbDecoder::Status PbDecoder::decodeVarint(const std::uint8_t* bytes, std::size_t available,
                                          std::uint64_t& value, int& bytesOfLen) {
    value = 0;
    for (int i = 0; i < 5; ++i) {
        if (static_cast<std::size_t>(i) >= available) return Status::NeedMore;
        value |= static_cast<std::uint64_t>(bytes[i] & 0x7F) << (7 * i);
        if ((bytes[i] & 0x80) == 0) {
            bytesOfLen = i + 1;
            return value > 0x7FFFFFFFu ? Status::Broken : Status::Frame;
        }
    }
    return Status::Broken;  // a fifth byte that still announces more
}

PbDecoder::Status PbDecoder::nextMsgData(std::string_view& payload) {
    if (broken_) return Status::Broken;
    const std::size_t available = bufferedSize();
    if (available < smallestFrame) return Status::NeedMore;
    const std::uint8_t* start = content_.data() + offset_;
    std::uint64_t length = 0;
    int prefix = 0;
    Status status = decodeVarint(start, available, length, prefix);
    if (status == Status::Frame && length > maxFrameLength) status = Status::Broken;
    if (status != Status::Frame) {
        broken_ = status == Status::Broken;
        return status;
    }
    if (prefix + length > available) return Status::NeedMore;
    payload = std::string_view(reinterpret_cast<const char*>(start + prefix), length);
    offset_ += prefix + length;
    return Status::Frame;
}

void PbDecoder::clear() {
    content_.clear();
    content_.shrink_to_fit();
    offset_ = 0;
    broken_ = false;
}
