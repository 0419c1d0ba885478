/*
 * Keeps a stored reachability status that callers read under a mutex, and announces it through a
 * block and a notification. The value comes from measuredLocked, where a forced status wins over
 * the built-in one. It reaches status_ only through reportLocked, which startMonitoring and
 * forceStatus call, so readers see Unknown until monitoring starts.
 */
#include "AFNetworkReachabilityManager.h"

#include "Dispatch.h"
#include "NSNotificationCenter.h"

const std::string AFNetworkingReachabilityDidChangeNotification = "com.quillon.net.reachability.change";
const std::string AFNetworkingReachabilityNotificationStatusItem =
    "AFNetworkingReachabilityNotificationStatusItem";

AFNetworkReachabilityManager& AFNetworkReachabilityManager::sharedManager() {
    // Never deleted, so the reference stays valid even while other statics are destroyed at exit.
    static AFNetworkReachabilityManager* manager = new AFNetworkReachabilityManager();
    return *manager;
}

AFNetworkReachabilityStatus AFNetworkReachabilityManager::measuredLocked() const {
    // The services are reached over loopback, which is always up.
    return forced_ ? *forced_ : AFNetworkReachabilityStatus::ReachableViaWiFi;
}

AFNetworkReachabilityStatus AFNetworkReachabilityManager::networkReachabilityStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

// Unknown counts as not reachable, so this is false before startMonitoring and after
// stopMonitoring.
bool AFNetworkReachabilityManager::isReachable() const {
    return isReachableViaWWAN() || isReachableViaWiFi();
}

bool AFNetworkReachabilityManager::isReachableViaWWAN() const {
    return networkReachabilityStatus() == AFNetworkReachabilityStatus::ReachableViaWWAN;
}

bool AFNetworkReachabilityManager::isReachableViaWiFi() const {
    return networkReachabilityStatus() == AFNetworkReachabilityStatus::ReachableViaWiFi;
}

bool AFNetworkReachabilityManager::isMonitoring() const {
    std::lock_guard lock(mutex_);
    return monitoring_;
}

// Needs mutex_ held through lock and returns with it released, so a caller must not touch guarded
// fields afterwards.
void AFNetworkReachabilityManager::reportLocked(std::unique_lock<std::mutex>& lock) {
    AFNetworkReachabilityStatus status = measuredLocked();
    status_ = status;
    // Copied under the lock: the queued task uses this block and status even if either is replaced
    // before it runs.
    auto block = block_;
    lock.unlock();
    DispatchQueue::main()->async([block, status] {
        if (block) block(status);
        NSNotificationCenter::defaultCenter().post(
            AFNetworkingReachabilityDidChangeNotification, nullptr,
            Value::dictionary({{AFNetworkingReachabilityNotificationStatusItem, static_cast<int>(status)}}));
    });
}

void AFNetworkReachabilityManager::startMonitoring() {
    std::unique_lock lock(mutex_);
    monitoring_ = true;
    reportLocked(lock);
}

void AFNetworkReachabilityManager::stopMonitoring() {
    std::lock_guard lock(mutex_);
    monitoring_ = false;
    // Nothing is reported here. forced_ is kept, so a later startMonitoring reports it again.
    status_ = AFNetworkReachabilityStatus::Unknown;
}

void AFNetworkReachabilityManager::setReachabilityStatusChangeBlock(
    std::function<void(AFNetworkReachabilityStatus)> block) {
    std::lock_guard lock(mutex_);
    block_ = std::move(block);
}

std::string AFNetworkReachabilityManager::localizedNetworkReachabilityStatusString() const {
    switch (networkReachabilityStatus()) {
        case AFNetworkReachabilityStatus::NotReachable:
            return "Not Reachable";
        case AFNetworkReachabilityStatus::ReachableViaWWAN:
            return "Reachable via WWAN";
        case AFNetworkReachabilityStatus::ReachableViaWiFi:
            return "Reachable via WiFi";
        default:
            return "Unknown";
    }
}

void AFNetworkReachabilityManager::forceStatus(std::optional<AFNetworkReachabilityStatus> status) {
    std::unique_lock lock(mutex_);
    auto before = measuredLocked();
    forced_ = status;
    // With nothing forced, forcing ReachableViaWiFi compares 2 with 2 and stays silent, while
    // NotReachable gives 0 and is reported. When not monitoring, the value just waits in forced_.
    if (monitoring_ && measuredLocked() != before) reportLocked(lock);
}
