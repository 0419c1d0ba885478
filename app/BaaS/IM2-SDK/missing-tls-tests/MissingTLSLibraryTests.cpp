// The message link in a program whose TLS library cannot be opened (a name that does not exist stands in
// for libssl): the link's first TLS connection fails as any connection that does not come up, before
// the credential leaves the client, and the program goes on: the link is idle and a plain link comes up.
#include <gtest/gtest.h>

#include "../tests/DemoLinkFixture.h"
#include "DemoMessageServer.h"
#include "TLSLibrary.h"

namespace {

class MissingTLSLibrary : public ::testing::Environment {
public:
    void SetUp() override { TLSLibrary::openInsteadForTests("libquillon-no-such-ssl.so.3"); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new MissingTLSLibrary());

class LinkWithoutTLSLibraryTest : public DemoLinkFixture {
protected:
    Value linkSettings() override { return Value::dictionary({{"messageLinkTLS", true}}); }

    bool connectFrameReachedServer() {
        for (const auto& connection : demo().messageServer().connections())
            for (const auto& frame : connection.frames)
                if (frame.fromClient && frame.msgType == IMMsgTypeConnect) return true;
        return false;
    }
};

TEST_F(LinkWithoutTLSLibraryTest, TLSLinkFailsAsAnyOtherAndAPlainLinkStillComesUp) {
    BlockLog log;
    EXPECT_FALSE(connect(log));
    EXPECT_EQ(log.successCount(), 0);
    EXPECT_EQ(log.failureList(),
              (std::vector<std::pair<long, std::string>>{{-6, "fail to connect to server"}}));
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
    EXPECT_FALSE(connectFrameReachedServer());

    // The same program, the link's TLS off: it comes up.
    client_->disconnectSocket();
    waitFor([&] { return client_->connectState() == IMConnectStateIdle; });
    auto& env = ZBEnvManager::sharedInstance();
    env.applySettings(Value::dictionary({{"production", Value::dictionary({{"messageLinkTLS", false}})}}));
    env.setEnvironmentParams();
    client_ = IMServerCommunicator::create();
    client_->setUser("王小明", student, "device-1");
    BlockLog plain;
    EXPECT_TRUE(connect(plain));
    EXPECT_EQ(plain.successCount(), 1);
    EXPECT_TRUE(connectFrameReachedServer());
}

}  // namespace
