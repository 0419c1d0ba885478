// The message link against the demo service's message server, over real loopback sockets: the frames
// each exchange puts on the wire (from the server's log), drops at every step of a delivery, notices,
// kick-off, refused credentials, and calls from several threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "DemoCertificates.h"
#include "DemoLinkFixture.h"
#include "DemoMessageBox.h"
#include "DemoMessageServer.h"
#include "DemoSessions.h"
#include "LinkTestSupport.h"
#include "MsgboxPbmsg.pb.h"
#include "NSFileManager.h"
#include "NSHTTPCookieStorage.h"
#include "NSUserDefaults.h"
#include "ZBEnvManager.h"

namespace {

using Frames = std::vector<std::pair<bool, int>>;  // (from the client, msgType)
// Each expected frame reads as sender and type. The values match the log's fromClient flag, so {C,
// x} equals only a frame the server received and {S, x} only one it sent.
constexpr bool C = true, S = false;

class LinkDemoTest : public DemoLinkFixture {
protected:
    using DemoLinkFixture::connect;

    // Handle on the demo's message server. The tests read its log through this and also use it to
    // force drops, kick-offs and pushes.
    DemoMessageServer& server() { return demo().messageServer(); }

    // Reads only the newest connection in the server's log, so frames of earlier links never mix
    // into a comparison. With no connection logged it returns an empty list, which fails a
    // comparison instead of crashing on back().
    Frames lastConnectionFrames() {
        auto all = server().connections();
        Frames frames;
        if (all.empty()) return frames;
        for (const auto& f : all.back().frames) frames.emplace_back(f.fromClient, f.msgType);
        return frames;
    }

    // The caller picks the id because the tests find the message in the box by it. Sending the
    // same id twice is how a resend is made.
    ChatMsgData content(const std::string& id) {
        ChatMsgData message;
        message.msgId = id;
        message.msgType = 2;
        message.msgContent = "明天交作业";
        message.receivers = {"10002"};
        return message;
    }

