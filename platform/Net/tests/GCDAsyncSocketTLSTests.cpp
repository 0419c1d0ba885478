// The TCP socket's TLS: a handshake with a peer whose certificate chains to the trusted authority and
// names the host goes through and carries bytes both ways; a wrong name, an untrusted chain and a peer
// that does not speak TLS each close the connection with the TLS error before any byte is delivered.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <thread>

#include "Dispatch.h"
#include "FixtureServer.h"
#include "GCDAsyncSocket.h"

namespace {

struct Recorder : GCDAsyncSocketDelegate {
    std::atomic<bool> connected{false}, secured{false};
    std::string read;
    std::vector<std::optional<NSError>> disconnects;
    void socket(GCDAsyncSocket&, const std::string&, std::uint16_t) override { connected = true; }
    void socketDidSecure(GCDAsyncSocket&) override { secured = true; }
    void socket(GCDAsyncSocket&, const Bytes& data, long) override { read.append(data.begin(), data.end()); }
    void socketDidDisconnect(GCDAsyncSocket&, const NSError* error) override {
        disconnects.push_back(error ? std::optional<NSError>(*error) : std::nullopt);
    }
};

// Accepts one connection on loopback: with a certificate it is a TLS echo of one read, without one a
// plain peer that answers whatever comes with a line of text.
struct Peer {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
    std::thread thread;
    std::uint16_t port() const { return acceptor.local_endpoint().port(); }

    explicit Peer(const SelfSignedCertificate* certificate) {
        thread = std::thread([this, certificate] {
            asio::ip::tcp::socket socket(io);
            asio::error_code ec;
            acceptor.accept(socket, ec);
            if (ec) return;
            char buffer[256];
            if (!certificate) {
                socket.read_some(asio::buffer(buffer), ec);
                asio::write(socket, asio::buffer(std::string("HELLO, THIS IS NOT TLS\r\n")), ec);
                return;
            }
            asio::ssl::context context(asio::ssl::context::tls_server);
            context.use_certificate_chain_file(certificate->certFile, ec);
            context.use_private_key_file(certificate->keyFile, asio::ssl::context::pem, ec);
            asio::ssl::stream<asio::ip::tcp::socket&> tls(socket, context);
            tls.handshake(asio::ssl::stream_base::server, ec);
            if (ec) return;
            const std::size_t n = tls.read_some(asio::buffer(buffer), ec);
            if (!ec) asio::write(tls, asio::buffer(buffer, n), ec);
            tls.read_some(asio::buffer(buffer), ec);  // until the client goes away
        });
    }
    ~Peer() {
        asio::error_code ignored;
        acceptor.close(ignored);
        thread.join();
    }
};

class GCDAsyncSocketTLSTest : public ::testing::Test {
protected:
    TemporaryFolder folder, otherFolder;
    SelfSignedCertificate server{folder.path}, other{otherFolder.path};

    void SetUp() override {
        if (server.certFile.empty() || other.certFile.empty())
            GTEST_SKIP() << "openssl could not make a certificate";
    }
};

TEST_F(GCDAsyncSocketTLSTest, TrustedPeerNamedByItsAddressCarriesBytesBothWays) {
    Peer peer(&server);
    auto recorder = std::make_shared<Recorder>();
    auto sock = GCDAsyncSocket::create(recorder, nullptr);
    ASSERT_TRUE(sock->startTLS({"", server.certFile}));
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port(), -1));
    // Asked for before the handshake: both wait for it.
    sock->writeData(Bytes{'p', 'i', 'n', 'g'}, -1, 1);
    sock->readDataToLength(4, -1, 2);
    EXPECT_FALSE(sock->startTLS({}));  // not while connecting or connected
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->read.size() == 4; }, 60));
    EXPECT_EQ(recorder->read, "ping");
    EXPECT_TRUE(recorder->connected);
    EXPECT_TRUE(recorder->secured);
    EXPECT_TRUE(sock->isSecure());
    sock->disconnect();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 5));
    EXPECT_FALSE(recorder->disconnects[0]);
    EXPECT_FALSE(sock->isSecure());
}

TEST_F(GCDAsyncSocketTLSTest, WrongNameUntrustedChainAndPlainPeerAreRefused) {
    struct Case {
        const char* what;
        bool tlsPeer;
        std::string peerName;
        std::string authority;
        const char* reason;  // part of the error's text
    };
    const std::vector<Case> cases = {
        {"another name than the certificate's", true, "messages.example.org", server.certFile, "mismatch"},
        {"a chain to an authority not trusted", true, "", other.certFile, "certificate"},
        {"a peer without TLS", false, "", server.certFile, "TLS handshake failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Peer peer(c.tlsPeer ? &server : nullptr);
        auto recorder = std::make_shared<Recorder>();
        auto sock = GCDAsyncSocket::create(recorder, nullptr);
        ASSERT_TRUE(sock->startTLS({c.peerName, c.authority}));
        ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port(), 5));
        sock->writeData(Bytes{'s', 'e', 'c', 'r', 'e', 't'}, -1, 1);
        sock->readDataWithTimeout(-1, 2);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 10));
        ASSERT_TRUE(recorder->disconnects[0]);
        EXPECT_EQ(recorder->disconnects[0]->domain, GCDAsyncSocketErrorDomain);
        EXPECT_EQ(recorder->disconnects[0]->code, GCDAsyncSocketTLSError);
        EXPECT_NE(recorder->disconnects[0]->localizedDescription().find(c.reason), std::string::npos)
            << recorder->disconnects[0]->localizedDescription();
        EXPECT_FALSE(recorder->secured);
        EXPECT_TRUE(recorder->read.empty());
    }
}

TEST_F(GCDAsyncSocketTLSTest, TLSIsAskedForPerConnection) {
    // The settings serve one attempt: the next connect without startTLS is plain.
    Peer plain(nullptr);
    auto recorder = std::make_shared<Recorder>();
    auto sock = GCDAsyncSocket::create(recorder, nullptr);
    ASSERT_TRUE(sock->startTLS({"", server.certFile}));
    EXPECT_FALSE(sock->connectToHost("", plain.port(), 5));  // refused at once: the settings go too
    // No time-outs of the socket's own (they run on real time): the peer answers as slowly as a loaded
    // machine makes it, and the wait below bounds a hang.
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", plain.port(), -1));
    sock->writeData(Bytes{'h', 'i'}, -1, 1);
    sock->readDataWithTimeout(-1, 2);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->read.empty(); }, 60))
        << "connected: " << recorder->connected << ", closed: " << recorder->disconnects.size()
        << (recorder->disconnects.empty() || !recorder->disconnects[0]
                ? std::string()
                : ", " + recorder->disconnects[0]->localizedDescription());
    EXPECT_EQ(recorder->read.rfind("HELLO", 0), 0u);
    EXPECT_FALSE(recorder->secured);
    sock->disconnect();
    RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 5);
}

}  // namespace
