/*
 * Records a voice message while a button is held and plays back the ones in the list, both through
 * feedback_.recorder(). A press asks for permission and starts recording; sliding out or in
 * changes only the texts shown; lifting outside discards, lifting inside stops and sends.
 * updateDuration counts down the last ten seconds and ends the recording at the limit as a lift
 * inside would. Playback runs a repeating timer that swaps the button's images until it is stopped
 * or the sound ends. Starting a recording stops playback first.
 */
#include <algorithm>
#include <cmath>
#include <ctime>

#include "AVAudioSession.h"
#include "NSNotificationCenter.h"
#include "NSURLError.h"
#include "QPPhotoManagerController.h"
#include "UIAlertController.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "Utf.h"
#include "ZBApplicationContext.h"
#include "ZBFeedbackScreenParts.h"
#include "ZBFeedbackViewController.h"
#include "ZBPalette.h"

// The feedback screen's voice messages: recording with its overlay and limits, and playback.
using namespace feedback_screen;

namespace {
// Taken off both sides: the label is 150 - 2 * 6 = 138 wide.
constexpr CGFloat kRadialTextInset = 6;
}  // namespace

const std::shared_ptr<UIButton>& ZBFeedbackViewController::recordButton() {
    if (!recordButton_) {
        recordButton_ = barButton(localized("Hold to speak"));
        recordButton_->setAccessibilityIdentifier("recordButton");
        auto weakSelf = std::weak_ptr<ZBFeedbackViewController>(self());
        addWeakTarget(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonTouchDownAction(); },
            UIControlEventTouchDown);
        addWeakTarget(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonDragExitAction(); },
            UIControlEventTouchDragExit);
        addWeakTarget(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonDragEnterAction(); },
            UIControlEventTouchDragEnter);
        addWeakTarget(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonTouchUpOutside(); },
            UIControlEventTouchUpOutside);
        addWeakTarget(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonTouchUpInside(); },
            UIControlEventTouchUpInside);
    }
    return recordButton_;
}

const std::shared_ptr<UIView>& ZBFeedbackViewController::radialView() {
    if (!radialView_) {
        radialView_ = UIView::create(CGRectMake(0, 0, 150, 150));
        radialView_->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.6));
        radialView_->addSubview(radialLabel());
    }
    return radialView_;
}

const std::shared_ptr<UILabel>& ZBFeedbackViewController::radialLabel() {
    if (!radialLabel_) {
        // The longest state, "手指上滑，取消发送", stays on one line across the overlay.
        radialLabel_ = UILabel::create(CGRectMake(kRadialTextInset, 0, 150 - 2 * kRadialTextInset, 150));
        radialLabel_->setFont(UIFont::systemFontOfSize(15));
        radialLabel_->setNumberOfLines(0);
        radialLabel_->setTextAlignment(NSTextAlignment::Center);
        radialLabel_->setTextColor(UIColor::whiteColor());
    }
    return radialLabel_;
}

void ZBFeedbackViewController::voiceButtonPressed() {
    if (inputMode_ == InputMode::Voice) {
        inputMode_ = InputMode::Text;
        // The field is hidden in Voice, so it is shown again before it takes the focus.
        updateInputButtons();
        inputTextField()->becomeFirstResponder();
        return;
    }
    inputMode_ = InputMode::Voice;
    inputTextField()->setText("");
    inputTextField()->resignFirstResponder();
    updateInputButtons();
    if (feedback_.audioEnabled()) {
        // Asking now brings up the system's question before the first recording; the flag is set
        // whichever way it is answered.
        AVAudioSession::sharedInstance().requestRecordPermission(
            [](bool) { ZBApplicationContext::setAudioAuthAlreadyRequested(); });
    }
}

void ZBFeedbackViewController::recordButtonTouchDownAction() {
    feedback_.recorder()->setDelegate(self());
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    // The answer may come after the screen is gone, hence the weak hold. Recording waits for it
    // and starts only when permission is granted.
    AVAudioSession::sharedInstance().requestRecordPermission([weakSelf](bool granted) {
        auto screen = weakSelf.lock();
        if (!screen) return;
        if (!granted) {
            auto alert = UIAlertController::alertControllerWithTitle(
                localized("Permission denied"),
                localized("Setting Permission for recording in Settings -> Privacy -> Microphone"),
                UIAlertControllerStyle::Alert);
            alert->addAction(UIAlertAction::actionWithTitle(localized("OK"), UIAlertActionStyle::Cancel));
            screen->presentViewController(alert, true);
            return;
        }
        screen->startRecordWithSender();
    });
}

void ZBFeedbackViewController::startRecordWithSender() {
    stopPlayback();
    recordButton()->setTitle(localized("Release to stop"), UIControlStateNormal);
    recordButton()->setBackgroundColor(ZBPalette::buttonGrey());
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    // The overlay comes up on a later turn of the main queue, after the recorder has been told to
    // start.
    DispatchQueue::main()->async([weakSelf] {
        if (auto screen = weakSelf.lock()) screen->showRecordView();
    });
    feedback_.recorder()->startRecording();
}

// The recording goes on; only the texts change, and sliding back in can still save it.
void ZBFeedbackViewController::recordButtonDragExitAction() {
    showCancelView();
    recordButton()->setTitle(localized("Hold to speak"), UIControlStateNormal);
}

void ZBFeedbackViewController::recordButtonDragEnterAction() {
    showRecordView();
}