    // Sends and waits for its block; answers (successes, failures).
    std::pair<int, int> sendAndWait(const std::string& id, int qos) {
        // The result of waitFor is not checked here: if neither block runs in time the answer is
        // {0, 0}, which fails the caller's comparison. A block heard twice shows up as a count of
        // 2 after the extra 0.2 seconds.
        BlockLog log;
        EXPECT_TRUE(client_->send(content(id), qos, log.success(), log.failure()));
        waitFor([&] { return log.successCount() + log.failureList().size() > 0; });
        // Anything heard twice would come right after the first.
        RunLoop::main().runUntil([] { return false; }, 0.2);
        return {log.successCount(), static_cast<int>(log.failureList().size())};
    }
};

TEST_F(LinkDemoTest, FramesOfConnectContentAndDisconnectAtEachQos) {
    BlockLog log;
    ASSERT_TRUE(connect(log));
    EXPECT_EQ(log.successCount(), 1);
    // Connecting takes the same four-step exchange as a QoS 2 message: the request, Rec, Rel,
    // Comp. The drop test depends on this, since Rel is also part of connecting.
    EXPECT_EQ(lastConnectionFrames(),
              (Frames{{C, IMMsgTypeConnect}, {S, IMMsgTypeRec}, {C, IMMsgTypeRel}, {S, IMMsgTypeComp}}));

    struct Case {
        int qos;
        Frames frames;
    } contentCases[] = {
        {0, {{C, IMMsgTypeChat}}},
        {1, {{C, IMMsgTypeChat}, {S, IMMsgTypeAck}}},
        {2, {{C, IMMsgTypeChat}, {S, IMMsgTypeRec}, {C, IMMsgTypeRel}, {S, IMMsgTypeComp}}},
    };
    for (const auto& c : contentCases) {
        SCOPED_TRACE(c.qos);
        // Clearing the log before each send leaves just this exchange in it, so the whole frame
        // list can be compared for equality.
        server().clearLog();
        const std::string id = "content-qos-" + std::to_string(c.qos);
        BlockLog sent;
        ASSERT_TRUE(client_->send(content(id), c.qos, sent.success(), sent.failure()));
        // At QoS 0 the server sends no answer, so there is nothing to wait for here. The box check
        // below is then what shows that the frame arrived before the log is read.
        if (c.qos > 0) {
            ASSERT_TRUE(waitFor([&] { return sent.successCount() == 1; }));
        }
        ASSERT_TRUE(waitFor([&] { return DemoMessageBox::count(demo().database(), student, id) == 1; }));
        EXPECT_EQ(lastConnectionFrames(), c.frames);
    }

    Case disconnectCases[] = {
        {0, {{C, IMMsgTypeDisconnect}}},
        {1, {{C, IMMsgTypeDisconnect}, {S, IMMsgTypeAck}}},
        {2, {{C, IMMsgTypeDisconnect}, {S, IMMsgTypeRec}, {C, IMMsgTypeRel}, {S, IMMsgTypeComp}}},
    };
    for (const auto& c : disconnectCases) {
        SCOPED_TRACE(c.qos);
        // The first case uses the link left up by the content cases, while later ones find it
        // closed by the case before. Connecting has to come before clearLog, or the four connect
        // frames would be counted with the disconnect.
        if (!client_->isServerConnected()) {
            ASSERT_TRUE(connect(log));
        }
        server().clearLog();
        BlockLog closed;
        client_->disconnect(c.qos, closed.success(), closed.failure());
        ASSERT_TRUE(waitFor([&] { return closed.successCount() == 1; }));
        EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
        // The client's success does not prove that the server has logged everything, least of all
        // at QoS 0 where no answer comes back. Waiting for the expected number of frames first
        // keeps the comparison from reading the log too early.
        ASSERT_TRUE(waitFor([&] { return lastConnectionFrames().size() == c.frames.size(); }));
        EXPECT_EQ(lastConnectionFrames(), c.frames);
    }
}

TEST_F(LinkDemoTest, DropsAtEachStepAreHeardExactlyOnce) {
    using Drop = DemoMessageServer::DropPoint;
    // The last three numbers are what the first send should give. Success needs the final answer
    // to get out: Ack at QoS 1, Comp at QoS 2. Storing happens earlier, by the time the Chat is
    // answered, so "QoS 2, after Rec" expects 0 successes, 1 failure and yet 1 stored message.
    struct Case {
        const char* name;
        int qos;
        int closeAtType;
        Drop point;
        int successes, failures, stored;
    } cases[] = {
        {"QoS 1, before the answer", 1, IMMsgTypeChat, Drop::BeforeAnswer, 0, 1, 0},
        {"QoS 1, after the Ack", 1, IMMsgTypeChat, Drop::AfterAnswer, 1, 0, 1},
        {"QoS 2, before the answer", 2, IMMsgTypeChat, Drop::BeforeAnswer, 0, 1, 0},
        {"QoS 2, after Rec", 2, IMMsgTypeChat, Drop::AfterAnswer, 0, 1, 1},
        {"QoS 2, at Rel before Comp", 2, IMMsgTypeRel, Drop::BeforeAnswer, 0, 1, 1},
        {"QoS 2, after Comp", 2, IMMsgTypeRel, Drop::AfterAnswer, 1, 0, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockLog log;
        ASSERT_TRUE(connect(log));
        // The drop is set after the link is up. Connecting exchanges a Rel of its own, so a drop
        // on Rel set any earlier could hit the handshake instead of the message.
        server().closeAt(c.closeAtType, c.point, student);
        // A fresh id for each case, drop-0 to drop-5, keeps the stored count from including
        // messages of earlier cases.
        const std::string id = "drop-" + std::to_string(n++);
        auto [successes, failures] = sendAndWait(id, c.qos);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(DemoMessageBox::count(demo().database(), student, id), c.stored);
        // The client has to notice the closed connection first; only from idle does the connect
        // below make a new link.
        waitFor([&] { return client_->connectState() == IMConnectStateIdle; });
        // The message resent on a new link is still kept once.
        ASSERT_TRUE(connect(log));
        // The same id goes out again. Where the first try stored nothing the count rises from 0 to
        // 1, and where it was already stored it stays at 1, yet the sender hears one success in
        // both cases.
        EXPECT_EQ(sendAndWait(id, 1), (std::pair<int, int>{1, 0}));
        EXPECT_EQ(DemoMessageBox::count(demo().database(), student, id), 1);
        client_->disconnectSocket();
        ASSERT_TRUE(waitFor([&] { return client_->connectState() == IMConnectStateIdle; }));
    }
}

TEST_F(LinkDemoTest, ANoticePushedWhileTheLinkIsDownArrivesOnceAtTheNextConnect) {
    // Pushed before any connect, so the notice can only arrive through the sync that follows a
    // connect.
    const std::string noticeId = server().pushNotice(student, R"({"body":"周五放假","mode":"0"})");
    auto observer = std::make_shared<RecordingObserver>();
    auto countNotice = [&] {
        int found = 0;
        for (const auto& sync : observer->syncs())
            for (const auto& m : sync) found += m.msgId == noticeId;
        return found;
    };
    for (int round = 0; round < 2; ++round) {
        client_->addObserver(observer);
        BlockLog log;
        ASSERT_TRUE(connect(log));
        // Each connect brings one more sync, even with nothing new: one after round 0, two after
        // round 1. Waiting for the second is what gives the count below its meaning, since a
        // repeated notice would have arrived in it.
        ASSERT_TRUE(waitFor([&] { return observer->syncs().size() == static_cast<size_t>(round + 1); }));
        client_->disconnectSocket();
        ASSERT_TRUE(waitFor([&] { return client_->connectState() == IMConnectStateIdle; }));
    }
    EXPECT_EQ(countNotice(), 1);
    EXPECT_EQ(observer->syncs()[0].front().msgType, 5);

    // While the link is up, a pushed notice comes through the active hint.
    client_->addObserver(observer);
    BlockLog log;
    ASSERT_TRUE(connect(log));
    // Two syncs came from the rounds above and the third belongs to this connect. Letting it
    // finish before the push means that the fourth can only come from the push.
    ASSERT_TRUE(waitFor([&] { return observer->syncs().size() == 3; }));
    const std::string second = server().pushNotice(student, R"({"body":"周六补课","mode":"0"})");
    ASSERT_TRUE(waitFor([&] { return observer->syncs().size() == 4; }));
    ASSERT_EQ(observer->syncs()[3].size(), 1u);
    EXPECT_EQ(observer->syncs()[3][0].msgId, second);
    // The stored version has moved up to that of the last message delivered, so the next sync
    // starts after it.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey(IMMessageBox::versionKey(student)),
              observer->syncs()[3][0].version);
}

// Asked on the link that is up, with the box's version forgotten, the sync brings the box from its start
// again over the same connection.
TEST_F(LinkDemoTest, ASyncAskedOnTheLinkThatIsUpStartsAgainFromAForgottenVersion) {
    const std::string noticeId = server().pushNotice(student, R"({"body":"周五放假","mode":"0"})");
    auto observer = std::make_shared<RecordingObserver>();
    // Counts over all syncs the observer has heard, so a second delivery of the same notice shows
    // as 2.
    auto countNotice = [&] {
        int found = 0;
        for (const auto& sync : observer->syncs())
            for (const auto& m : sync) found += m.msgId == noticeId;
        return found;
    };
    client_->addObserver(observer);
    BlockLog log;
    ASSERT_TRUE(connect(log));
    ASSERT_TRUE(waitFor([&] { return countNotice() == 1; }));
    // Taken once the link is up and compared at the end: an equal count shows that the second
    // delivery came without a new connection.
    const auto connections = server().connections().size();

    // The version is dropped both from the user defaults and through the message box before the
    // sync is asked for, so that the sync doesn't start after the notice already delivered.
    NSUserDefaults::standardUserDefaults().removeObjectForKey(IMMessageBox::versionKey(student));
    client_->messageBox().forgetVersion();
    client_->syncMessageBox();
    EXPECT_TRUE(waitFor([&] { return countNotice() == 2; })) << countNotice();
    EXPECT_TRUE(client_->isServerConnected());
    EXPECT_EQ(server().connections().size(), connections);
}

// The app leaves and comes straight back, before the dropped connection has closed: the link comes up
// again with the token given on the way back, and a notice pushed then reaches the observer added then.
TEST_F(LinkDemoTest, AReturnRightAfterLeavingBringsTheLinkBackForTheNextNotice) {
    // The first link's own sync is over before the app leaves: what the observer below hears is the
    // second link's.
    auto before = std::make_shared<RecordingObserver>();
    client_->addObserver(before);
    ASSERT_TRUE(connect());
    ASSERT_TRUE(waitFor([&] { return before->syncs().size() == 1; }));
    auto observer = std::make_shared<RecordingObserver>();
    BlockLog back;
    {
        // The socket queue waits until both calls are made, so the return finds the close under way.
        std::promise<void> gate;
        // The shared future keeps the lambda copyable and keeps the state alive after the promise
        // has gone. Until set_value the socket queue is blocked, so nothing in between may wait
        // for work on that queue.
        client_->socketQueue()->async([held = gate.get_future().share()] { held.wait(); });
        client_->disconnectSocket();
        client_->addObserver(observer);
        client_->connect("token-2", credential, 2, back.success(), back.failure());
        gate.set_value();
    }
    ASSERT_TRUE(waitFor([&] { return back.successCount() == 1; }));
    EXPECT_TRUE(back.failureList().empty());
    EXPECT_TRUE(client_->isServerConnected());
    // Shows that the link was made with the new token and is not the first link still standing.
    EXPECT_EQ(client_->connectedToken(), "token-2");
    // The new link's own sync comes first, so the notice pushed next lands in the second one, at
    // index 1.
    ASSERT_TRUE(waitFor([&] { return observer->syncs().size() == 1; }));
    const std::string noticeId = server().pushNotice(student, R"({"body":"周日返校","mode":"0"})");
    ASSERT_TRUE(waitFor([&] { return observer->syncs().size() == 2; }));
    ASSERT_EQ(observer->syncs()[1].size(), 1u);
    EXPECT_EQ(observer->syncs()[1][0].msgId, noticeId);
}

TEST_F(LinkDemoTest, KickOffRefusedCredentialAndADropMidFrame) {
    LinkNotificationCounter notifications;
    BlockLog refused;
    EXPECT_FALSE(connect(refused, "wrong"));
    EXPECT_EQ(refused.failureList(), (std::vector<std::pair<long, std::string>>{{-1, "cookie invalid"}}));
    ASSERT_TRUE(waitFor([&] { return client_->connectState() == IMConnectStateIdle; }));
    // A refused credential is told through the failure block alone; it doesn't count as a lost
    // link.
    EXPECT_EQ(notifications.disconnects.load(), 0);

    BlockLog log;
    ASSERT_TRUE(connect(log));
    ASSERT_TRUE(server().kickOff(student));
    ASSERT_TRUE(waitFor([&] { return notifications.kickOffs.load() == 1; }));
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);

