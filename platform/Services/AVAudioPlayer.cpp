/*
 * Simulates playback with a one-shot timer as long as the WAV file: the factory reads the
 * duration, `play` starts the timer, and its firing leads to `finish`, which tells the delegate.
 * Stopping cancels the timer, so the delegate hears nothing.
 */
#include "AVAudioPlayer.h"

#include "NSFileManager.h"
#include "WaveFile.h"

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::playerWithContentsOfFile(const std::string& path,
                                                                       NSError* error) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes) {
        if (error) *error = NSError::make(NSCocoaErrorDomain, 260, "The audio file does not exist.");
        return nullptr;
    }
    auto info = readWaveInfo(*bytes);
    if (!info) {
        if (error)
            *error = NSError::make("NSOSStatusErrorDomain", 1954115647, "The audio file is not supported.");
        return nullptr;
    }
    return std::make_shared<AVAudioPlayer>(path, info->duration());
}

AVAudioPlayer::AVAudioPlayer(std::string path, TimeInterval duration)
    : path_(std::move(path)), duration_(duration) {}

AVAudioPlayer::~AVAudioPlayer() {
    if (timer_) timer_->invalidate();
}

bool AVAudioPlayer::play() {
    if (playing_) return true;
    playing_ = true;
    startedAt_ = Clock::current().now();
    // The player owns the timer, so a strong capture would be a cycle. The player must be held by
    // a `shared_ptr`, or `lock` fails and `finish` never runs.
    std::weak_ptr<AVAudioPlayer> weak = weak_from_this();
    timer_ = NSTimer::scheduledTimerWithTimeInterval(duration_, false, [weak](NSTimer&) {
        if (auto self = weak.lock()) self->finish();
    });
    return true;
}

void AVAudioPlayer::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    playing_ = false;
}

TimeInterval AVAudioPlayer::currentTime() const {
    if (!playing_) return 0;
    TimeInterval t = Clock::current().now() - startedAt_;
    // Capped because the timer may fire late.
    return t < duration_ ? t : duration_;
}

void AVAudioPlayer::finish() {
    // State is cleared before the delegate is called, so it can call `play` again without losing
    // the new timer.
    timer_.reset();
    playing_ = false;
    auto keep = shared_from_this();  // the delegate may drop its last reference
    if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying(*this, true);
}
