// A program that does not link OpenSSL, as the app does not: the TLS library is not in the process until
// the first TLS connection asks for it, asio's clean-up at exit does not bring it in, and a TLS attempt
// then goes through it (here against a peer that does not speak TLS, refused with the TLS error). Nor is
// libcurl, which the first HTTP transfer opens from the main loop, not inside the call that starts it.
// clang-format off
#include "OpenSSLCalls.h"  // asio's clean-up at exit calls our CONF_modules_unload
// clang-format on

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <openssl/conf.h>

#include <asio.hpp>
#include <thread>

#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "GCDAsyncSocket.h"

namespace {

bool libraryLoaded(const char* soname) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

bool tlsLibraryLoaded() {
    return libraryLoaded("libssl.so.3");
}

struct Recorder : GCDAsyncSocketDelegate {
    std::vector<std::optional<NSError>> disconnects;
    void socketDidDisconnect(GCDAsyncSocket&, const NSError* error) override {
        disconnects.push_back(error ? std::optional<NSError>(*error) : std::nullopt);
    }
};

// Accepts one connection on loopback and answers whatever comes with a line of text.
struct PlainPeer {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
    std::thread thread;
    std::uint16_t port() const { return acceptor.local_endpoint().port(); }
    PlainPeer() {
        thread = std::thread([this] {
            asio::ip::tcp::socket socket(io);
            asio::error_code ec;
            acceptor.accept(socket, ec);
            if (ec) return;
            char buffer[256];
            socket.read_some(asio::buffer(buffer), ec);
            asio::write(socket, asio::buffer(std::string("HELLO, THIS IS NOT TLS\r\n")), ec);
        });
    }
    ~PlainPeer() {
        asio::error_code ignored;
        acceptor.close(ignored);
        thread.join();
    }
};

TEST(OpenSSLLoading, OpenedByTheFirstTLSConnectionOnly) {
    ASSERT_FALSE(tlsLibraryLoaded()) << "this program must not link OpenSSL";
    CONF_modules_unload(1);  // what asio's clean-up calls at exit
    EXPECT_FALSE(tlsLibraryLoaded());

    PlainPeer peer;
    auto recorder = std::make_shared<Recorder>();
    auto sock = GCDAsyncSocket::create(recorder, nullptr);
    ASSERT_TRUE(sock->startTLS({}));
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port(), -1));
    sock->writeData(Bytes{'h', 'i'}, -1, 1);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 60));
    EXPECT_TRUE(tlsLibraryLoaded());
    ASSERT_TRUE(recorder->disconnects[0]);
    EXPECT_EQ(recorder->disconnects[0]->code, GCDAsyncSocketTLSError);
    EXPECT_NE(recorder->disconnects[0]->localizedDescription().find("TLS handshake failed"),
              std::string::npos)
        << recorder->disconnects[0]->localizedDescription();
}

// After the TLS test: libcurl brings libssl with it. An app that starts a request while it builds its
// first screen must not open libcurl (and the libraries it brings) before that screen is drawn.
TEST(OpenSSLLoading, TheFirstHTTPTransferOpensLibcurlFromTheMainLoop) {
    ASSERT_FALSE(libraryLoaded("libcurl.so.4")) << "this program must not link libcurl";
    auto manager = AFHTTPSessionManager::manager();
    bool ended = false;
    manager->GET(
        "http://127.0.0.1:9/", Value(), [&](const auto&, const Value&) { ended = true; },
        [&](const auto&, const NSError&) { ended = true; });
    EXPECT_FALSE(libraryLoaded("libcurl.so.4"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ended; }, 30));
    EXPECT_TRUE(libraryLoaded("libcurl.so.4"));
}

}  // namespace
