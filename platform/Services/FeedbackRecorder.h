#pragma once
// The feedback client's voice recorder and player. Recording: start, stop, cancel; while it records,
// the delegate hears `updateDuration` with the elapsed seconds every 0.1 s on the run-loop clock. A
// recording is at most `kMaximumDuration` (60 s): the tick that reaches it reports exactly 60, and if
// the delegate has not stopped the recording by then, the recorder stops it itself. After `stop`, the
// duration is the recording's length and the audio data is there only when that is at least
// `kMinimumDuration` (1 s). Playback plays a voice message by its reply id (the file the feedback
// client keeps for it) and reports its end to the delegate.
//
// Threading: main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AVAudioPlayer.h"
#include "Dispatch.h"
#include "Value.h"

class AVAudioRecorder;

class FeedbackRecorderDelegate {
public:
    virtual ~FeedbackRecorderDelegate() = default;
    virtual void updateDuration(double /*seconds*/) {}
    virtual void audioPlayerDidFinishPlaying() {}
};

class FeedbackRecorder : public AVAudioPlayerDelegate, public std::enable_shared_from_this<FeedbackRecorder> {
public:
    static constexpr double kMinimumDuration = 1.0;
    static constexpr double kMaximumDuration = 60.0;
    static constexpr double kUpdateInterval = 0.1;

    // `recordingPath`: where the recording in progress is written; `voicePath`: the file of a voice
    // message by reply id ("" when there is none).
    FeedbackRecorder(std::string recordingPath,
                     std::function<std::string(const std::string& replyId)> voicePath);
    ~FeedbackRecorder() override;

    void setDelegate(std::weak_ptr<FeedbackRecorderDelegate> delegate) { delegate_ = std::move(delegate); }

    // Stops any playback, then records. False when the recorder cannot record (microphone denied).
    bool startRecording();
    void stopRecording();
    void cancelRecording();

    bool isRecording() const;
    bool isPlaying() const { return player_ && player_->isPlaying(); }
    // The recording's length in seconds (while recording, the time so far).
    double duration() const;
    // The last stopped recording's WAV bytes, when it lasted at least 1 s.
    const std::optional<Bytes>& audioData() const { return data_; }
    // Hands the held recording over (to be sent) and forgets it.
    std::optional<Bytes> takeAudioData();
    const std::string& currentReplyId() const { return currentReplyId_; }

    // Plays the voice of a message; false when it has none.
    bool startPlayback(const std::string& replyId);
    void stopPlayback();

    void audioPlayerDidFinishPlaying(AVAudioPlayer& player, bool successfully) override;

private:
    void tick();
    void endRecording(bool keep);

    std::string recordingPath_;
    std::function<std::string(const std::string&)> voicePath_;
    std::weak_ptr<FeedbackRecorderDelegate> delegate_;
    std::unique_ptr<AVAudioRecorder> recorder_;
    std::shared_ptr<NSTimer> timer_;
    double duration_ = 0;
    std::optional<Bytes> data_;
    std::shared_ptr<AVAudioPlayer> player_;
    std::string currentReplyId_;
};
