/*
 * Simulates a recorder by measuring time: `record` notes the start, and `stop` turns the elapsed
 * time into a generated tone of that length and writes it as a WAV file. Nothing reaches the disk
 * as audio until then.
 */
#include "AVAudioRecorder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "AVAudioSession.h"
#include "Log.h"
#include "NSFileManager.h"
#include "WaveFile.h"

AVAudioRecorder::AVAudioRecorder(std::string path, int sampleRate)
    : path_(std::move(path)), sampleRate_(sampleRate > 0 ? sampleRate : 16000) {}

AVAudioRecorder::~AVAudioRecorder() {
    // Destroying an active recorder still writes its file.
    if (recording_) stop();
}

bool AVAudioRecorder::prepareToRecord() {
    auto folder = std::filesystem::path(path_).parent_path().string();
    // A bare file name has no folder to create.
    return folder.empty() || NSFileManager::defaultManager().createDirectoryAtPath(folder);
}

bool AVAudioRecorder::record() {
    if (recording_) return true;
    if (AVAudioSession::sharedInstance().recordPermission() == AVAudioSessionRecordPermission::Denied) {
        QLOG_WARN("recorder: microphone permission denied");
        return false;
    }
    if (!prepareToRecord()) return false;
    recording_ = true;
    recorded_ = 0;
    startedAt_ = Clock::current().now();
    return true;
}

TimeInterval AVAudioRecorder::currentTime() const {
    // After `stop` this keeps giving the last recording's length.
    return recording_ ? Clock::current().now() - startedAt_ : recorded_;
}

bool AVAudioRecorder::stop() {
    if (!recording_) return false;
    recorded_ = Clock::current().now() - startedAt_;
    recording_ = false;
    // At 16000 samples per second, 1.5 seconds give 24000 frames.
    auto frames = static_cast<std::size_t>(std::llround(recorded_ * sampleRate_));
    std::vector<std::int16_t> samples(frames);
    // Phase advance per sample for a 440 Hz sine; the peak of 3000 fits 16 bits.
    const double step = 2 * M_PI * 440.0 / sampleRate_;
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(3000 * std::sin(step * static_cast<double>(i))));
    if (!NSFileManager::defaultManager().writeAtomically(path_, makeWaveFile(sampleRate_, samples))) {
        QLOG_ERROR("recorder: could not write the recording");
        return false;
    }
    return true;
}

bool AVAudioRecorder::deleteRecording() {
    return NSFileManager::defaultManager().removeItemAtPath(path_);
}
