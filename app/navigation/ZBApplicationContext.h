#pragma once
// ZBApplicationContext: the app-wide context. It collects the start-up flags (launched from a
// notification, automatic or manual login done, registration done, intro pages finished, splash
// advertisement finished) and posts ZBGuideOverlayReadyNotification when a login and a finish have both
// happened in a process not opened from a notification. It owns the two queue pools of the system: the
// interactive pool (basic queues "zb_interactive_basic_queue_<n>", user-interactive, and the unique queue
// "zbdatabase_queue" that carries all work on the account database) and the default pool (basic queues
// "zb_default_basic_queue_<n>", background class) for background work such as the automatic sign-in.
// It also starts reachability monitoring, handing each network state to whoever started it (the launch
// passes it on to the session centre) with a toast when the network is lost. And it holds what screens ask
// of the shell (ZBShellNavigator), which the shell installs at launch.
//
// Threading: the pools are safe from any thread (each created once on first use); the flags, the shell
// navigator and the reachability handler belong to the main thread.
#include <functional>
#include <memory>
#include <mutex>

#include "PLXQueuePool.h"
#include "ZBShellNavigator.h"

class ZBApplicationContext {
public:
    static ZBApplicationContext& sharedInstance();

    const std::shared_ptr<PLXQueuePool>& interactiveQueuePool();
    const std::shared_ptr<PLXQueuePool>& defaultQueuePool();

    // The start-up flags. Setting a login flag to true, or a finish flag to true, posts the guide
    // overlay notification when the other half is there too and the launch was not from a notification.
    bool isLanuchFromNotification() const { return isLanuchFromNotification_; }
    void setIsLanuchFromNotification(bool value) { isLanuchFromNotification_ = value; }
    bool isAutoLogInSuccess() const { return isAutoLogInSuccess_; }
    void setIsAutoLogInSuccess(bool value);
    bool isManuallyLogInSuccess() const { return isManuallyLogInSuccess_; }
    void setIsManuallyLogInSuccess(bool value);
    bool isRegisterSuccess() const { return isRegisterSuccess_; }
    void setIsRegisterSuccess(bool value);
    bool isAdvertisementFinished() const { return isAdvertisementFinished_; }
    void setIsAdvertisementFinished(bool value);
    bool isTutorialFinished() const { return isTutorialFinished_; }
    void setIsTutorialFinished(bool value);

    // Whether the microphone permission has been asked for once (kept in the user defaults under
    // "audioAuthAlreadyRequested"); the feedback screen stops recording on leaving only after that.
    static bool isAudioAuthAlreadyRequested();
    static void setAudioAuthAlreadyRequested();
    static constexpr const char* audioAuthKey = "audioAuthAlreadyRequested";

    // Starts the shared reachability monitor: unknown or not reachable shows "网络异常，请检查网络设置！"
    // and hands `networkStateChanged` the state 0; mobile 1; Wi-Fi 2.
    static void monitorNetworkStatus(std::function<void(int state)> networkStateChanged);

    // What screens ask of the shell; none until the shell installed itself.
    const std::shared_ptr<ZBShellNavigator>& shellNavigator() const { return shellNavigator_; }
    void setShellNavigator(std::shared_ptr<ZBShellNavigator> navigator) {
        shellNavigator_ = std::move(navigator);
    }

    // Tests: every flag back to false.
    void resetFlagsForTesting();

private:
    ZBApplicationContext() = default;
    void loginFlagSet(bool value);
    void finishFlagSet(bool value);

    std::once_flag interactiveOnce_, defaultOnce_;
    std::shared_ptr<PLXQueuePool> interactiveQueuePool_, defaultQueuePool_;
    std::shared_ptr<ZBShellNavigator> shellNavigator_;
    bool isLanuchFromNotification_ = false;
    bool isAutoLogInSuccess_ = false, isManuallyLogInSuccess_ = false, isRegisterSuccess_ = false;
    bool isAdvertisementFinished_ = false, isTutorialFinished_ = false;
};
