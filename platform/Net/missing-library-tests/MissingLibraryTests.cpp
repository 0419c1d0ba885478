// A program whose libcurl and libssl cannot be opened (names that do not exist stand in for them): each
// request fails with the network's error and the TLS connection with its TLS error, saying which library
// and why (the loader's own reason: nothing of a library that did not open is looked up), the log says
// so once per library, and the program goes on (the next request, a plain connection).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <asio.hpp>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "GCDAsyncSocket.h"
#include "Log.h"
#include "NetEngine.h"
#include "TLSLibrary.h"

namespace {

constexpr const char* kNoCurl = "libquillon-no-such-curl.so.4";
constexpr const char* kNoSSL = "libquillon-no-such-ssl.so.3";

// The error lines logged since the program began (before the first request opened anything).
struct ErrorLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::size_t count(const std::string& text) {
        std::lock_guard lock(mutex);
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};
ErrorLog& errorLog() {
    static ErrorLog log;
    return log;
}

class MissingLibraries : public ::testing::Environment {
public:
    void SetUp() override {
        NetEngine::openInsteadForTests(kNoCurl);
        TLSLibrary::openInsteadForTests(kNoSSL);
        Log::setCapture([](LogLevel level, const std::string& line) {
            if (level < LogLevel::Error) return;
            std::lock_guard lock(errorLog().mutex);
            errorLog().lines.push_back(line);
        });
    }
    void TearDown() override { Log::setCapture(nullptr); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new MissingLibraries());

// What the loader says of the name: "<name>: cannot open shared object file: ...".
std::string whyNotOpened(const char* soname) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    EXPECT_EQ(library, nullptr) << soname;
    const char* why = dlerror();
    return why ? why : "";
}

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
        EXPECT_TRUE(mentions(*error, whyNotOpened(kNoCurl))) << error->localizedDescription();
        EXPECT_EQ(NetEngine::shared().transfersInFlight(), 0u);
    }
    // Logged once, with the reason, however many requests fail for it.
    EXPECT_EQ(errorLog().count(std::string("network library ") + kNoCurl), 1u);
    EXPECT_EQ(errorLog().count(whyNotOpened(kNoCurl)), 1u);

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
    // The reason is the loader's: a loader that went on past the failed open would fail later, elsewhere.
    EXPECT_TRUE(mentions(*recorder->disconnects[0], whyNotOpened(kNoSSL)))
        << recorder->disconnects[0]->localizedDescription();
    EXPECT_EQ(errorLog().count(whyNotOpened(kNoSSL)), 1u);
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
