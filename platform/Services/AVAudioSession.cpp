/*
 * Holds the session settings in one shared object and answers permission requests from them. The
 * first request turns the set answer into a remembered permission, which later requests repeat
 * until reset().
 */
#include "AVAudioSession.h"

#include "Dispatch.h"

AVAudioSession& AVAudioSession::sharedInstance() {
    static AVAudioSession instance;
    return instance;
}

bool AVAudioSession::setCategory(const std::string& category) {
    // An unknown category is refused and the previous one stays.
    if (category != AVAudioSessionCategoryPlayAndRecord && category != AVAudioSessionCategoryPlayback &&
        category != AVAudioSessionCategoryRecord)
        return false;
    category_ = category;
    return true;
}

bool AVAudioSession::setActive(bool active) {
    active_ = active;
    return true;
}

void AVAudioSession::requestRecordPermission(std::function<void(bool granted)> response) {
    if (permission_ == AVAudioSessionRecordPermission::Undetermined)
        permission_ =
            answer_ ? AVAudioSessionRecordPermission::Granted : AVAudioSessionRecordPermission::Denied;
    // The result is fixed before queueing, so a reset() ahead of the callback doesn't change it.
    bool granted = permission_ == AVAudioSessionRecordPermission::Granted;
    if (response)
        DispatchQueue::main()->async([response = std::move(response), granted] { response(granted); });
}

void AVAudioSession::reset() {
    category_.clear();
    active_ = false;
    permission_ = AVAudioSessionRecordPermission::Undetermined;
    answer_ = true;
}
