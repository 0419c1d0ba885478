// The name service the link finds its servers through: the server's address in its reply, and what
// the connect does when the name service fails or the server it names cannot be reached (against the demo
// service).
#include <gtest/gtest.h>

#include "DemoLinkFixture.h"
#include "DemoMessageServer.h"
#include "IMNameService.h"
#include "LinkTestSupport.h"

namespace {

class NameServiceTest : public DemoLinkFixture {
protected:
    DemoMessageServer& server() { return demo().messageServer(); }
};

}  // namespace

TEST_F(NameServiceTest, NameServiceAndConnectFailures) {
    auto nameServiceCalls = [&] { return logged("GET", "/nameservice/getAddrByName"); };
    auto attempt = [&](std::pair<long, std::string> expected, std::size_t calls) {
        demo().clearRequests();
        BlockLog log;
        EXPECT_FALSE(connect(log));
        EXPECT_EQ(log.failureList(), (std::vector<std::pair<long, std::string>>{expected}));
        EXPECT_EQ(nameServiceCalls(), calls);
        EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
    };
    const std::pair<long, std::string> basic{-5, "fail to connect to basic service"};

    DemoServer::Fault notOne;
    notOne.envelopeCode = 0;
    DemoServer::Fault notJSON;
    notJSON.malformedJSON = true;
    struct Case {
        const char* name;
        DemoServer::Fault fault;
    } cases[] = {{"code 0", notOne}, {"not JSON", notJSON}};
    // With nothing cached, every attempt asks for all three names; after four refreshes in a row that
    // failed, only the server's address is asked for.
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i % 2];
        SCOPED_TRACE(c.name);
        demo().setFault("/nameservice/getAddrByName", c.fault);
        attempt(basic, 3);
    }
    attempt(basic, 1);
    demo().clearFaults();
    attempt(basic, 1);  // the refresh stays off for the rest of the run

    // A client with both URLs cached asks once; a refused TCP connection is -6.
    client_ = IMServerCommunicator::create();
    client_->setUser("王小明", student, "device-1");
    BlockLog log;
    demo().clearRequests();
    ASSERT_TRUE(connect(log));  // fills the cache
    client_->disconnectSocket();
    ASSERT_TRUE(waitFor([&] { return client_->connectState() == IMConnectStateIdle; }));
    ASSERT_TRUE(waitFor([&] { return log.successCount() == 1; }));
    demo().clearRequests();
    ASSERT_TRUE(connect(log));
    EXPECT_EQ(nameServiceCalls(), 1u);
    client_->disconnectSocket();
    ASSERT_TRUE(waitFor([&] { return client_->connectState() == IMConnectStateIdle; }));
    server().stop();
    attempt({-6, "fail to connect to server"}, 1);
}

TEST_F(NameServiceTest, AServerAddressThatIsNoneOrCannotBeReachedGivesTheLinksOwnOutcome) {
    std::shared_ptr<FakeLinkSocket> socket;
    client_ = IMServerCommunicator::create([&](const std::shared_ptr<IMLinkSocketDelegate>& delegate,
                                               const std::shared_ptr<DispatchQueue>& queue) {
        socket = std::make_shared<FakeLinkSocket>(delegate, queue);
        return socket;
    });
    client_->setUser("王小明", student, "device-1");
    auto replying = [](const std::string& address) {
        DemoServer::Fault fault;
        fault.body = R"({"code":1,"data":")" + address + R"("})";
        return fault;
    };
    struct Case {
        const char* name;
        std::optional<DemoServer::Fault> nameService;
        bool socketStarts;
        std::pair<long, std::string> failure;
        int socketConnects;
    } cases[] = {
        {"a port past 65535", replying("127.0.0.1:70000"), true, {-6, "fail to get to cmslave service"}, 0},
        {"no port", replying("127.0.0.1"), true, {-6, "fail to get to cmslave service"}, 0},
        {"an address the socket cannot start for",
         std::nullopt,
         false,
         {-5, "fail to connect to cm slave"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        demo().clearFaults();
        if (c.nameService) demo().setFault("/nameservice/getAddrByName", *c.nameService);
        socket->startSucceeds = c.socketStarts;
        const int connectsBefore = socket->connectCalls();
        BlockLog log;
        EXPECT_FALSE(connect(log));
        EXPECT_EQ(log.failureList(), (std::vector<std::pair<long, std::string>>{c.failure}));
        EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
        EXPECT_EQ(socket->connectCalls() - connectsBefore, c.socketConnects);
    }
    // The address that could not be reached is not kept: the next connect asks the name service anew.
    EXPECT_EQ(client_->nameService().msgBoxUrl(), "");
}

TEST(NameServiceAddressTest, HostAndPortOfTheServerReply) {
    struct Case {
        std::optional<std::string> reply;
        std::optional<std::pair<std::string, std::uint16_t>> address;
    } cases[] = {
        {"127.0.0.1:7000", std::make_pair(std::string("127.0.0.1"), std::uint16_t{7000})},
        {" im.example.com : 443 ", std::make_pair(std::string("im.example.com"), std::uint16_t{443})},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1", std::nullopt},
        {":80", std::nullopt},
        {"host:70000", std::nullopt},
        {"host:0", std::nullopt},
        {"host:8o", std::nullopt},
        {"bad host:80", std::nullopt},
        {"a/b:80", std::nullopt},
        {"-x.com:80", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto parts = IMNameService::getValidIpPort(c.reply);
        auto address = parts ? IMNameService::hostAndPort(*parts) : std::nullopt;
        EXPECT_EQ(address, c.address) << c.reply.value_or("(none)");
    }
}
