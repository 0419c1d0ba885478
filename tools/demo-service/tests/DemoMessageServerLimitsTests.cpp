// The message server against clients that never sign in: frame sizes on both sides of each limit,
// the time-outs on the manual clock, the connection caps, the log of closed connections, and a clean
// stop. Clients are plain loopback sockets, so that they can misbehave at the byte level.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DemoMessageServer.h"
#include "DemoServiceFixture.h"
#include "Dispatch.h"
#include "ImPbmsg.pb.h"

namespace {

constexpr const char* credential = "limits-credential";
// A watchdog for what the server does on its own thread; no test waits it out when things work.
constexpr auto patience = std::chrono::seconds(10);

std::string frameOf(const std::string& payload) {
    return DemoMessageServer::frameOf(payload);
}

std::string message(IMMsgType type, const std::string& msgId, int qos = 0, const std::string& cookie = "",
                    std::size_t padTo = 0) {
    IMMessage m;
    m.set_msgtype(type);
    m.set_msgid(msgId);
    m.set_qos(static_cast<std::uint32_t>(qos));
    if (type == IMMsgTypeConnect) {
        m.set_sender("10001");
        m.set_cookie(cookie);
    }
    // Grows the payload to exactly `padTo` bytes.
    if (padTo) {
        std::string padding;
        m.set_msgcontent(padding);
        while (m.ByteSizeLong() < padTo) {
            padding.resize(padding.size() + (padTo - m.ByteSizeLong()));
            m.set_msgcontent(padding);
            while (m.ByteSizeLong() > padTo) {
                padding.pop_back();
                m.set_msgcontent(padding);
            }
        }
    }
    return m.SerializeAsString();
}

std::string connectFrame(const std::string& cookie = credential) {
    return frameOf(message(IMMsgTypeConnect, "c", 1, cookie));
}

// A loopback client socket, from `from` (any 127.x address) to the server's port.
class Client {
public:
    Client(int port, const char* from = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }

    // False once the server has closed its end.
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // The next whole message from the server; empty when it closed the connection first.
    std::optional<IMMessage> receive() {
        while (true) {
            std::size_t offset = 0;
            std::uint64_t length = 0;
            for (int shift = 0; offset < received_.size(); shift += 7) {
                auto byte = static_cast<unsigned char>(received_[offset++]);
                length |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
                if (!(byte & 0x80)) {
                    if (received_.size() - offset >= length) {
                        IMMessage m;
                        m.ParseFromString(received_.substr(offset, length));
                        received_.erase(0, offset + length);
                        return m;
                    }
                    break;
                }
            }
            if (!readMore()) return std::nullopt;
        }
    }

    // Whether the server has closed the connection, waiting for it up to `patience`.
    bool closedByServer() {
        while (readMore()) {
        }
        return eof_;
    }

    // Whether the server has closed it already, without waiting.
    bool closedNow() {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        char byte;
        ssize_t n = recv(fd_, &byte, 1, MSG_PEEK);
        return n <= 0;
    }

private:
    bool readMore() {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(patience).count())) <= 0) return false;
        char chunk[65536];
        ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        received_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool eof_ = false;
    std::string received_;
};

class MessageServerLimitsTest : public DemoServiceFixture {
protected:
    void TearDown() override {
        if (server_) server_->stop();
        server_.reset();
        DemoServiceFixture::TearDown();
    }

    DemoMessageServer& start(DemoMessageServer::Limits limits) {
        DemoMessageServer::Options options;
        options.credential = credential;
        options.limits = limits;
        server_ = std::make_unique<DemoMessageServer>(demo().database(), options);
        EXPECT_TRUE(server_->start());
        return *server_;
    }

