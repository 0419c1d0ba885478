/*
 * Records one voice message at a time to a scratch file and plays stored ones. A repeating timer
 * drives a recording: each tick reports the elapsed time to the delegate and ends the recording at
 * the limit. Both stop and cancel go through one teardown, which loads the file's bytes into
 * memory if they are to be kept and then deletes the file. The object must be owned by a
 * shared_ptr, because the timer and the player's delegate refer to it weakly.
 */
#include "FeedbackRecorder.h"

#include <algorithm>

#include "AVAudioRecorder.h"
#include "AVAudioSession.h"
#include "Log.h"
#include "NSFileManager.h"

FeedbackRecorder::FeedbackRecorder(std::string recordingPath,
                                   std::function<std::string(const std::string& replyId)> voicePath)
    : recordingPath_(std::move(recordingPath)), voicePath_(std::move(voicePath)) {}

FeedbackRecorder::~FeedbackRecorder() {
    if (timer_) timer_->invalidate();
    if (player_) player_->stop();
}

bool FeedbackRecorder::isRecording() const {
    return recorder_ && recorder_->isRecording();
}

namespace {
// Clock ticks land on multiples of 0.1 s give or take rounding: 59.99999 is the limit.
double capped(double seconds) {
    // Returning the constant itself lets `tick` compare with ==: 59.9999995 becomes exactly 60.
    return seconds >= FeedbackRecorder::kMaximumDuration - 1e-6 ? FeedbackRecorder::kMaximumDuration
                                                                : seconds;
}
}  // namespace

double FeedbackRecorder::duration() const {
    if (isRecording()) return capped(recorder_->currentTime());
    return duration_;
}

bool FeedbackRecorder::startRecording() {
    if (isRecording()) return true;
    stopPlayback();
    auto& session = AVAudioSession::sharedInstance();
    session.setCategory(AVAudioSessionCategoryPlayAndRecord);
    session.setActive(true);
    // The previous held recording is dropped here, even if recording then fails to start.
    data_.reset();
    duration_ = 0;
    recorder_ = std::make_unique<AVAudioRecorder>(recordingPath_);
    if (!recorder_->record()) {
        recorder_.reset();
        return false;
    }
    std::weak_ptr<FeedbackRecorder> weak = weak_from_this();
    timer_ = NSTimer::scheduledTimerWithTimeInterval(kUpdateInterval, true, [weak](NSTimer&) {
        if (auto self = weak.lock()) self->tick();
    });
    return true;
}

void FeedbackRecorder::tick() {
    if (!isRecording()) return;
    double reported = capped(recorder_->currentTime());
    bool atLimit = reported == kMaximumDuration;
    // The delegate may release the recorder or stop the recording inside the callback, hence this
    // reference and the second `isRecording` check.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->updateDuration(reported);
    if (atLimit && isRecording()) stopRecording();
}

void FeedbackRecorder::endRecording(bool keep) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (!recorder_) return;
    bool wasRecording = recorder_->isRecording();
    // The length is read before `stop`, since the recorder's time is only meaningful while it
    // records.
    double length = capped(recorder_->currentTime());
    bool written = wasRecording && recorder_->stop();
    duration_ = wasRecording ? length : duration_;
    data_.reset();
    // The tolerance admits a one-second recording whose time summed to 0.9999999999999999.
    if (keep && written && duration_ >= kMinimumDuration - 1e-9) {
        data_ = NSFileManager::defaultManager().contentsAtPath(recordingPath_);
    }
    recorder_->deleteRecording();
    recorder_.reset();
}

void FeedbackRecorder::stopRecording() {
    endRecording(true);
}

void FeedbackRecorder::cancelRecording() {
    endRecording(false);
    duration_ = 0;
}

std::optional<Bytes> FeedbackRecorder::takeAudioData() {
    auto data = std::move(data_);
    // A moved-from optional still holds a value, so it has to be emptied explicitly.
    data_.reset();
    return data;
}

bool FeedbackRecorder::startPlayback(const std::string& replyId) {
    stopPlayback();
    std::string path = voicePath_ ? voicePath_(replyId) : std::string();
    if (path.empty()) return false;
    NSError error;
    auto player = AVAudioPlayer::playerWithContentsOfFile(path, &error);
    if (!player) {
        QLOG_WARN("recorder: cannot play voice: " + error.localizedDescription());
        return false;
    }
    AVAudioSession::sharedInstance().setActive(true);
    player_ = player;
    currentReplyId_ = replyId;
    player_->setDelegate(weak_from_this());
    return player_->play();
}

void FeedbackRecorder::stopPlayback() {
    if (player_) player_->stop();
    player_.reset();
}

void FeedbackRecorder::audioPlayerDidFinishPlaying(AVAudioPlayer&, bool) {
    auto keep = shared_from_this();
    // Cleared before the delegate hears of it, so a playback started from the callback is not
    // wiped out.
    player_.reset();
    if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying();
}
