// The message link in a program whose TLS library cannot be opened (a name that does not exist stands in
// for libssl): the link's first TLS connection fails as any connection that does not come up, before
// the credential leaves the client, and says why in the log with the loader's own reason; the program
// goes on: the link is idle and a plain link comes up.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "../tests/DemoLinkFixture.h"
#include "DemoMessageServer.h"
#include "Log.h"
#include "TLSLibrary.h"

namespace {

constexpr const char* kNoSSL = "libquillon-no-such-ssl.so.3";

class MissingTLSLibrary : public ::testing::Environment {
public:
    void SetUp() override { TLSLibrary::openInsteadForTests(kNoSSL); }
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
    std::mutex mutex;
    std::vector<std::string> linkLines;
    Log::setCapture([&](LogLevel, const std::string& line) {
        std::lock_guard lock(mutex);
        if (line.find("Message link: cannot connect") != std::string::npos) linkLines.push_back(line);
    });
    BlockLog log;
    EXPECT_FALSE(connect(log));
    Log::setCapture(nullptr);
    // The link says why, and the reason is the loader's own: a TLS library loader that went on past the
    // failed open would end in some other failure (a function not found, a handshake refused).
    ASSERT_EQ(dlopen(kNoSSL, RTLD_NOW | RTLD_LOCAL), nullptr);
    const std::string whyNotOpened = dlerror();
    ASSERT_EQ(linkLines.size(), 1u);
    EXPECT_NE(linkLines[0].find(std::string("TLS library ") + kNoSSL), std::string::npos) << linkLines[0];
    EXPECT_NE(linkLines[0].find(whyNotOpened), std::string::npos) << linkLines[0] << "\n" << whyNotOpened;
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
