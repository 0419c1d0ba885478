#pragma once
// The audio session: the category the app records and plays in, whether it is active, and the
// microphone permission. There is no microphone here: the permission is a setting (granted until a test
// or the person's settings say otherwise), asked once and remembered like the platform's answer.
//
// Threading: main thread; the permission answer arrives on the main queue.
#include <functional>
#include <string>

inline const std::string AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
inline const std::string AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline const std::string AVAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";

enum class AVAudioSessionRecordPermission { Undetermined, Denied, Granted };

class AVAudioSession {
public:
    static AVAudioSession& sharedInstance();

    bool setCategory(const std::string& category);
    const std::string& category() const { return category_; }
    bool setActive(bool active);
    bool isActive() const { return active_; }

    AVAudioSessionRecordPermission recordPermission() const { return permission_; }
    // Asks for the microphone: the first time, the answer is the one set for the device (below) and is
    // remembered; later the remembered answer comes back. The callback runs on the main queue.
    void requestRecordPermission(std::function<void(bool granted)> response);

    // The answer the device gives when first asked (true unless set). Tests and the person's settings.
    void setPermissionAnswer(bool granted) { answer_ = granted; }
    // Forgets the remembered answer, category and activity (tests).
    void reset();

private:
    std::string category_;
    bool active_ = false;
    AVAudioSessionRecordPermission permission_ = AVAudioSessionRecordPermission::Undetermined;
    bool answer_ = true;
};