    static bool eventually(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Links the client and waits for the connect's Ack.
    static bool link(Client& client) {
        if (!client.send(connectFrame())) return false;
        auto answer = client.receive();
        return answer && answer->msgtype() == IMMsgTypeAck;
    }

    static bool pingAnswered(Client& client, const std::string& id = "p") {
        if (!client.send(frameOf(message(IMMsgTypePing, id)))) return false;
        auto answer = client.receive();
        return answer && answer->msgtype() == IMMsgTypePong && answer->msgid() == id;
    }

    std::unique_ptr<DemoMessageServer> server_;
};

DemoMessageServer::Limits smallLimits() {
    DemoMessageServer::Limits limits;
    limits.maximumConnectFrame = 1024;
    limits.maximumFrame = 64u << 10;
    return limits;
}

TEST_F(MessageServerLimitsTest, FramesOnEachSideOfTheLimitsAndNothingKeptBeforeTheConnect) {
    auto& server = start(smallLimits());
    const auto limits = server.limits();
    struct Case {
        const char* name;
        bool links;         // sends an accepted connect first
        std::string bytes;  // then these
        bool served;        // answered and still open
    } cases[] = {
        {"a connect of the largest size", false,
         frameOf(message(IMMsgTypeConnect, "c", 1, credential, limits.maximumConnectFrame)), true},
        {"a connect one byte larger", false,
         frameOf(message(IMMsgTypeConnect, "c", 1, credential, limits.maximumConnectFrame + 1)), false},
        {"a large frame announced before any connect", false,
         frameOf(std::string(1u << 20, 'x')).substr(0, 4096), false},
        {"a ping before the connect", false, frameOf(message(IMMsgTypePing, "p")), false},
        {"bytes that are not a message", false, frameOf("\xff\xff\xff"), false},
        {"a linked chat of the largest size", true,
         frameOf(message(IMMsgTypeChat, "m", 1, "", limits.maximumFrame)), true},
        {"a linked chat one byte larger", true,
         frameOf(message(IMMsgTypeChat, "m", 1, "", limits.maximumFrame + 1)), false},
        {"a length of more than five bytes", true, std::string(6, '\x80'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's client has gone.
        ASSERT_TRUE(eventually([&] { return server.openConnections() == 0; }));
        server.clearLog();
        Client client(server.port());
        ASSERT_TRUE(client.connected());
        if (c.links) {
            ASSERT_TRUE(link(client));
        }
        client.send(c.bytes);
        if (c.served) {
            auto answer = client.receive();
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->msgtype(), IMMsgTypeAck);
            EXPECT_TRUE(pingAnswered(client));
        } else {
            EXPECT_TRUE(client.closedByServer());
            EXPECT_TRUE(eventually([&] { return server.openConnections() == 0; }));
        }
        // The log holds linked connections only.
        const auto logged = server.connections();
        if (c.links || c.served) {
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0].open, c.served);
        } else {
            EXPECT_TRUE(logged.empty());
        }
    }
}

TEST_F(MessageServerLimitsTest, ARefusedConnectIsAnsweredUnloggedAndLeavesTheConnectionUnlinked) {
    auto& server = start(smallLimits());
    Client client(server.port());
    ASSERT_TRUE(client.send(connectFrame("wrong")));
    auto answer = client.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->msgtype(), IMMsgTypeError);
    EXPECT_EQ(answer->errorcode(), -1);
    EXPECT_TRUE(server.connections().empty());
    // Still unlinked: anything but a connect closes it.
    ASSERT_TRUE(client.send(frameOf(message(IMMsgTypePing, "p"))));
    EXPECT_TRUE(client.closedByServer());
    EXPECT_TRUE(server.connections().empty());
}

TEST_F(MessageServerLimitsTest, AClientThatNeverConnectsIsClosedWhateverItStreams) {
    auto& server = start(DemoMessageServer::Limits{});
    // Four clients each announcing 1 MiB frames and streaming them: each is closed once its first
    // length is read, so what they manage to send is not kept.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 4; ++i) clients.push_back(std::make_unique<Client>(server.port()));
    const std::string large = frameOf(std::string(1u << 20, 'x'));
    for (auto& client : clients) {
        for (int frame = 0; frame < 8 && client->send(large); ++frame) {
        }
        EXPECT_TRUE(client->closedByServer());
    }
    EXPECT_TRUE(eventually([&] { return server.openConnections() == 0; }));
    EXPECT_TRUE(server.connections().empty());
}

TEST_F(MessageServerLimitsTest, TimeOutsOnTheManualClockLeaveALinkThatTalks) {
    ScopedManualClock manual;
    DemoMessageServer::Limits limits;
    limits.connectSeconds = 10;
    limits.frameSeconds = 30;
    limits.idleSeconds = 180;
    auto& server = start(limits);
    Client silent(server.port());
    Client halfBeforeConnect(server.port());
    Client halfAfterConnect(server.port());
    Client talker(server.port());
    const std::string ping = frameOf(message(IMMsgTypePing, "half"));
    ASSERT_TRUE(halfBeforeConnect.send(connectFrame().substr(0, 3)));
    // The connect's Ack comes after the whole read, half frame included, has been looked at.
    ASSERT_TRUE(halfAfterConnect.send(connectFrame() + ping.substr(0, 3)));
    const auto linkedAnswer = halfAfterConnect.receive();
    ASSERT_TRUE(linkedAnswer);
    ASSERT_EQ(linkedAnswer->msgtype(), IMMsgTypeAck);
    ASSERT_TRUE(link(talker));
    ASSERT_TRUE(eventually([&] { return server.openConnections() == 4; }));

    struct Step {
        double advance;
        bool talkerPings;
        bool silentOpen, halfBeforeOpen, halfAfterOpen, talkerOpen;
    } steps[] = {
        {9.5, false, true, true, true, true},      // within the connect time-out
        {1, true, false, false, true, true},       // 10.5 s: unlinked ones closed
        {19, false, false, false, true, true},     // 29.5 s into the half frame
        {1, true, false, false, false, true},      // 30.5 s: the half frame's time-out
        {179, false, false, false, false, true},   // the talker's last ping 179 s ago
        {1.5, false, false, false, false, false},  // 180.5 s of silence
    };
    double at = 0;
    for (const auto& step : steps) {
        at += step.advance;
        SCOPED_TRACE("at " + std::to_string(at) + " s");
        manual.clock().advance(step.advance);
        server.sweep();
        // Closed ones are waited for (the close reaches the client a moment later); open ones must be
        // open now.
        auto expectOpen = [](Client& client, bool open, const char* name) {
            SCOPED_TRACE(name);
            if (open)
                EXPECT_FALSE(client.closedNow());
            else
                EXPECT_TRUE(client.closedByServer());
        };
        expectOpen(silent, step.silentOpen, "silent");
        expectOpen(halfBeforeConnect, step.halfBeforeOpen, "half a connect");
        expectOpen(halfAfterConnect, step.halfAfterOpen, "half a frame after the connect");
        expectOpen(talker, step.talkerOpen, "talker");
        if (step.talkerPings) {
            EXPECT_TRUE(pingAnswered(talker));
        }
    }
    EXPECT_TRUE(eventually([&] { return server.openConnections() == 0; }));
}

