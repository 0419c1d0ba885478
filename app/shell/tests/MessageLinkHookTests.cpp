// The app delegate's message-link hooks against the demo service: sign-in links up (observer first),
// the background closes, the foreground relinks, a new push token relinks with it, sign-out drops it.
#include <gtest/gtest.h>

#include "DemoMessageServer.h"
#include "IMServerCommunicator.h"
#include "ImPbmsg.pb.h"
#include "ShellTestSupport.h"
#include "ZBAPNSManager.h"
#include "ZBIMService.h"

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
    // Orderly QoS 2 closes of the links whose connect carried this token.
    int orderlyClosesOfLinksCarrying(const std::string& token) {
        int closes = 0;
        for (const auto& connection : demo().messageServer().connections()) {
            bool carried = false;
            for (const auto& frame : connection.frames) {
                if (!frame.fromClient) continue;
                IMMessage message;
                message.ParseFromString(frame.payload);
                if (frame.msgType == IMMsgTypeConnect) carried = message.iostoken() == token;
                closes += carried && frame.msgType == IMMsgTypeDisconnect && frame.qos == 2;
            }
        }
        return closes;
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
    EXPECT_EQ(orderlyClosesOfLinksCarrying(ZBAPNSManager::formatDeviceToken(deliveredToken)), 1);

    // An empty token names no device: nothing is registered, kept or reconnected.
    const auto registered = pushCalls("registerDeviceToken").size();
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(application, Bytes());
    EXPECT_EQ(pushCalls("registerDeviceToken").size(), registered);
    EXPECT_EQ(ZBAPNSManager::sharedInstance().currentToken(), ZBAPNSManager::formatDeviceToken(newToken));
    EXPECT_TRUE(link().isServerConnected());

    AuthorizationCenter::defaultCenter().logout();
    ASSERT_TRUE(waitFor([&] { return link().connectState() == IMConnectStateIdle; }));
}

// A token that arrives while the connect is still unanswered: the connect message may have gone out with
// the old token, so once answered the link is brought onto the new one.
TEST_F(MessageLinkHookTest, ATokenArrivingWhileTheConnectIsUnansweredIsCarriedOnceItIsAnswered) {
    auto& server = demo().messageServer();
    server.holdAnswers(IMMsgTypeConnect);
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    ASSERT_TRUE(waitFor(
        [&] { return !connects().empty() && !ZBAPNSManager::sharedInstance().currentToken().empty(); }));
    ASSERT_EQ(link().connectState(), IMConnectStateConnecting);
    const std::string sentFirst = connects().back().iostoken();

    const Bytes newToken(32, 0x5C);
    const std::string expected = ZBAPNSManager::formatDeviceToken(newToken);
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(UIApplication::sharedApplication(), newToken);
    server.releaseAnswers(IMMsgTypeConnect);
    ASSERT_TRUE(waitFor([&] {
        return link().isServerConnected() && connects().back().iostoken() == expected &&
               link().connectedToken() == expected;
    }));
    EXPECT_NE(sentFirst, expected);
    EXPECT_EQ(orderlyClosesOfLinksCarrying(sentFirst), 1);
    EXPECT_EQ(link().getObserverArray().size(), 1u);

    AuthorizationCenter::defaultCenter().logout();
    ASSERT_TRUE(waitFor([&] { return link().connectState() == IMConnectStateIdle; }));
}

// Two new tokens in a row while the link carries the old one: the old link is closed in order, and one
// link follows that carries the newest token.
TEST_F(MessageLinkHookTest, TwoTokensInARowCloseTheOldLinkOnceAndLinkWithTheNewest) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    ASSERT_TRUE(waitFor([&] { return link().isServerConnected() && !connects().empty(); }));
    const std::string old = link().connectedToken();
    const std::size_t before = connects().size();

    auto& application = UIApplication::sharedApplication();
    const Bytes second(32, 0x21), third(32, 0x22);
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(application, second);
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(application, third);
    const std::string expected = ZBAPNSManager::formatDeviceToken(third);
    ASSERT_TRUE(waitFor([&] { return link().isServerConnected() && link().connectedToken() == expected; }));
    waitUntilNothingInFlight();
    EXPECT_GE(orderlyClosesOfLinksCarrying(old), 1);
    EXPECT_EQ(connects().size(), before + 1);
    EXPECT_EQ(connects().back().iostoken(), expected);
    EXPECT_TRUE(ZBIMService::isConnectedWithCurrentToken());

    AuthorizationCenter::defaultCenter().logout();
    ASSERT_TRUE(waitFor([&] { return link().connectState() == IMConnectStateIdle; }));
}

}  // namespace
