#pragma once
// ZBAPNSManager: push registration for the whole app. It asks for alert, badge and sound permission and
// registers for remote notifications (at every sign-in), keeps the device token the system hands back as
// lower-case hexadecimal text (held for the run and stored device-wide in the user defaults under
// "APNSPreviouseToken", so a restart knows it before the system answers again), and moves the app-icon
// badge: +1 for a push whose "aps" is a dictionary, and the increase / decrease / set operations, each
// only while the user allows badges. The message-link facade reads `currentToken` for its connect; the app
// delegate compares a newly delivered token with it to decide on a reconnect.
//
// Threading: main thread only (the platform delivers its callbacks there); `sharedInstance` is safe from
// any thread, and `currentToken` may be read from any thread (it is guarded).
#include <mutex>
#include <string>

#include "UIApplication.h"
#include "Value.h"

class NSError;

class ZBAPNSManager {
public:
    static constexpr const char* previousTokenKey = "APNSPreviouseToken";

    static ZBAPNSManager& sharedInstance();

    // Asks for alert, badge and sound and registers for remote notifications; the answers come through
    // the app delegate's callbacks.
    void registerAPNService();
    void handleRegisterUserNotificationSettings(UIUserNotificationType settings);
    // A failed registration is ignored: no retry, the stored token stays in use.
    void handleFailToRegisterForRemoteNotificationsWithError(const NSError& error);
    // Holds the token's text and stores it.
    void handleRegisterForRemoteNotificationsWithDeviceToken(const Bytes& token);
    // Raises the icon badge by one when the payload's "aps" is a dictionary.
    void handleReceiveRemoteNotification(const Value& payload);

    // The token's bytes as lower-case hexadecimal, two digits a byte, no separators.
    static std::string formatDeviceToken(const Bytes& token);
    // The held token, else the stored one, else "".
    std::string currentToken();
    // Stores a held token; without one, takes the stored one.
    void syncDeviceTokenWithServerOrDB();

    // Whether the user allows badges for the app.
    bool isUserPermitted() const;
    void increaseBadgeCnt(long count);
    // Only when the badge is at least `count`.
    void decreaseBadgeCnt(long count);
    void setBadgeCnt(long count);

    // Tests: forget the held token (as a new process would).
    void resetForTesting();

private:
    ZBAPNSManager() = default;
    std::string storedToken() const;

    std::mutex mutex_;
    std::string currentToken_;
};
