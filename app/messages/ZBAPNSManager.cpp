/*
 * Turns the device token the system delivers into text, holds it in memory and writes it to the
 * user defaults, from where a later run picks it up on first use. The held token is guarded by a
 * mutex, which the methods here take one at a time and do not nest. Badge changes go straight to
 * the application object, after a fresh permission check on each call.
 */
#include "ZBAPNSManager.h"

#include "NSUserDefaults.h"

ZBAPNSManager& ZBAPNSManager::sharedInstance() {
    static ZBAPNSManager manager;
    return manager;
}

void ZBAPNSManager::registerAPNService() {
    auto& application = UIApplication::sharedApplication();
    application.registerUserNotificationSettings(UIUserNotificationTypeAlert | UIUserNotificationTypeBadge |
                                                 UIUserNotificationTypeSound);
    application.registerForRemoteNotifications();
}

// Nothing is kept from the answer, because isUserPermitted asks the application for the current
// settings each time.
void ZBAPNSManager::handleRegisterUserNotificationSettings(UIUserNotificationType) {}

void ZBAPNSManager::handleFailToRegisterForRemoteNotificationsWithError(const NSError&) {}

void ZBAPNSManager::handleRegisterForRemoteNotificationsWithDeviceToken(const Bytes& token) {
    const std::string text = formatDeviceToken(token);
    // An empty token names no device: keep the one we have.
    if (text.empty()) return;
    {
        // The lock must end with this block: the sync below calls currentToken, which takes the
        // same non-recursive mutex and would deadlock.
        std::lock_guard lock(mutex_);
        currentToken_ = text;
    }
    syncDeviceTokenWithServerOrDB();
}

void ZBAPNSManager::handleReceiveRemoteNotification(const Value& payload) {
    if (payload["aps"].isDictionary()) increaseBadgeCnt(1);
}

std::string ZBAPNSManager::formatDeviceToken(const Bytes& token) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    for (auto byte : token) {
        // The cast keeps the index in 0 to 15 even if the byte type is signed: 0xAF gives 10 and
        // 15, so "af".
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

std::string ZBAPNSManager::storedToken() const {
    auto stored = NSUserDefaults::standardUserDefaults().optionalStringForKey(previousTokenKey);
    return stored ? *stored : std::string();
}

std::string ZBAPNSManager::currentToken() {
    std::lock_guard lock(mutex_);
    // Runs with the mutex held, so storedToken must not lock it. While nothing is stored, each
    // call looks again.
    if (currentToken_.empty()) currentToken_ = storedToken();
    return currentToken_;
}

void ZBAPNSManager::syncDeviceTokenWithServerOrDB() {
    const std::string token = currentToken();
    if (token.empty()) return;  // currentToken already took a stored one, if any
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // Without a new delivery this writes the stored token back unchanged.
    defaults.setString(token, previousTokenKey);
    defaults.synchronize();
}

bool ZBAPNSManager::isUserPermitted() const {
    // Only the badge bit counts; alert or sound permission alone does not allow badge changes.
    return (UIApplication::sharedApplication().currentUserNotificationSettings() &
            UIUserNotificationTypeBadge) != 0;
}

void ZBAPNSManager::increaseBadgeCnt(long count) {
    if (!isUserPermitted()) return;
    auto& application = UIApplication::sharedApplication();
    application.setApplicationIconBadgeNumber(application.applicationIconBadgeNumber() + count);
}

void ZBAPNSManager::decreaseBadgeCnt(long count) {
    if (!isUserPermitted()) return;
    auto& application = UIApplication::sharedApplication();
    const long badge = application.applicationIconBadgeNumber();
    // A larger count leaves the badge alone instead of lowering it to zero: 3 minus 5 stays 3.
    if (badge >= count) application.setApplicationIconBadgeNumber(badge - count);
}

void ZBAPNSManager::setBadgeCnt(long count) {
    if (isUserPermitted()) UIApplication::sharedApplication().setApplicationIconBadgeNumber(count);
}

void ZBAPNSManager::resetForTesting() {
    std::lock_guard lock(mutex_);
    // The stored token remains, so the next currentToken reads it back.
    currentToken_.clear();
}
