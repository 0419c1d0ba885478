#pragma once
// A player for the WAV files the recorder writes. There is no speaker: playing takes the file's
// duration on the run-loop clock, then the delegate hears that it finished. Stopping early reports
// nothing, like the platform's player.
//
// Threading: main thread; the finish callback runs on the main run loop.
#include <memory>
#include <optional>
#include <string>

#include "Dispatch.h"
#include "NSError.h"

class AVAudioPlayer;

class AVAudioPlayerDelegate {
public:
    virtual ~AVAudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AVAudioPlayer& player, bool successfully) = 0;
};

class AVAudioPlayer : public std::enable_shared_from_this<AVAudioPlayer> {
public:
    // nullptr (and `error` set when given) when the file is missing or not a PCM WAV file.
    static std::shared_ptr<AVAudioPlayer> playerWithContentsOfFile(const std::string& path,
                                                                   NSError* error = nullptr);
    ~AVAudioPlayer();

    void setDelegate(std::weak_ptr<AVAudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& path() const { return path_; }
    TimeInterval duration() const { return duration_; }
    bool prepareToPlay() { return true; }
    // Plays from the current position; true when it started (or already plays).
    bool play();
    // Stops and rewinds; no callback.
    void stop();
    bool isPlaying() const { return playing_; }
    TimeInterval currentTime() const;

    AVAudioPlayer(std::string path, TimeInterval duration);  // use playerWithContentsOfFile

private:
    void finish();

    std::string path_;
    TimeInterval duration_;
    bool playing_ = false;
    TimeInterval startedAt_ = 0;
    std::shared_ptr<NSTimer> timer_;
    std::weak_ptr<AVAudioPlayerDelegate> delegate_;
};
