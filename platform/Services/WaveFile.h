#pragma once
// Reading and writing of uncompressed PCM WAV files (16-bit), as the voice recorder writes them and the
// audio player reads them. Only what those two need: the format fields and the duration.
//
// Threading: plain functions, safe from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WaveInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::uint64_t frames = 0;
    double duration() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// The bytes of a mono 16-bit WAV file of the samples.
std::vector<std::uint8_t> makeWaveFile(int sampleRate, const std::vector<std::int16_t>& samples);
// The format of WAV bytes; nullopt when they are not a PCM WAV file.
std::optional<WaveInfo> readWaveInfo(const std::vector<std::uint8_t>& bytes);
