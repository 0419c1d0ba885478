#pragma once
// AFNetworkReachabilityManager: tells whether the network can be reached and how. This machine reaches
// its services over loopback, which is always reachable, so the status is Wi-Fi (2) once monitoring has
// started; tests force another status (forceStatus) to drive the app's offline paths. Every change is
// reported on the main queue: the status block, then the notification
// AFNetworkingReachabilityDidChangeNotification with the status under
// AFNetworkingReachabilityNotificationStatusItem.
//
// Threading: every call is safe from any thread; the block and the notification run on the main queue.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

enum class AFNetworkReachabilityStatus {
    Unknown = -1,
    NotReachable = 0,
    ReachableViaWWAN = 1,
    ReachableViaWiFi = 2
};

extern const std::string AFNetworkingReachabilityDidChangeNotification;
extern const std::string AFNetworkingReachabilityNotificationStatusItem;

class AFNetworkReachabilityManager {
public:
    static AFNetworkReachabilityManager& sharedManager();
    AFNetworkReachabilityManager() = default;

    AFNetworkReachabilityStatus networkReachabilityStatus() const;
    bool isReachable() const;
    bool isReachableViaWWAN() const;
    bool isReachableViaWiFi() const;
    bool isMonitoring() const;
    // Starts reporting: the current status is reported (on the main queue) at once.
    void startMonitoring();
    void stopMonitoring();
    void setReachabilityStatusChangeBlock(std::function<void(AFNetworkReachabilityStatus)> block);
    std::string localizedNetworkReachabilityStatusString() const;

    // Tests: pretend the network is in this state (none: back to what the machine has). Reported like a
    // real change while monitoring.
    void forceStatus(std::optional<AFNetworkReachabilityStatus> status);

private:
    AFNetworkReachabilityStatus measuredLocked() const;
    void reportLocked(std::unique_lock<std::mutex>& lock);
    mutable std::mutex mutex_;
    bool monitoring_ = false;
    AFNetworkReachabilityStatus status_ = AFNetworkReachabilityStatus::Unknown;
    std::optional<AFNetworkReachabilityStatus> forced_;
    std::function<void(AFNetworkReachabilityStatus)> block_;
};