void ZBFeedbackViewController::recordButtonTouchUpOutside() {
    recordButton()->setBackgroundColor(nullptr);
    recordButton()->setTitle(localized("Hold to speak"), UIControlStateNormal);
    feedback_.recorder()->cancelRecording();
    hideRecordView();
}

void ZBFeedbackViewController::recordButtonTouchUpInside() {
    recordButton()->setBackgroundColor(nullptr);
    auto recorder = feedback_.recorder();
    // updateDuration may have ended the recording at the limit already; the finger's later lift
    // then stops here and nothing is sent twice.
    if (!recorder->isRecording()) return;
    recordButton()->setTitle(localized("Hold to speak"), UIControlStateNormal);
    recorder->stopRecording();
    // The length and the sound are read only after the stop. A recording that is too short leaves
    // the overlay up for the warning, which takes it down itself.
    if (recorder->duration() < FeedbackRecorder::kMinimumDuration) {
        std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
        DispatchQueue::main()->async([weakSelf] {
            if (auto screen = weakSelf.lock()) screen->showWarningView();
        });
    } else {
        hideRecordView();
    }
    // The dictionary carries no content of its own. Whether a message goes out rests on
    // audioData() alone, not on the length checked above.
    if (recorder->audioData()) sendData(Value::emptyDictionary());
}

void ZBFeedbackViewController::updateDuration(double seconds) {
    double remaining = kMaximumRecording - seconds;
    // At 52.4 seconds 7.6 remain and 7 is shown, as the cast cuts the fraction. At 60 the count
    // shows 0 and the recording ends; at 60.2 the count is skipped but it still ends.
    if (remaining >= 0 && remaining <= 10) showCountInfo(static_cast<int>(remaining));
    if (remaining <= 0) recordButtonTouchUpInside();
}

void ZBFeedbackViewController::showRecordView() {
    radialLabel()->setText(localized("Swipe up to cancel"));
    radialView()->setHidden(false);
}

void ZBFeedbackViewController::showCancelView() {
    radialLabel()->setText(localized("Release to cancel"));
}

void ZBFeedbackViewController::showWarningView() {
    radialLabel()->setText(localized("Too short!"));
    radialView()->setHidden(false);
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    DispatchQueue::main()->after(0.8, [weakSelf] {
        if (auto screen = weakSelf.lock()) screen->hideRecordView();
    });
}

void ZBFeedbackViewController::showCountInfo(int seconds) {
    radialLabel()->setText(std::to_string(seconds) + "\n限时倒数");
}

void ZBFeedbackViewController::hideRecordView() {
    radialView()->setHidden(true);
}

void ZBFeedbackViewController::playRecordButtonPressed(long row) {
    const auto& records = topicAndReplies();
    if (row < 0 || row >= static_cast<long>(records.size())) return;
    std::string replyId = records[row]["reply_id"].stringValue();
    auto recorder = feedback_.recorder();
    recorder->setDelegate(self());
    if (recorder->isPlaying()) {
        // Compared before stopping, since stopping may change the recorder's current reply. A tap
        // on the playing message only stops it; a tap on another stops the first and starts the
        // second.
        bool same = replyId == recorder->currentReplyId();
        stopPlayback();
        if (same) return;
    }
    startPlaybackWithSender(row);
}

// Expects a row within the list, as playRecordButtonPressed has checked. If the recorder refuses,
// no animation starts.
void ZBFeedbackViewController::startPlaybackWithSender(long row) {
    std::string replyId = topicAndReplies()[row]["reply_id"].stringValue();
    if (!feedback_.recorder()->startPlayback(replyId)) return;
    auto cell = std::dynamic_pointer_cast<FeedbackMessageCell>(
        mTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    // Without a cell for the row the sound plays with no button to animate.
    animatedPlayButton_ = cell ? cell->play : nullptr;
    playRecordButtonAnimationIndex_ = 0;
    stopAnimationTimer();
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    playRecordButtonAnimationTimer_ =
        NSTimer::scheduledTimerWithTimeInterval(0.3333, true, [weakSelf](NSTimer&) {
            if (auto screen = weakSelf.lock()) screen->playRecordButtonAnimationAction();
        });
    // Firing at once shows the first image without waiting a third of a second.
    playRecordButtonAnimationTimer_->fire();
}

void ZBFeedbackViewController::playRecordButtonAnimationAction() {
    // Index 0 gives feedback_play_1, then come 2, 3 and 1 again, one round taking about a second.
    if (auto button = animatedPlayButton_.lock())
        button->setImage(
            UIImage::imageNamed("feedback_play_" + std::to_string(playRecordButtonAnimationIndex_ % 3 + 1)),
            UIControlStateNormal);
    ++playRecordButtonAnimationIndex_;
}

void ZBFeedbackViewController::stopAnimationTimer() {
    if (!playRecordButtonAnimationTimer_) return;
    if (auto button = animatedPlayButton_.lock())
        button->setImage(UIImage::imageNamed("feedback_play_default"), UIControlStateNormal);
    // The run loop keeps a scheduled timer alive, so it must be invalidated; dropping the pointer
    // alone would leave it ticking.
    playRecordButtonAnimationTimer_->invalidate();
    playRecordButtonAnimationTimer_.reset();
}

void ZBFeedbackViewController::stopPlayback() {
    feedback_.recorder()->stopPlayback();
    stopAnimationTimer();
}

void ZBFeedbackViewController::audioPlayerDidFinishPlaying() {
    stopAnimationTimer();
}

// Goes through the lift outside, so a recording under way is discarded, not sent.
void ZBFeedbackViewController::stopRecordAndPlayback() {
    stopPlayback();
    recordButtonTouchUpOutside();
}
