/*
 * Frames a payload in one exactly reserved buffer: encodeData caps the length at the payload's
 * size, so the prefix matches the bytes that follow.
 */
#include "PbEncoder.h"

#include <algorithm>

int PbEncoder::encodeVarint(std::int32_t value, std::uint8_t output[5]) {
    auto rest = static_cast<std::uint32_t>(value);
    int count = 0;
    // 300 becomes 0xAC 0x02; a negative value takes five bytes, the last at most 0x0F.
    while (rest > 0x7F && count < 4) {
        output[count++] = static_cast<std::uint8_t>((rest & 0x7F) | 0x80);
        rest >>= 7;
    }
    output[count++] = static_cast<std::uint8_t>(rest);
    return count;
}

Bytes PbEncoder::encodeData(std::size_t length, std::string_view payload) {
    length = std::min(length, payload.size());
    std::uint8_t prefix[5];
    int prefixSize = encodeVarint(static_cast<std::int32_t>(length), prefix);
    Bytes frame;
    frame.reserve(prefixSize + length);
    frame.insert(frame.end(), prefix, prefix + prefixSize);
    frame.insert(frame.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
    return frame;
}
