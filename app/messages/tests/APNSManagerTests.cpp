// Push registration: the token's text, holding and storing it across a restart, and the badge operations
// with badges allowed and not.
#include <gtest/gtest.h>

#include "AppTest.h"
#include "NSUserDefaults.h"
#include "UIApplication.h"
#include "ZBAPNSManager.h"

namespace {

class APNSManagerTest : public AppTest {
protected:
    ZBAPNSManager& apns() { return ZBAPNSManager::sharedInstance(); }
    UIApplication& application() { return UIApplication::sharedApplication(); }
};

TEST_F(APNSManagerTest, TokenIsHeldStoredAndFoundAfterARestart) {
    EXPECT_EQ(ZBAPNSManager::formatDeviceToken({0x01, 0xAB, 0xFF, 0x00, 0x10}), "01abff0010");
    EXPECT_EQ(apns().currentToken(), "");  // first start, nothing stored

    Bytes token(32, 0x5A);
    apns().handleRegisterForRemoteNotificationsWithDeviceToken(token);
    std::string expected;
    for (int i = 0; i < 32; ++i) expected += "5a";
    EXPECT_EQ(apns().currentToken(), expected);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().optionalStringForKey(ZBAPNSManager::previousTokenKey),
              apns().currentToken());

    // A new process: nothing held, the stored token is used until the system answers again.
    apns().resetForTesting();
    EXPECT_EQ(apns().currentToken(), ZBAPNSManager::formatDeviceToken(token));
    // An empty delivery and a failed registration leave it as it is.
    apns().handleRegisterForRemoteNotificationsWithDeviceToken({});
    apns().handleFailToRegisterForRemoteNotificationsWithError(NSError::make("push", 1, "refused"));
    EXPECT_EQ(apns().currentToken(), ZBAPNSManager::formatDeviceToken(token));
}

TEST_F(APNSManagerTest, BadgeMovesOnlyWhileBadgesAreAllowed) {
    struct Case {
        const char* name;
        std::function<void()> act;
        long allowed, refused;  // the badge afterwards, from 2
    } cases[] = {
        {"push with an aps dictionary",
         [&] {
             apns().handleReceiveRemoteNotification(
                 Value::dictionary({{"aps", Value::dictionary({{"badge", 1}})}}));
         },
         3, 2},
        {"push whose aps is a text",
         [&] {
             apns().handleReceiveRemoteNotification(Value::dictionary({{"aps", "hi"}}));
         },
         2, 2},
        {"push without aps",
         [&] {
             apns().handleReceiveRemoteNotification(Value::dictionary({{"mode", 9}}));
         },
         2, 2},
        {"payload not a dictionary", [&] { apns().handleReceiveRemoteNotification(Value("aps")); }, 2, 2},
        {"increase by 4", [&] { apns().increaseBadgeCnt(4); }, 6, 2},
        {"decrease by 2", [&] { apns().decreaseBadgeCnt(2); }, 0, 2},
        {"decrease by 3, more than shown", [&] { apns().decreaseBadgeCnt(3); }, 2, 2},
        {"set to 9", [&] { apns().setBadgeCnt(9); }, 9, 2},
    };
    for (bool allowed : {true, false}) {
        application().registerUserNotificationSettings(
            allowed
                ? (UIUserNotificationTypeAlert | UIUserNotificationTypeBadge | UIUserNotificationTypeSound)
                : (UIUserNotificationTypeAlert | UIUserNotificationTypeSound));
        EXPECT_EQ(apns().isUserPermitted(), allowed);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (allowed ? " (allowed)" : " (refused)"));
            application().setApplicationIconBadgeNumber(2);
            c.act();
            EXPECT_EQ(application().applicationIconBadgeNumber(), allowed ? c.allowed : c.refused);
        }
    }
}

TEST_F(APNSManagerTest, RegistrationAsksForAlertBadgeAndSound) {
    apns().registerAPNService();
    EXPECT_EQ(application().currentUserNotificationSettings(),
              UIUserNotificationTypeAlert | UIUserNotificationTypeBadge | UIUserNotificationTypeSound);
    EXPECT_TRUE(application().isRegisteredForRemoteNotifications());
}

}  // namespace
