/*
 * Builds and parses RIFF/WAVE data held in memory. makeWaveFile writes a fixed 44-byte header,
 * little-endian through put16 and put32, and then the samples. readWaveInfo walks the chunks with
 * get16 and get32, takes the format from the "fmt " chunk and works out the frame count at the
 * "data" chunk, where it stops. The format has to come before the data, since frames cannot be
 * counted without the frame size.
 */
#include "WaveFile.h"

#include <cstring>

namespace {
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
std::uint32_t get32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

std::vector<std::uint8_t> makeWaveFile(int sampleRate, const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    out.reserve(44 + dataSize);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This size counts what follows the field: 4 bytes of WAVE, 24 of format chunk and 8 of data
    // header make 36, plus the samples.
    put32(out, 36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataSize);
    for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::optional<WaveInfo> readWaveInfo(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WaveInfo info;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        std::uint32_t size = get32(chunk + 4);
        std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > bytes.size()) return std::nullopt;
            if (get16(bytes.data() + body) != 1) return std::nullopt;  // PCM only
            info.channels = get16(bytes.data() + body + 2);
            info.sampleRate = static_cast<int>(get32(bytes.data() + body + 4));
            info.bitsPerSample = get16(bytes.data() + body + 14);
            haveFormat = info.channels > 0 && info.sampleRate > 0 && info.bitsPerSample > 0 &&
                         info.bitsPerSample % 8 == 0;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            std::uint64_t available = bytes.size() - body;
            std::uint64_t dataSize = size < available ? size : available;  // a cut-off file plays what it has
            // haveFormat guarantees at least one channel and a whole, non-zero number of bytes per
            // sample, so the divisor is not zero; 32000 bytes of mono 16-bit audio give 16000
            // frames.
            info.frames = dataSize / (static_cast<std::uint64_t>(info.channels) * (info.bitsPerSample / 8));
            return info;
        }
        // Chunks are padded to an even length: one of 5 bytes moves pos on by 8 + 5 + 1 = 14.
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}
