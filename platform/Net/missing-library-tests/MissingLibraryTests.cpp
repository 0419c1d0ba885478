// A program whose libcurl and libssl cannot be opened (names that do not exist stand in for them): each
// request fails with the network's error and the TLS connection with its TLS error, saying which library
// and why, and the program goes on (the next request, a plain connection).
#include <gtest/gtest.h>

#include <asio.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "GCDAsyncSocket.h"
#include "NetEngine.h"
#include "TLSLibrary.h"

namespace {

constexpr const char* kNoCurl = "libquillon-no-such-curl.so.4";
constexpr const char* kNoSSL = "libquillon-no-such-ssl.so.3";

class MissingLibraries : public ::testing::Environment {
public:
    void SetUp() override {
        NetEngine::openInsteadForTests(kNoCurl);
        TLSLibrary::openInsteadForTests(kNoSSL);
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new MissingLibraries());

bool mentions(const NSError& error, const std::string& text) {
    return error.localizedDescription().find(text) != std::string::npos;
}

TEST(MissingLibrary, EveryRequestFailsWithTheNetworkErrorAndTheProgramGoesOn) {
    auto manager = AFHTTPSessionManager::manager();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::optional<NSError> error;
        bool succeeded = false;
        manager->GET(
            "http://127.0.0.1:9/anything", Value(), [&](const auto&, const Value&) { succeeded = true; },
            [&](const auto&, const NSError& e) { error = e; });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return error.has_value() || succeeded; }, 10));
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(error->domain, NSURLErrorDomain);
        EXPECT_EQ(error->code, NSURLErrorCannotConnectToHost);
        EXPECT_TRUE(mentions(*error, std::string("network library ") + kNoCurl))
            << error->localizedDescription();
        EXPECT_EQ(NetEngine::shared().transfersInFlight(), 0u);
    }

    // The blocking send of background code ends the same way, once.
    std::vector<NSError> ends;
    auto transfer = std::make_shared<NetTransfer>();
    transfer->request = std::make_shared<const NSURLRequest>("http://127.0.0.1:9/anything");
    transfer->onComplete = [&](const NSError* e) { ends.push_back(e ? *e : NSError{}); };
    std::thread([&] { NetEngine::perform(transfer); }).join();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].code, NSURLErrorCannotConnectToHost);
}

struct Recorder : GCDAsyncSocketDelegate {
    int connects = 0;
    std::vector<std::optional<NSError>> disconnects;
    void socket(GCDAsyncSocket&, const std::string&, std::uint16_t) override { ++connects; }
    void socketDidDisconnect(GCDAsyncSocket&, const NSError* error) override {
        disconnects.push_back(error ? std::optional<NSError>(*error) : std::nullopt);
    }
};

TEST(MissingLibrary, TLSConnectionFailsWithItsTLSErrorAndPlainOnesStillWork) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    const std::uint16_t port = acceptor.local_endpoint().port();
    std::vector<asio::ip::tcp::socket> accepted;  // kept open until the end
    std::thread peer([&] {
        for (int i = 0; i < 2; ++i) {
            asio::error_code ec;
            accepted.push_back(acceptor.accept(ec));
        }
    });

    auto recorder = std::make_shared<Recorder>();
    auto sock = GCDAsyncSocket::create(recorder, nullptr);
    ASSERT_TRUE(sock->startTLS({}));
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", port, 10));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 10));
    ASSERT_TRUE(recorder->disconnects[0]);
    EXPECT_EQ(recorder->disconnects[0]->code, GCDAsyncSocketTLSError);
    EXPECT_TRUE(mentions(*recorder->disconnects[0], std::string("TLS library ") + kNoSSL))
        << recorder->disconnects[0]->localizedDescription();
    EXPECT_FALSE(sock->isSecure());

    ASSERT_TRUE(sock->connectToHost("127.0.0.1", port, 10));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->connects == 2; }, 10));
    EXPECT_TRUE(sock->isConnected());
    sock->disconnect();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->disconnects.size() == 2; }, 10));
    EXPECT_FALSE(recorder->disconnects[1]);
    peer.join();
}

}  // namespace