    // Half a frame, then the connection drops: the next link starts clean.
    ASSERT_TRUE(connect(log));
    // Only the first three bytes of a valid frame are sent. If the client kept them for the next
    // link, they would be read as the start of its first frame and spoil the handshake or the send
    // below.
    Bytes pong = frame(serverMessage(IMMsgTypePong, "x"));
    server().sendRaw(student, std::string(pong.begin(), pong.begin() + 3));
    server().closeConnections(student);
    ASSERT_TRUE(waitFor([&] { return notifications.disconnects.load() == 1; }));
    ASSERT_TRUE(connect(log));
    EXPECT_EQ(sendAndWait("after-drop", 2), (std::pair<int, int>{1, 0}));
}

TEST_F(LinkDemoTest, CallsFromSeveralThreadsAtOnce) {
    BlockLog log;
    ASSERT_TRUE(connect(log));
    std::atomic<int> heard{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference, which holds because all threads are joined before the test ends.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                ChatMsgData message = content("t" + std::to_string(t) + "-" + std::to_string(i));
                // QoS is 1 for even i and 2 for odd i. QoS 0 is left out, as it has no answer from
                // the server. Both blocks raise the same counter, so 4 threads with 20 sends each
                // must reach 80 whichever way each send ends.
                client_->send(
                    message, 1 + i % 2, [&] { ++heard; }, [&](long, const std::string&) { ++heard; });
                // Spreads the connects over the threads: thread 0 calls at i = 0, 7 and 14, thread
                // 3 at 3, 10 and 17. The single disconnect comes from thread 0 at i = 10, so sends
                // and connects are running around it.
                if (i % 7 == t) client_->connect("token", credential, 2, nullptr, nullptr);
                if (i == 10 && t == 0) client_->disconnectSocket();
                client_->isServerConnected();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Every send that was taken is answered or fails, exactly once.
    EXPECT_TRUE(waitFor([&] { return heard.load() == 80; }));
    // Runs the loop a little longer so that a block called twice would push the count past 80.
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(heard.load(), 80);
}

// The link over TLS against the demo server in its TLS mode, with a throwaway authority made for the
// test: it comes up only with a certificate that chains to the trusted authority and names the host
// the name service gave; otherwise the connect fails before the credential leaves the client.
struct TLSCase {
    const char* name;
    bool serverTLS;
    const char* serverNames;  // what the server's certificate names
    bool trustOtherAuthority;
    bool linksUp;
};

class LinkTLSTest : public LinkDemoTest, public ::testing::WithParamInterface<TLSCase> {
protected:
    // mkdtemp writes the final name over the six X's, so it needs a buffer it can change. The
    // folder is made in the constructor because demoOptions writes the certificates into it.
    LinkTLSTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-tls-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~LinkTLSTest() override {
        // The error_code overload is used so that a failed removal doesn't throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Besides filling the options this makes both certificate sets, which linkSettings and the
    // test body read, so it has to run before them. The sets share one folder and the second is
    // given a file prefix of its own.
    DemoServer::Options demoOptions() override {
        auto options = LinkDemoTest::demoOptions();
        serverCertificates_ = DemoCertificates::make(folder_, GetParam().serverNames);
        otherCertificates_ = DemoCertificates::make(folder_, "IP:127.0.0.1", "other-");
        options.messageTLS = GetParam().serverTLS;
        options.messageCertificateFile = serverCertificates_.certificateFile;
        options.messageKeyFile = serverCertificates_.privateKeyFile;
        return options;
    }

    // The client asks for TLS in every case, including the one where the server speaks plainly.
    // Only the authority it trusts changes.
    Value linkSettings() override {
        const auto& trusted = GetParam().trustOtherAuthority ? otherCertificates_ : serverCertificates_;
        return Value::dictionary({{"messageLinkTLS", true}, {"messageLinkCAFile", trusted.authorityFile}});
    }

    // Searches every logged connection and not just the last, so a connect frame sent on an
    // earlier attempt is found too.
    bool connectFrameReachedServer() {
        for (const auto& connection : server().connections())
            for (const auto& frame : connection.frames)
                if (frame.fromClient && frame.msgType == IMMsgTypeConnect) return true;
        return false;
    }

    std::string folder_;
    DemoCertificates serverCertificates_, otherCertificates_;
};

TEST_P(LinkTLSTest, LinksUpOnlyWithATrustedCertificateForTheHost) {
    // Without this check, certificates that could not be made would let the refusal cases pass for
    // the wrong reason.
    ASSERT_TRUE(serverCertificates_.valid() && otherCertificates_.valid());
    BlockLog log;
    const bool up = connect(log);
    EXPECT_EQ(up, GetParam().linksUp);
    if (GetParam().linksUp) {
        EXPECT_EQ(lastConnectionFrames(),
                  (Frames{{C, IMMsgTypeConnect}, {S, IMMsgTypeRec}, {C, IMMsgTypeRel}, {S, IMMsgTypeComp}}));
        EXPECT_EQ(sendAndWait("over-tls", 1), (std::pair<int, int>{1, 0}));
        EXPECT_EQ(DemoMessageBox::count(demo().database(), student, "over-tls"), 1);
        return;
    }
    EXPECT_EQ(log.successCount(), 0);
    EXPECT_EQ(log.failureList(),
              (std::vector<std::pair<long, std::string>>{{-6, "fail to connect to server"}}));
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
    EXPECT_FALSE(connectFrameReachedServer());
}

// The first case is the good one, and each of the others changes a single thing in it: the name in
// the certificate, the authority trusted, or TLS on the server. A failure therefore points to one
// check. The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Certificates, LinkTLSTest,
    ::testing::Values(TLSCase{"TrustedForTheAddress", true, "IP:127.0.0.1", false, true},
                      TLSCase{"WrongHostName", true, "DNS:messages.example.org", false, false},
                      TLSCase{"UntrustedChain", true, "IP:127.0.0.1", true, false},
                      TLSCase{"PlainPeer", false, "IP:127.0.0.1", false, false}),
    [](const ::testing::TestParamInfo<TLSCase>& info) { return std::string(info.param.name); });

}  // namespace
