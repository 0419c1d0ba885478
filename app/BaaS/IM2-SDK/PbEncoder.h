#pragma once
// PbEncoder: turns one serialized link message into a frame — its length as a base-128 varint (lowest
// 7-bit group first, the high bit set on every byte but the last), then the payload.
//
// Threading: no state; safe from any thread.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Value.h"

class PbEncoder {
public:
    // The frame of `payload`, whose first `length` bytes are written (callers pass the message's size).
    static Bytes encodeData(std::size_t length, std::string_view payload);
    // Writes `value` (taken as a signed 32-bit integer, as the link does) into `output`; returns the
    // number of bytes written, 1 to 5.
    static int encodeVarint(std::int32_t value, std::uint8_t output[5]);
};
