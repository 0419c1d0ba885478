// The app delegate's message-link hooks against the demo service: sign-in links up (observer first),
// the background closes, the foreground relinks, a new push token relinks with it, sign-out drops it.
#include <gtest/gtest.h>

#include "DemoMessageServer.h"
#include "IMServerCommunicator.h"
#include "ImPbmsg.pb.h"
#include "ShellTestSupport.h"
#include "ZBAPNSManager.h"

namespace {

class MessageLinkHookTest : public LinkedShellFixture {
protected:
    // The connect messages the server got, in order.
    std::vector<IMMessage> connects() {
        std::vector<IMMessage> found;
        for (const auto& connection : demo().messageServer().connections())
            for (const auto& frame : connection.frames)
                if (frame.fromClient && frame.msgType == IMMsgTypeConnect) {
                    IMMessage message;
                    message.ParseFromString(frame.payload);
                    found.push_back(message);
                }
        return found;
    }
};

TEST_F(MessageLinkHookTest, SignInBackgroundForegroundTokenAndSignOut) {
    const Bytes deliveredToken(32, 0x11);
    UIApplication::sharedApplication().setRemoteNotificationDeviceTokenForTesting(deliveredToken);
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    // The token arrives after the sign-in's connect: the link comes up carrying it.
    ASSERT_TRUE(waitFor([&] {
        return link().isServerConnected() && !connects().empty() &&
               connects().back().iostoken() == ZBAPNSManager::formatDeviceToken(deliveredToken);
    }));
    auto first = connects().back();
    EXPECT_EQ(first.sender(), "10001");
    EXPECT_EQ(first.cookie(), linkCredential);
    EXPECT_EQ(first.qos(), 2u);
    auto observers = link().getObserverArray();
    ASSERT_EQ(observers.size(), 1u);
    EXPECT_EQ(observers[0].get(), static_cast<IMMessageDelegate*>(delegate.get()));

    auto& application = UIApplication::sharedApplication();
    application.enterBackground();
    ASSERT_TRUE(waitFor([&] { return link().connectState() == IMConnectStateIdle; }));
    EXPECT_TRUE(link().getObserverArray().empty());
    const std::size_t before = connects().size();
    application.enterForeground();
    ASSERT_TRUE(waitFor([&] { return link().isServerConnected() && connects().size() == before + 1; }));
    EXPECT_EQ(link().getObserverArray().size(), 1u);

    // A new token: an orderly QoS 2 close, then a link that carries it.
    Bytes newToken(32, 0xAB);
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(application, newToken);
    ASSERT_TRUE(waitFor([&] {
        return connects().size() == before + 2 && link().isServerConnected() &&
               connects().back().iostoken() == ZBAPNSManager::formatDeviceToken(newToken);
    }));
    // The link that carried the old token was closed in order, with QoS 2.
    int disconnects = 0;
    for (const auto& connection : demo().messageServer().connections())
        for (const auto& frame : connection.frames) {
            IMMessage message;
            message.ParseFromString(frame.payload);
            disconnects += frame.fromClient && frame.msgType == IMMsgTypeDisconnect && frame.qos == 2 &&
                           message.iostoken() == ZBAPNSManager::formatDeviceToken(deliveredToken);
        }
    EXPECT_EQ(disconnects, 1);

    AuthorizationCenter::defaultCenter().logout();
    ASSERT_TRUE(waitFor([&] { return link().connectState() == IMConnectStateIdle; }));
}

}  // namespace