TEST_F(MessageServerLimitsTest, PastTheCapsTheOldestNeverLinkedMakeWayAndTheLinkedAreServed) {
    ScopedManualClock manual;
    DemoMessageServer::Limits limits;
    limits.maximumConnectionsPerAddress = 4;
    limits.maximumConnections = 6;
    auto& server = start(limits);
    Client linked(server.port());
    ASSERT_TRUE(link(linked));
    std::vector<std::unique_ptr<Client>> local;
    for (int i = 0; i < 3; ++i) {
        local.push_back(std::make_unique<Client>(server.port()));
        ASSERT_TRUE(eventually([&] { return server.openConnections() == 1u + local.size(); }));
    }
    // A fifth from the same address: the oldest unlinked one of that address is closed.
    local.push_back(std::make_unique<Client>(server.port()));
    EXPECT_TRUE(local[0]->closedByServer());
    EXPECT_TRUE(eventually([&] { return server.openConnections() == 4; }));
    EXPECT_FALSE(local[1]->closedNow());

    // From other addresses up to the cap in all, then one more: the oldest unlinked anywhere goes.
    Client other1(server.port(), "127.0.0.2"), other2(server.port(), "127.0.0.2");
    ASSERT_TRUE(eventually([&] { return server.openConnections() == 6; }));
    Client third(server.port(), "127.0.0.3");
    EXPECT_TRUE(local[1]->closedByServer());
    EXPECT_TRUE(eventually([&] { return server.openConnections() == 6; }));
    for (auto* client : {local[2].get(), local[3].get(), &other1, &other2, &third})
        EXPECT_FALSE(client->closedNow());
    EXPECT_TRUE(pingAnswered(linked));
}

TEST_F(MessageServerLimitsTest, ClosedConnectionsLogsAreLetGoBeyondTheLatest) {
    auto& server = start(DemoMessageServer::Limits{});
    for (int i = 0; i < 70; ++i) {
        Client client(server.port());
        ASSERT_TRUE(link(client));
    }
    ASSERT_TRUE(eventually([&] { return server.openConnections() == 0; }));
    const auto logged = server.connections();
    EXPECT_EQ(logged.size(), 64u);
    for (const auto& connection : logged) EXPECT_FALSE(connection.open);
    // The latest are the ones kept.
    EXPECT_EQ(logged.back().id, 70);
}

TEST_F(MessageServerLimitsTest, StopClosesEveryConnectionWithAnswersStillPending) {
    auto& server = start(DemoMessageServer::Limits{});
    Client linked(server.port()), unlinked(server.port());
    ASSERT_TRUE(link(linked));
    server.setAnswerDelay(60);
    ASSERT_TRUE(linked.send(frameOf(message(IMMsgTypePing, "late"))));
    ASSERT_TRUE(eventually([&] { return server.openConnections() == 2; }));
    server.stop();
    EXPECT_TRUE(linked.closedByServer());
    EXPECT_TRUE(unlinked.closedByServer());
    EXPECT_FALSE(server.kickOff("10001"));  // answered, not waited for, once stopped
}

}  // namespace

// A peer's bytes are read as the protocol library reads them, and a bad one leaves no library log line.
namespace {
int libraryLogLines = 0;
}  // namespace

TEST(MessageServerParse, PeersBytesParseAsTheLibraryDoesWithoutItsLogLine) {
    libraryLogLines = 0;
    google::protobuf::LogHandler* before = google::protobuf::SetLogHandler(
        [](google::protobuf::LogLevel, const char*, int, const std::string&) { ++libraryLogLines; });
    IMMessage missingType;  // a required field left out
    missingType.set_msgid("m1");
    const std::vector<std::pair<std::string, bool>> cases = {
        {message(IMMsgTypePing, "p1"), true},
        {missingType.SerializePartialAsString(), false},
        {std::string("\x0a\x05"
                     "ab",
                     4),
         false},                 // a length past the end
        {std::string(), false},  // nothing: the type is missing
    };
    for (const auto& [bytes, whole] : cases) {
        IMMessage parsed;
        EXPECT_EQ(DemoMessageServer::parseWhole(parsed, bytes), whole);
        if (whole) {
            EXPECT_EQ(parsed.msgid(), "p1");
        }
    }
    google::protobuf::SetLogHandler(before);
    EXPECT_EQ(libraryLogLines, 0);
}
