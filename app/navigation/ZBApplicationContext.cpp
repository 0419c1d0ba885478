/*
 * Turns two independent start-up events, a completed login and a finished intro, into the guide
 * overlay notification, and builds the queue pools on demand. Each login or finish setter stores
 * its flag and then tests the other half, so whichever event comes second does the posting.
 * Nothing records that a post took place: if login comes first and the advertisement and the
 * tutorial both finish later, observers hear it twice. A launch from a notification suppresses
 * both paths, so that flag has to be set before the others.
 */
#include "ZBApplicationContext.h"

#include "AFNetworkReachabilityManager.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "ZBShellNotifications.h"
#include "ZBToast.h"

ZBApplicationContext& ZBApplicationContext::sharedInstance() {
    static ZBApplicationContext* context = new ZBApplicationContext();  // lives for the run
    return *context;
}

const std::shared_ptr<PLXQueuePool>& ZBApplicationContext::interactiveQueuePool() {
    // Callers racing on first use wait here until the pool is assigned. It is not reassigned after
    // that, so handing out a reference needs no lock.
    std::call_once(interactiveOnce_, [this] {
        interactiveQueuePool_ = PLXQueuePool::create("zb_interactive_basic_queue", {"zbdatabase_queue"}, 33);
    });
    return interactiveQueuePool_;
}

const std::shared_ptr<PLXQueuePool>& ZBApplicationContext::defaultQueuePool() {
    std::call_once(defaultOnce_,
                   [this] { defaultQueuePool_ = PLXQueuePool::create("zb_default_basic_queue", {}, 9); });
    return defaultQueuePool_;
}

void ZBApplicationContext::loginFlagSet(bool value) {
    if (!value) return;
    if (!isLanuchFromNotification_ && (isTutorialFinished_ || isAdvertisementFinished_))
        NSNotificationCenter::defaultCenter().post(ZBGuideOverlayReadyNotification);
}

void ZBApplicationContext::finishFlagSet(bool value) {
    if (!value || isLanuchFromNotification_) return;
    if (isRegisterSuccess_ || isAutoLogInSuccess_ || isManuallyLogInSuccess_)
        NSNotificationCenter::defaultCenter().post(ZBGuideOverlayReadyNotification);
}

void ZBApplicationContext::setIsAutoLogInSuccess(bool value) {
    // Stored before the check, so an observer that reads the flags during the post finds the new
    // value.
    isAutoLogInSuccess_ = value;
    loginFlagSet(value);
}
void ZBApplicationContext::setIsManuallyLogInSuccess(bool value) {
    isManuallyLogInSuccess_ = value;
    loginFlagSet(value);
}
void ZBApplicationContext::setIsRegisterSuccess(bool value) {
    isRegisterSuccess_ = value;
    loginFlagSet(value);
}
void ZBApplicationContext::setIsAdvertisementFinished(bool value) {
    isAdvertisementFinished_ = value;
    finishFlagSet(value);
}
void ZBApplicationContext::setIsTutorialFinished(bool value) {
    isTutorialFinished_ = value;
    finishFlagSet(value);
}

void ZBApplicationContext::resetFlagsForTesting() {
    isLanuchFromNotification_ = isAutoLogInSuccess_ = isManuallyLogInSuccess_ = isRegisterSuccess_ = false;
    isAdvertisementFinished_ = isTutorialFinished_ = false;
}

void ZBApplicationContext::monitorNetworkStatus(std::function<void(int state)> networkStateChanged) {
    auto& manager = AFNetworkReachabilityManager::sharedManager();
    // The handler is installed before monitoring starts, so that the first status is not missed.
    manager.setReachabilityStatusChangeBlock(
        [networkStateChanged = std::move(networkStateChanged)](AFNetworkReachabilityStatus status) {
            switch (status) {
                case AFNetworkReachabilityStatus::Unknown:
                case AFNetworkReachabilityStatus::NotReachable:
                    ZBToast::showError("网络异常，请检查网络设置！");
                    // An empty function is allowed; the toast appears either way.
                    if (networkStateChanged) networkStateChanged(0);
                    break;
                case AFNetworkReachabilityStatus::ReachableViaWWAN:
                    if (networkStateChanged) networkStateChanged(1);
                    break;
                case AFNetworkReachabilityStatus::ReachableViaWiFi:
                    if (networkStateChanged) networkStateChanged(2);
                    break;
            }
        });
    manager.startMonitoring();
}

bool ZBApplicationContext::isAudioAuthAlreadyRequested() {
    // A key that was never written reads as false, so a fresh install counts as not yet asked.
    return NSUserDefaults::standardUserDefaults().boolForKey(audioAuthKey);
}

void ZBApplicationContext::setAudioAuthAlreadyRequested() {
    NSUserDefaults::standardUserDefaults().setBool(true, audioAuthKey);
}
