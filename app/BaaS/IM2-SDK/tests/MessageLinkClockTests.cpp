// The message link's timed behaviour on the manual clock, with the test playing the server through a
// stand-in socket (the name service is the demo service's): resends of connect and content in both
// setting sets, the keep-alive, and what a close leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "DemoServiceFixture.h"
#include "LinkTestSupport.h"
#include "NSFileManager.h"
#include "ZBEnvManager.h"

namespace {

// Times are seconds on the manual clock. As the tests show, a retry count allows one resend more
// than its number: with a content timeout of 5 and a retry of 1, a message is written at 0, 5 and
// 10 seconds and fails at 15.
struct Settings {
    const char* name;
    // A connect in the production set (5, 2) is written at 0, 5, 10 and 15 seconds and fails at
    // 20, which is connectRetry + 2 messages in total.
    int connectTimeout, connectRetry, contentTimeout, contentRetry;
    // An unanswered ping in the production set is repeated 5 and 10 seconds after it was first
    // written, and the link is given up at 15. An interval of 100000 keeps pings out of a test
    // whose clock runs further than the keep-alive allows.
    int pingInterval, pingTimeout, pingRetry;
};
// The production set, and the test set that development builds use.
const Settings production{"production", 5, 2, 5, 1, 60, 5, 1};
// Zero retries still means one resend. With these values unanswered content is written at 0 and
// 500 seconds and fails at 1000, while an unanswered keep-alive breaks the link much sooner.
const Settings testSet{"test", 500, 2, 500, 0, 50, 50, 0};

// Runs a real communicator against a fake socket on a manual clock. A test calls use and newClient
// for its settings, brings the link up with linkUp, then alternates client calls, serverSends and
// advance, reading the result from the socket's record of written messages. Calls into the link go
// through its socket queue, so the helpers end in drain before the test looks at anything. The
// name lookups before a connect are real HTTP requests to the demo service, and startConnect
// therefore waits for them instead of moving the clock.
class LinkClockTest : public DemoServiceFixture {
protected:
    // The base class goes first because use asks the demo service for its address. The settings
    // and the manual clock are in place before the client is made, so no timer of the link can
    // start on another clock or with other values.
    void SetUp() override {
        DemoServiceFixture::SetUp();
        // mkdtemp writes the final name over the X characters, so it needs a string of its own to
        // change. Afterwards pattern holds the name of the directory that was made.
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-link-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        container_ = pattern;
        AppContainer::setRoot(container_);
        use(production);
        clock_ = std::make_unique<ScopedManualClock>();
        newClient();
    }

    void TearDown() override {
        // The client goes before the socket and the clock it works with. Left to the members' own
        // destruction, which runs in reverse order of declaration, the log and the socket would go
        // first.
        client_.reset();
        socket_.reset();
        clock_.reset();
        ZBEnvManager::sharedInstance().resetToDefaults();
        std::error_code ignored;
        // The overload with an error code does not throw when the directory cannot be removed, so
        // a cleanup failure does not keep the base class from its own teardown.
        std::filesystem::remove_all(container_, ignored);
        DemoServiceFixture::TearDown();
    }

    // Must run before newClient in a test that wants other values, as the tests here do. The reset
    // comes first so that nothing of an earlier set stays behind, and setEnvironmentParams comes
    // last, once the settings and the hosts are both in.
    void use(const Settings& s) {
        auto& env = ZBEnvManager::sharedInstance();
        env.resetToDefaults();
        // The values go under the production key whichever set is passed, so testSet is tried
        // through the same path; its name serves just for the trace. The disconnect timeout takes
        // the connect timeout, which is why an unanswered disconnect in the production set closes
        // after 5 seconds.
        env.applySettings(
            Value::dictionary({{"production", Value::dictionary({{"IM_CONN_TIMEOUT", s.connectTimeout},
                                                                 {"CONNECT_RETRY", s.connectRetry},
                                                                 {"IM_DISCONN_TIMEOUT", s.connectTimeout},
                                                                 {"CONTENT_TIMEOUT", s.contentTimeout},
                                                                 {"CONTENT_RETRY", s.contentRetry},
                                                                 {"PING_INTERVAL", s.pingInterval},
                                                                 {"PING_TIMEOUT", s.pingTimeout},
                                                                 {"PING_RETRY", s.pingRetry}})}}));
        env.setProductionHosts({demo().baseURL(), demo().baseURL(), demo().baseURL()});
        env.setEnvironmentParams();
    }

    // Replaces the client, its socket and the log together, so that counts start again. The
    // factory stores the socket it makes in socket_, and startConnect reads that pointer before it
    // connects, so the socket has to exist once create returns. The log is replaced after the old
    // client has been let go, because that client was given blocks made from it.
    void newClient() {
        client_ = IMServerCommunicator::create([this](const std::shared_ptr<IMLinkSocketDelegate>& delegate,
                                                      const std::shared_ptr<DispatchQueue>& queue) {
            socket_ = std::make_shared<FakeLinkSocket>(delegate, queue);
            return socket_;
        });
        client_->setUser("小明", "10001", "device-1");
        log_ = std::make_unique<BlockLog>();
    }

    // Waits for what is already on the socket queue, then runs what that left for the main loop.
    // The second round covers one step back: a main-loop block that puts work on the queue, and
    // the blocks that work posts in turn. With a held queue the call does not return until the
    // queue is opened.
    void drain() {
        for (int i = 0; i < 2; ++i) {
            client_->socketQueue()->sync([] {});
            RunLoop::main().runUntilIdle();
        }
    }

    // Connect up to the written connect message; answers its id.
    std::string startConnect(int qos = 2) {
        // One client can connect several times on the same socket, so the wait is for a count
        // above the present one, not for a first call. The main loop has to run meanwhile, since
        // the lookups that come before the socket opens are answered over HTTP.
        int before = socket_->connectCalls();
        client_->connect("token-1", "credential-1", qos, log_->success(), log_->failure());
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return socket_->connectCalls() > before; }, 20));
        // The fake socket does not report its own connection; the test does, and on the socket
        // queue, where the link handles its socket's events. The connect message is written in
        // answer to this call.
        client_->socketQueue()->sync([this] { client_->linkSocketDidConnect(); });
        drain();
        auto connects = socket_->writtenOfType(IMMsgTypeConnect);
        // The last connect is the one just written, as the record may still hold those of earlier
        // attempts. An empty id tells that none was written.
        return connects.empty() ? "" : connects.back().msgid();
    }

    void serverSends(IMMsgType type, const std::string& msgId, int errorCode = 0) {
        serverSendsBytes(frame(serverMessage(type, msgId, errorCode)));
    }
    // Handles the bytes on the socket queue and returns when they and their consequences are done.
    // It must not be called while a gate holds the queue, because sync would then wait for a block
    // that the same thread has yet to release; a test that needs this posts the read with async.
    void serverSendsBytes(const Bytes& bytes) {
        client_->socketQueue()->sync([&] { client_->linkSocketDidRead(bytes); });
        drain();
    }

    // The socket an attempt opened connects and the server accepts the connect message, which must be the
    // only one written and carry `token`.
    void acceptConnectCarrying(const std::string& token) {
        client_->socketQueue()->sync([this] { client_->linkSocketDidConnect(); });
        drain();
        const auto connects = socket_->writtenOfType(IMMsgTypeConnect);
        // A failed ASSERT returns from this helper but not from the test that called it, so
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(connects.size(), 1u);
        EXPECT_EQ(connects[0].iostoken(), token);
        serverSends(IMMsgTypeRec, connects[0].msgid());
        serverSends(IMMsgTypeComp, connects[0].msgid());
        EXPECT_TRUE(client_->isServerConnected());
    }

    // Goes through the QoS 2 handshake: connect, received, the link's release, complete. Clearing
    // the record at the end lets a test count messages and writes from zero, without the connect
    // and its release among them.
    void linkUp() {
        std::string id = startConnect();
        serverSends(IMMsgTypeRec, id);
        serverSends(IMMsgTypeComp, id);
        ASSERT_TRUE(client_->isServerConnected());
        socket_->clearWritten();
    }

    // One step may cover several timeouts; the timers that fall within it run in turn. In the
    // production set, advancing 10 seconds after a send gives both of its resends, at 5 and at 10.
    void advance(double seconds) {
        clock_->advance(seconds);
        drain();
    }

    // A run of server answers in one chunk, as one read brings them.
    void serverAnswers(IMMsgType type, const std::vector<std::string>& ids) {
        // The frames are joined before they are handed over, so the link sees them in a single
        // read. Sent one by one they would be several reads, and a test could not tell whether the
        // reactions to one read leave in one write.
        Bytes chunk;
        for (const auto& id : ids) {
            Bytes one = frame(serverMessage(type, id));
            chunk.insert(chunk.end(), one.begin(), one.end());
        }
        serverSendsBytes(chunk);
    }

    // A message with the type the tests find again as IMMsgTypeChat, and with the optional fields
    // left alone. The id is the caller's and must be unique among the messages waiting at one
    // time, since answers are matched by it.
    ChatMsgData content(const std::string& id) {
        ChatMsgData message;
        message.msgId = id;
        message.msgType = 2;
        message.msgContent = "你好";
        message.receivers = {"10002"};
        return message;
    }

    std::string container_;
    std::unique_ptr<ScopedManualClock> clock_;
    std::shared_ptr<IMServerCommunicator> client_;
    std::shared_ptr<FakeLinkSocket> socket_;
    std::unique_ptr<BlockLog> log_;
};

// Holds the link's socket queue until opened, so that what the test asks for meanwhile queues up behind it.
class QueueGate {
public:
    // The block posted here occupies the queue until open is called, so later blocks line up in
    // the order they were asked for. The tests use this to settle what the link finds waiting when
    // it next runs, whatever the machine's speed.
    explicit QueueGate(const std::shared_ptr<DispatchQueue>& queue) : state_(std::make_shared<State>()) {
        queue->async([state = state_] {
            std::unique_lock lock(state->mutex);
            // The condition is checked before sleeping, so an open that comes before the queue has
            // reached this block is not lost, and a wake-up without cause goes back to waiting.
            state->changed.wait(lock, [&] { return state->open; });
        });
    }
    // Opening on destruction means that leaving the scope releases the queue, also when a failed
    // ASSERT leaves it early. Otherwise the next drain would hang.
    ~QueueGate() { open(); }
    void open() {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    // Shared with the block on the queue, because the destructor opens the gate and returns
    // without waiting. The block may still be waking up then and needs the mutex and the flag
    // after the gate itself is gone.
    std::shared_ptr<State> state_;
};

// The ids of the content messages of one type written, in order.
std::vector<std::string> idsOf(const std::vector<IMMessage>& messages) {
    std::vector<std::string> ids;
    for (const auto& m : messages) ids.push_back(m.msgid());
    return ids;
}

// Records the order in which content blocks hear their outcome.
struct OutcomeLog {
    // Guards both lists, so a block may report on one thread while the test reads on another. The
    // blocks hold a plain pointer to this log, so it must outlive those that can still run; tests
    // that loop over clients drop the link and drain before the log goes out of scope.
    std::mutex mutex;
    std::vector<std::string> completed, failed;
    IMServerCommunicator::SuccessBlock success(const std::string& id) {
        return [this, id] {
            std::lock_guard lock(mutex);
            completed.push_back(id);
        };
    }
    IMServerCommunicator::FailureBlock failure(const std::string& id) {
        // Puts id and code in one string, such as w1:-5, so that a single comparison checks who
        // failed, why, how often and in what order.
        return [this, id](long code, const std::string&) {
            std::lock_guard lock(mutex);
            failed.push_back(id + ":" + std::to_string(code));
        };
    }
    std::vector<std::string> completedIds() {
        std::lock_guard lock(mutex);
        return completed;
    }
    std::vector<std::string> failures() {
        std::lock_guard lock(mutex);
        return failed;
    }
};

// QoS 1 content completes on its ack. QoS 2 content needs a received, which the link answers with
// a release, and then a complete. Both run through the same eight messages, and completion has to
// follow the order of the final answers, not the order of sending.
TEST_F(LinkClockTest, ABurstOfSendsLeavesInOneWriteAndAnswersCompleteInTheirOrder) {
    for (int qos : {1, 2}) {
        SCOPED_TRACE(qos);
        newClient();
        linkUp();
        OutcomeLog log;
        auto send = [&](const std::string& id) {
            ASSERT_TRUE(client_->send(content(id), qos, log.success(id), log.failure(id)));
        };
        {
            // With the queue held, the five sends are waiting together when it opens, and they
            // must leave as five frames in one write. Without the gate the link could take them
            // one at a time and the count would depend on timing.
            QueueGate gate(client_->socketQueue());
            for (const char* id : {"a1", "a2", "a3", "a4", "a5"}) send(id);
        }
        drain();
        EXPECT_EQ(idsOf(socket_->writtenOfType(IMMsgTypeChat)),
                  (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5"}));
        EXPECT_EQ(socket_->framesPerWrite(), (std::vector<std::size_t>{5}));

        // Answers to the first three arrive in one read while three more sends are asked for.
        const IMMsgType first = qos == 1 ? IMMsgTypeAck : IMMsgTypeRec;
        socket_->clearWritten();
        {
            QueueGate gate(client_->socketQueue());
            Bytes chunk;
            for (const char* id : {"a2", "a1", "a3"}) {
                Bytes one = frame(serverMessage(first, id));
                chunk.insert(chunk.end(), one.begin(), one.end());
            }
            // Posted with async because the queue is held. It is queued ahead of a6 to a8, so the
            // answers are handled before those sends, which the QoS 2 case sees as two writes:
            // three releases, then three messages.
            client_->socketQueue()->async([this, chunk] { client_->linkSocketDidRead(chunk); });
            for (const char* id : {"a6", "a7", "a8"}) send(id);
        }
        drain();
        EXPECT_EQ(idsOf(socket_->writtenOfType(IMMsgTypeChat)), (std::vector<std::string>{"a6", "a7", "a8"}));
        if (qos == 1) {
            EXPECT_EQ(log.completedIds(), (std::vector<std::string>{"a2", "a1", "a3"}));
            serverAnswers(IMMsgTypeAck, {"a8", "a4", "a5", "a6", "a7"});
        } else {
            // The releases of one read leave together, in the answers' order; nothing completes yet.
            EXPECT_EQ(idsOf(socket_->writtenOfType(IMMsgTypeRel)),
                      (std::vector<std::string>{"a2", "a1", "a3"}));
            EXPECT_EQ(socket_->framesPerWrite(), (std::vector<std::size_t>{3, 3}));
            EXPECT_TRUE(log.completedIds().empty());
            // The completes come in another order than the releases went out, and a2 is left
            // waiting while later messages are received. It may complete only with its own answer,
            // which is why the expected list starts a3, a1, a2.
            serverAnswers(IMMsgTypeComp, {"a3", "a1"});
            serverAnswers(IMMsgTypeRec, {"a4", "a5", "a6", "a7", "a8"});
            serverAnswers(IMMsgTypeComp, {"a2", "a8", "a4", "a5", "a6", "a7"});
        }
        const std::vector<std::string> expected =
            qos == 1 ? std::vector<std::string>{"a2", "a1", "a3", "a8", "a4", "a5", "a6", "a7"}
                     : std::vector<std::string>{"a3", "a1", "a2", "a8", "a4", "a5", "a6", "a7"};
        EXPECT_EQ(log.completedIds(), expected);
        // Everything was answered: nothing is sent again, nothing fails, a late answer does nothing.
        advance(production.contentTimeout * 3);
        serverAnswers(qos == 1 ? IMMsgTypeAck : IMMsgTypeComp, {"a1"});
        // The three are a6, a7 and a8, as the record was cleared after the first five. Fifteen
        // seconds would be enough for an unanswered message to be resent twice and fail, but not
        // for a first ping.
        EXPECT_EQ(socket_->writtenOfType(IMMsgTypeChat).size(), 3u);
        EXPECT_EQ(log.completedIds(), expected);
        EXPECT_TRUE(log.failures().empty());
        client_->disconnectSocket();
        drain();
    }
}

// Each message has its own wait for an answer: a gap in the middle of a batch must lead to a
// resend of the gap alone. The resends fall due together and leave in one write, in the order of
// sending.
TEST_F(LinkClockTest, WhatABatchLostInTheMiddleIsSentOnceMoreAndNothingTwice) {
    for (int qos : {1, 2}) {
        SCOPED_TRACE(qos);
        Settings s = production;
        s.pingInterval = 100000;  // no keep-alive in the way of the content's timers
        use(s);
        newClient();
        linkUp();
        OutcomeLog log;
        {
            QueueGate gate(client_->socketQueue());
            for (const char* id : {"b1", "b2", "b3", "b4", "b5", "b6"})
                ASSERT_TRUE(client_->send(content(id), qos, log.success(id), log.failure(id)));
        }
        drain();
        // b3 and b4 get no answer; the others are answered to the end.
        const std::vector<std::string> answered{"b1", "b2", "b5", "b6"};
        if (qos == 1) {
            serverAnswers(IMMsgTypeAck, answered);
        } else {
            serverAnswers(IMMsgTypeRec, answered);
            serverAnswers(IMMsgTypeComp, answered);
        }
        EXPECT_EQ(log.completedIds(), answered);
        socket_->clearWritten();
        advance(s.contentTimeout);
        // Checks the whole record, not just the chat messages, so a stray release or ping would
        // show up here too.
        EXPECT_EQ(idsOf(socket_->written()), (std::vector<std::string>{"b3", "b4"}));
        EXPECT_EQ(socket_->framesPerWrite(), (std::vector<std::size_t>{2}));
        if (qos == 1) {
            serverAnswers(IMMsgTypeAck, {"b4", "b3"});
        } else {
            serverAnswers(IMMsgTypeRec, {"b4", "b3"});
            serverAnswers(IMMsgTypeComp, {"b4", "b3"});
        }
        // Twenty seconds is past the fifteen at which an unanswered production message has used up
        // its resends and failed. If the late answers to b3 and b4 had not stopped their timers,
        // it would show as a further message or a failure.
        advance(s.contentTimeout * 4);
        EXPECT_EQ(idsOf(socket_->writtenOfType(IMMsgTypeChat)), (std::vector<std::string>{"b3", "b4"}));
        EXPECT_EQ(log.completedIds(), (std::vector<std::string>{"b1", "b2", "b5", "b6", "b4", "b3"}));
        EXPECT_TRUE(log.failures().empty());
        client_->disconnectSocket();
        drain();
    }
}

// Content waiting for an answer, or still queued, at a close must hear -5 exactly once, and
// neither its timers nor its answers may reach the next connection. The three cases differ in
// where the close stands in the queue relative to w2, w3 and w4.
TEST_F(LinkClockTest, AClosingLinkWithSendsPendingFailsEachOnceAndCarriesNothingOver) {
    enum class Close { ByServerAfterTheSends, ByServerBeforeTheSends, BySocketDrop };
    for (Close close : {Close::ByServerAfterTheSends, Close::ByServerBeforeTheSends, Close::BySocketDrop}) {
        SCOPED_TRACE(static_cast<int>(close));
        newClient();
        linkUp();
        OutcomeLog log;
        ASSERT_TRUE(client_->send(content("w1"), 1, log.success("w1"), log.failure("w1")));
        drain();  // w1 is out and waits for its answer
        {
            QueueGate gate(client_->socketQueue());
            // The close is queued but not yet handled, so the sends that follow still find the
            // link up and return true. They learn of the loss through their failure blocks once
            // the queue runs.
            if (close == Close::ByServerBeforeTheSends) socket_->closeFromServer();
            ASSERT_TRUE(client_->send(content("w2"), 2, log.success("w2"), log.failure("w2")));
            ASSERT_TRUE(client_->send(content("w3"), 0, log.success("w3"), log.failure("w3")));
            ASSERT_TRUE(client_->send(content("w4"), 1, log.success("w4"), log.failure("w4")));
            if (close == Close::ByServerAfterTheSends) socket_->closeFromServer();
            if (close == Close::BySocketDrop) client_->disconnectSocket();
        }
        drain();
        // The order of the failures is not the point here, so they are sorted before the
        // comparison. A duplicate would still be noticed, since the lists must match in length.
        auto failures = log.failures();
        std::sort(failures.begin(), failures.end());
        // QoS 0 expects nothing, so it hears nothing when it got out; when the link was gone first it
        // hears the loss like the others.
        const std::vector<std::string> expected =
            close == Close::ByServerBeforeTheSends
                ? std::vector<std::string>{"w1:-5", "w2:-5", "w3:-5", "w4:-5"}
                : std::vector<std::string>{"w1:-5", "w2:-5", "w4:-5"};
        EXPECT_EQ(failures, expected);
        EXPECT_TRUE(log.completedIds().empty());
        if (close == Close::ByServerBeforeTheSends) {
            // The close was handled first, so w2, w3 and w4 must not reach the socket; w1 had been
            // written before the gate.
            EXPECT_EQ(idsOf(socket_->writtenOfType(IMMsgTypeChat)), (std::vector<std::string>{"w1"}));
        }
        EXPECT_EQ(client_->connectState(), IMConnectStateIdle);

        // The next connection: late answers and the old timers do nothing.
        std::string id = startConnect();
        serverSends(IMMsgTypeRec, id);
        serverSends(IMMsgTypeComp, id);
        socket_->clearWritten();
        // Acks for ids of the previous connection find no record. Advancing 15 seconds then covers
        // the time in which the old messages would have been resent and given up.
        serverAnswers(IMMsgTypeAck, {"w1", "w4"});
        advance(production.contentTimeout * 3);
        for (const auto& m : socket_->written()) EXPECT_NE(m.msgtype(), IMMsgTypeChat);
        EXPECT_TRUE(log.completedIds().empty());
        EXPECT_EQ(log.failures().size(), expected.size());
        client_->disconnectSocket();
        drain();
    }
}

// Sends and a disconnect must keep the order they were asked for in. The message d1 goes out ahead
// of the disconnect, and d2 must not slip in between. Both hear the loss: d1 because its ack
// cannot come any more, d2 because the link is closing by its turn.
TEST_F(LinkClockTest, ADisconnectAskedForBetweenSendsKeepsThemApart) {
    linkUp();
    OutcomeLog log;
    {
        QueueGate gate(client_->socketQueue());
        ASSERT_TRUE(client_->send(content("d1"), 1, log.success("d1"), log.failure("d1")));
        client_->disconnect(0, nullptr, nullptr);
        client_->send(content("d2"), 1, log.success("d2"), log.failure("d2"));
    }
    drain();
    auto written = socket_->written();
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0].msgid(), "d1");
    EXPECT_EQ(written[1].msgtype(), IMMsgTypeDisconnect);
    EXPECT_FALSE(socket_->isConnected());
    auto failures = log.failures();
    std::sort(failures.begin(), failures.end());
    EXPECT_EQ(failures, (std::vector<std::string>{"d1:-5", "d2:-5"}));
}

// A batch keeps its sends back until it goes out of scope and then hands them over together. A
// disconnect has to pull them out earlier, because otherwise content asked for before it would
// arrive at a closed link.
TEST_F(LinkClockTest, ASendBatchHandsItsSendsOverAtItsEndOrAheadOfADisconnect) {
    linkUp();
    OutcomeLog log;
    {
        IMServerCommunicator::SendBatch batch(*client_);
        for (const char* id : {"s1", "s2", "s3"})
            ASSERT_TRUE(batch.send(content(id), 1, log.success(id), log.failure(id)));
        drain();
        EXPECT_TRUE(socket_->written().empty());  // held while the batch is open
    }
    drain();
    EXPECT_EQ(idsOf(socket_->written()), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(socket_->framesPerWrite(), (std::vector<std::size_t>{3}));
    serverAnswers(IMMsgTypeAck, {"s1", "s2", "s3"});
    EXPECT_EQ(log.completedIds(), (std::vector<std::string>{"s1", "s2", "s3"}));

    socket_->clearWritten();
    {
        IMServerCommunicator::SendBatch batch(*client_);
        ASSERT_TRUE(batch.send(content("s4"), 1, log.success("s4"), log.failure("s4")));
        // The batch is still open here. The disconnect has to hand s4 over first, so s4 is written
        // and then fails with -5: a QoS 0 disconnect closes the link without waiting for the ack.
        client_->disconnect(0, nullptr, nullptr);
        drain();
    }
    auto written = socket_->written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].msgid(), "s4");
    EXPECT_EQ(written[1].msgtype(), IMMsgTypeDisconnect);
    EXPECT_EQ(log.failures(), (std::vector<std::string>{"s4:-5"}));

    // A disconnect asked for on another thread hands the open batch's sends over first as well.
    linkUp();
    {
        IMServerCommunicator::SendBatch batch(*client_);
        ASSERT_TRUE(batch.send(content("s5"), 1, log.success("s5"), log.failure("s5")));
        std::thread([this] { client_->disconnect(0, nullptr, nullptr); }).join();
        drain();
    }
    drain();
    written = socket_->written();
    // Two messages after the batch has ended as well: s5 was handed over by the disconnect and
    // must not be handed over a second time by the end of the scope.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].msgid(), "s5");
    EXPECT_EQ(written[1].msgtype(), IMMsgTypeDisconnect);
    EXPECT_EQ(log.failures(), (std::vector<std::string>{"s4:-5", "s5:-5"}));
}

// Finished messages are emptied and composed into again: nothing of an earlier message may reach a later
// one, nor of its release (QoS 2 turns the message itself into its release).
TEST_F(LinkClockTest, AMessageSentAfterAFinishedOneCarriesNothingOfIt) {
    // Fills the fields that the plain message leaves out, with two receivers and an attachment, so
    // that a leftover in a reused message shows up as a difference in the bytes.
    ChatMsgData rich = content("r1");
    rich.msgType = IMMsgTypeGroupChat;
    rich.noticeType = "1";
    rich.boxType = "NOTICE";
    rich.groupId = "g-7";
    rich.extend = R"({"k":"v"})";
    rich.receivers = {"10002", "10003"};
    rich.attachments = {Attachment{"att-1", "image", "a.png", 2048, 20, 10, 0}};
    ChatMsgData plain = content("p1");
    plain.receivers = {"10004"};
    // What the plain message must read as, its optional texts empty (and set).
    IMMessage expected;
    expected.set_msgtype(IMMsgTypeChat);
    expected.set_msgid("p1");
    // Taking the mutable pointer marks the optional field as present, and clearing the string
    // through it leaves that mark. The field is then serialized with length zero, which the
    // comparison of bytes tells apart from a field that is absent.
    for (auto* text : {expected.mutable_noticetype(), expected.mutable_boxtype(), expected.mutable_groupid(),
                       expected.mutable_extend()})
        text->clear();
    expected.set_msgcontent("你好");
    expected.add_receivers("10004");
    expected.set_sendername("小明");
    expected.set_sender("10001");
    auto withoutTime = [](IMMessage message) {
        message.clear_timestamps();  // one message in five carries its sending time
        return message.SerializeAsString();
    };

    for (int qos : {1, 2}) {
        SCOPED_TRACE(qos);
        newClient();
        linkUp();
        OutcomeLog log;
        // Several rounds, so that every message of the later ones is composed in an emptied one.
        for (int round = 0; round < 3; ++round) {
            const std::string richId = "r" + std::to_string(round), plainId = "p" + std::to_string(round);
            rich.msgId = richId;
            ASSERT_TRUE(client_->send(rich, qos, log.success(richId), log.failure(richId)));
            drain();
            auto written = socket_->writtenOfType(IMMsgTypeGroupChat);
            ASSERT_FALSE(written.empty());
            // The record grows over the rounds, so the last entry is the one for this round. It is
            // copied because the release is later compared with exactly what was written.
            const IMMessage richWritten = written.back();
            EXPECT_EQ(richWritten.msgid(), richId);
            EXPECT_EQ(richWritten.attachments_size(), 1);
            EXPECT_EQ(richWritten.receivers_size(), 2);
            if (qos == 1) {
                serverAnswers(IMMsgTypeAck, {richId});
            } else {
                serverAnswers(IMMsgTypeRec, {richId});
                auto releases = socket_->writtenOfType(IMMsgTypeRel);
                ASSERT_FALSE(releases.empty());
                // The expected release is the written message with its type changed and its
                // content emptied; the other fields stay, including a sending time if it carries
                // one. Comparing the bytes finds both a lost field and an added one.
                IMMessage release = richWritten;
                release.set_msgtype(IMMsgTypeRel);
                release.set_msgcontent("");
                EXPECT_EQ(releases.back().SerializeAsString(), release.SerializeAsString());
                serverAnswers(IMMsgTypeComp, {richId});
            }

            plain.msgId = plainId;
            ASSERT_TRUE(client_->send(plain, qos, log.success(plainId), log.failure(plainId)));
            drain();
            auto plains = socket_->writtenOfType(IMMsgTypeChat);
            ASSERT_FALSE(plains.empty());
            expected.set_msgid(plainId);
            expected.set_qos(static_cast<std::uint32_t>(qos));
            EXPECT_EQ(withoutTime(plains.back()), withoutTime(expected));
            // The comparison above leaves the sending times out, so they are checked on their own.
            // A reused message that kept its old time and was given a new one would have two.
            EXPECT_LE(plains.back().timestamps_size(), 1);
            serverAnswers(qos == 1 ? IMMsgTypeAck : IMMsgTypeRec, {plainId});
            if (qos == 2) serverAnswers(IMMsgTypeComp, {plainId});
        }
        EXPECT_EQ(log.completedIds(), (std::vector<std::string>{"r0", "p0", "r1", "p1", "r2", "p2"}));
        EXPECT_TRUE(log.failures().empty());
        client_->disconnectSocket();
        drain();
    }
}

// What one read brings behind the answer that finishes a message finds nothing of it: a repeat, a stale
// received, or an error naming it neither completes it again nor closes the link. A break behind a
// release closes the link, and the released message fails once and is not sent again.
TEST_F(LinkClockTest, WhatAReadBringsBehindAMessagesLastAnswer) {
    auto chunkOf = [](const std::vector<Bytes>& frames) {
        Bytes chunk;
        for (const Bytes& one : frames) chunk.insert(chunk.end(), one.begin(), one.end());
        return chunk;
    };
    // The chunk holds the finishing answer twice, then a received and an error for the same id.
    // The first of them ends the message; the other three must find nothing, so the success block
    // runs once and no second release is written for QoS 2.
    for (int qos : {1, 2}) {
        SCOPED_TRACE(qos);
        Settings s = production;
        s.pingInterval = 100000;  // no keep-alive in the way
        use(s);
        newClient();
        linkUp();
        OutcomeLog log;
        ASSERT_TRUE(client_->send(content("e1"), qos, log.success("e1"), log.failure("e1")));
        drain();
        if (qos == 2) serverAnswers(IMMsgTypeRec, {"e1"});
        const IMMsgType last = qos == 1 ? IMMsgTypeAck : IMMsgTypeComp;
        serverSendsBytes(
            chunkOf({frame(serverMessage(last, "e1")), frame(serverMessage(last, "e1")),
                     frame(serverMessage(IMMsgTypeRec, "e1")), frame(serverMessage(IMMsgTypeError, "e1"))}));
        EXPECT_EQ(log.completedIds(), (std::vector<std::string>{"e1"}));
        EXPECT_EQ(socket_->writtenOfType(IMMsgTypeRel).size(), qos == 2 ? 1u : 0u);
        EXPECT_TRUE(client_->isServerConnected());
        advance(s.contentTimeout * 3);
        EXPECT_EQ(socket_->writtenOfType(IMMsgTypeChat).size(), 1u);
        EXPECT_TRUE(log.failures().empty());

        if (qos == 2) {
            ASSERT_TRUE(client_->send(content("e2"), qos, log.success("e2"), log.failure("e2")));
            drain();
            socket_->clearWritten();
            // The received is handled first, and its release still has to reach the socket before
            // the unparsable frame closes the link. By then e2 is waiting for its complete, so it
            // fails with -5.
            serverSendsBytes(chunkOf({frame(serverMessage(IMMsgTypeRec, "e2")),
                                      frame(std::string("\x08\x0F", 2))}));  // does not parse
            EXPECT_EQ(idsOf(socket_->writtenOfType(IMMsgTypeRel)), (std::vector<std::string>{"e2"}));
            EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
            EXPECT_EQ(log.failures(), (std::vector<std::string>{"e2:-5"}));
            advance(s.contentTimeout * 3);
            // The one message is the release. After the close neither it nor the content may be
            // written again, although 15 seconds would have been time for two resends.
            EXPECT_EQ(socket_->written().size(), 1u);
            EXPECT_EQ(log.failures().size(), 1u);
        }
        client_->disconnectSocket();
        drain();
    }
}

// Follows an unanswered connect to its end in both sets. In the production set the resends come at
// 5, 10 and 15 seconds and the failure at 20; the test set has the same retry count and gets there
// at 2000.
TEST_F(LinkClockTest, ConnectResendsThenFailsOnceAndGoesIdle) {
    for (const Settings& s : {production, testSet}) {
        SCOPED_TRACE(s.name);
        use(s);
        newClient();
        startConnect();
        for (int resend = 1; resend <= s.connectRetry + 1; ++resend) {
            // Stopping half a second short and then going the rest of the way pins the resend to
            // its exact time; one full step would not notice a timer that runs out early.
            advance(s.connectTimeout - 0.5);
            EXPECT_EQ(socket_->writtenOfType(IMMsgTypeConnect).size(), static_cast<size_t>(resend));
            advance(0.5);
            EXPECT_EQ(socket_->writtenOfType(IMMsgTypeConnect).size(), static_cast<size_t>(resend + 1));
        }
        EXPECT_TRUE(log_->failureList().empty());
        advance(s.connectTimeout);
        EXPECT_EQ(log_->failureList(), (std::vector<std::pair<long, std::string>>{{-5, "connect failed"}}));
        EXPECT_FALSE(socket_->isConnected());
        EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
        // Long after the failure the record must still hold connectRetry + 2 messages, and the
        // failure block must have run once. This would catch a timer left running after the link
        // went idle.
        advance(10.0 * s.connectTimeout);
        EXPECT_EQ(socket_->written().size(), static_cast<size_t>(s.connectRetry + 2));
        EXPECT_EQ(log_->failureList().size(), 1u);
    }
}

// Connect and release share one allowance of connectRetry + 1 resends, three here. Two are used up
// before the received arrives, so the release is repeated once, and the next timeout ends the
// attempt. If the count began again with the release, two more resends would follow.
TEST_F(LinkClockTest, AReleaseDrawsOnTheSameResendAllowance) {
    std::string id = startConnect();
    advance(production.connectTimeout * 2);  // two resends of the connect
    serverSends(IMMsgTypeRec, id);
    ASSERT_EQ(socket_->writtenOfType(IMMsgTypeRel).size(), 1u);
    EXPECT_EQ(socket_->writtenOfType(IMMsgTypeRel)[0].msgid(), id);
    EXPECT_EQ(socket_->writtenOfType(IMMsgTypeRel)[0].cookie(), "credential-1");
    advance(production.connectTimeout);
    EXPECT_EQ(socket_->writtenOfType(IMMsgTypeRel).size(), 2u);
    advance(production.connectTimeout);
    EXPECT_EQ(socket_->writtenOfType(IMMsgTypeRel).size(), 2u);
    EXPECT_EQ(log_->failureList(), (std::vector<std::pair<long, std::string>>{{-5, "connect failed"}}));
    EXPECT_EQ(log_->successCount(), 0);
}

TEST_F(LinkClockTest, ContentResendsInBothSettingSets) {
    for (Settings s : {production, testSet}) {
        SCOPED_TRACE(s.name);
        // In the test set a ping would go out at 50 seconds and again at 100, and without a pong
        // the link would break at 150, well before the first content resend at 500. The loop takes
        // the settings by value so that this change stays local.
        s.pingInterval = 100000;  // no keep-alive in the way of the content's timers
        use(s);
        newClient();
        linkUp();
        BlockLog sent;
        ASSERT_TRUE(client_->send(content("c1"), 1, sent.success(), sent.failure()));
        drain();
        EXPECT_EQ(socket_->writtenOfType(IMMsgTypeChat).size(), 1u);
        advance(s.contentTimeout * (s.contentRetry + 1));
        EXPECT_EQ(socket_->writtenOfType(IMMsgTypeChat).size(), static_cast<size_t>(s.contentRetry + 2));
        EXPECT_TRUE(sent.failureList().empty());
        advance(s.contentTimeout);
        // Code -4 tells a message that ran out of resends on a link that is still up from one lost
        // with its link, which hears -5.
        EXPECT_EQ(sent.failureList(),
                  (std::vector<std::pair<long, std::string>>{{-4, "send content failed"}}));
        // The failed record is gone: a late answer does nothing.
        serverSends(IMMsgTypeAck, "c1");
        EXPECT_EQ(sent.successCount(), 0);
        client_->disconnectSocket();
        drain();
    }
}

// With a timeout of 5 seconds, c1 is sent at 0 and would be due at 5, and c2 is sent at 2 and due
// at 7. The ack at 2.5 stops the earlier timer. Nothing may be resent at 5, and c2 must go out
// again at 7, not sooner because c1 has finished.
TEST_F(LinkClockTest, EachAnswerTimerRunsOutAtItsOwnTimeAlsoAfterTheClockChanges) {
    Settings s = production;
    s.pingInterval = 100000;  // no keep-alive in the way
    use(s);
    newClient();
    linkUp();
    BlockLog first, second;
    auto chats = [this](const std::string& id) {
        std::size_t n = 0;
        // The comparison gives 0 or 1, so the sum is the number of times this id was written,
        // resends included.
        for (const auto& m : socket_->writtenOfType(IMMsgTypeChat)) n += m.msgid() == id;
        return n;
    };
    ASSERT_TRUE(client_->send(content("c1"), 1, first.success(), first.failure()));
    drain();
    advance(2);
    ASSERT_TRUE(client_->send(content("c2"), 1, second.success(), second.failure()));
    drain();
    advance(0.5);
    serverSends(IMMsgTypeAck, "c1");  // the earliest timer stops; the later one still runs out
    advance(2.5);
    EXPECT_EQ(chats("c1"), 1u);
    EXPECT_EQ(chats("c2"), 1u);
    advance(2);
    EXPECT_EQ(chats("c2"), 2u);

    // A timer set on a manual clock that ends is dropped with it; those of the next clock run.
    clock_.reset();
    // The old clock is reset before this line because a plain assignment would build the new one
    // first, and two manual clocks would exist at once. c2 lost its timer with the old clock, so
    // it stays at two writes and hears nothing.
    clock_ = std::make_unique<ScopedManualClock>();
    BlockLog third;
    ASSERT_TRUE(client_->send(content("c3"), 1, third.success(), third.failure()));
    drain();
    advance(s.contentTimeout);
    EXPECT_EQ(chats("c3"), 2u);
    // Ten more seconds after the first resend at 5: the second resend comes at 10 and the failure
    // at 15.
    advance(s.contentTimeout * (s.contentRetry + 1));
    EXPECT_EQ(third.failureList(), (std::vector<std::pair<long, std::string>>{{-4, "send content failed"}}));
    EXPECT_EQ(chats("c2"), 2u);
    EXPECT_TRUE(second.failureList().empty());
    EXPECT_EQ(first.successCount(), 1);
}

// An answer has to fit both the QoS of the message and the step it has reached. One that does not
// fit must neither complete the message nor stop its timer, which the resend after 5 seconds
// shows. The repeated ack afterwards finds the record gone, and success is counted once.
TEST_F(LinkClockTest, AnswersThatDoNotFitAreIgnoredAndTheTimerKeepsRunning) {
    linkUp();
    BlockLog sent;
    ASSERT_TRUE(client_->send(content("c1"), 1, sent.success(), sent.failure()));
    drain();
    serverSends(IMMsgTypeRec, "c1");   // a QoS 2 answer to a QoS 1 message
    serverSends(IMMsgTypeComp, "c1");  // and a complete without a release
    EXPECT_TRUE(socket_->writtenOfType(IMMsgTypeRel).empty());
    EXPECT_EQ(sent.successCount(), 0);
    advance(production.contentTimeout);
    EXPECT_EQ(socket_->writtenOfType(IMMsgTypeChat).size(), 2u);
    serverSends(IMMsgTypeAck, "c1");
    serverSends(IMMsgTypeAck, "c1");
    EXPECT_EQ(sent.successCount(), 1);
    EXPECT_TRUE(sent.failureList().empty());
    serverSends(IMMsgTypeAck, "unknown-id");  // names no record
    EXPECT_TRUE(client_->isServerConnected());
}

TEST_F(LinkClockTest, KeepAliveWithForeignMissedAndRepeatedPongs) {
    LinkNotificationCounter notifications;
    linkUp();
    advance(production.pingInterval);
    auto pings = socket_->writtenOfType(IMMsgTypePing);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].sender(), "10001");
    const std::string pingId = pings[0].msgid();

    // Repeated pongs re-arm one interval, not two.
    serverSends(IMMsgTypePong, pingId);
    serverSends(IMMsgTypePong, pingId);
    // If both pongs had started an interval, two pings would be written now and the total would be
    // three. The next ping carries the same id as the first, so pingId still names it.
    advance(production.pingInterval);
    EXPECT_EQ(socket_->writtenOfType(IMMsgTypePing).size(), 2u);
    EXPECT_EQ(socket_->writtenOfType(IMMsgTypePing)[1].msgid(), pingId);

    // A pong with another id does not count: PING_RETRY + 1 resends, then the link is broken.
    serverSends(IMMsgTypePong, "someone-else");
    // The production set allows two resends, at 5 and 10 seconds after the ping, which brings the
    // total to four. The link counts as lost at 15, and not before, as the check after the loop
    // confirms.
    for (int resend = 1; resend <= production.pingRetry + 1; ++resend) {
        advance(production.pingTimeout);
        EXPECT_EQ(socket_->writtenOfType(IMMsgTypePing).size(), static_cast<size_t>(2 + resend));
    }
    EXPECT_EQ(notifications.disconnects.load(), 0);
    advance(production.pingTimeout);
    EXPECT_EQ(notifications.disconnects.load(), 1);
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
    advance(production.pingInterval * 3);
    EXPECT_EQ(socket_->writtenOfType(IMMsgTypePing).size(), static_cast<size_t>(production.pingRetry + 3));
}

// At the close three things are open: a ping without its pong, a QoS 2 message and a QoS 0
// message. The loss is notified once. Both messages report to the same log, so its single entry
// shows that c1 heard of it and c0 did not.
TEST_F(LinkClockTest, AServerCloseWhileAnswersWaitLeavesNothingForTheNextConnection) {
    LinkNotificationCounter notifications;
    linkUp();
    advance(production.pingInterval);  // a ping waits for its pong
    BlockLog sent;
    ASSERT_TRUE(client_->send(content("c1"), 2, sent.success(), sent.failure()));
    ASSERT_TRUE(client_->send(content("c0"), 0, sent.success(), sent.failure()));
    drain();
    socket_->closeFromServer();
    drain();
    EXPECT_EQ(notifications.disconnects.load(), 1);
    EXPECT_EQ(sent.failureList(), (std::vector<std::pair<long, std::string>>{{-5, "network is lost"}}));

    // A new connection: none of the old timers writes to it or reports to its caller.
    log_ = std::make_unique<BlockLog>();
    std::string id = startConnect();
    socket_->clearWritten();
    // Half a second short of the timeout, because at 5 seconds the new connect would itself be
    // resent and the record would no longer be empty.
    advance(production.contentTimeout - 0.5);
    EXPECT_TRUE(socket_->written().empty());
    serverSends(IMMsgTypeRec, id);
    serverSends(IMMsgTypeComp, id);
    EXPECT_EQ(log_->successCount(), 1);
    // Fifty-nine seconds are far more than the 15 in which c1 would have been resent twice and
    // failed, and stop one second before the new link's first ping is due.
    advance(production.pingInterval - 1);
    for (const auto& m : socket_->written()) EXPECT_NE(m.msgtype(), IMMsgTypeChat);
    EXPECT_TRUE(log_->failureList().empty());
    EXPECT_EQ(sent.failureList().size(), 1u);
}

// QoS 0 closes at once, QoS 1 on its ack and QoS 2 on the complete that follows its release.
// Without an answer the timeout closes the link, and the caller still hears success, because the
// link is closed as asked.
TEST_F(LinkClockTest, DisconnectClosesOnTheAnswerOrAtItsTimeout) {
    struct Case {
        int qos;
        bool answered;
        double closesAfter;
    } cases[] = {{0, false, 0}, {1, true, 0}, {2, true, 0}, {2, false, double(production.connectTimeout)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qos);
        newClient();
        linkUp();
        BlockLog closed;
        client_->disconnect(c.qos, closed.success(), closed.failure());
        drain();
        auto disconnects = socket_->writtenOfType(IMMsgTypeDisconnect);
        ASSERT_EQ(disconnects.size(), 1u);
        EXPECT_EQ(disconnects[0].qos(), static_cast<unsigned>(c.qos));
        EXPECT_EQ(disconnects[0].iostoken(), "token-1");
        if (c.answered && c.qos == 1) serverSends(IMMsgTypeAck, disconnects[0].msgid());
        if (c.answered && c.qos == 2) {
            serverSends(IMMsgTypeRec, disconnects[0].msgid());
            EXPECT_EQ(socket_->writtenOfType(IMMsgTypeRel).size(), 1u);
            serverSends(IMMsgTypeComp, disconnects[0].msgid());
        }
        if (c.closesAfter > 0) {
            EXPECT_TRUE(socket_->isConnected());
            advance(c.closesAfter);
        }
        EXPECT_FALSE(socket_->isConnected());
        EXPECT_EQ(closed.successCount(), 1);
        EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
    }
}

TEST_F(LinkClockTest, SendChecksInOrder) {
    BlockLog early;
    startConnect();
    EXPECT_FALSE(client_->send(content("x"), 1, early.success(), early.failure()));  // still connecting
    // startConnect left the link waiting for its answers, so the handshake is finished here with
    // the id of the connect in the record. The record is not cleared, and the later checks
    // therefore pick messages by type.
    serverSends(IMMsgTypeRec, socket_->writtenOfType(IMMsgTypeConnect)[0].msgid());
    serverSends(IMMsgTypeComp, socket_->writtenOfType(IMMsgTypeConnect)[0].msgid());

    ChatMsgData longest = content("l");
    // The emoji is one code point, four bytes in UTF-8 and two units in UTF-16. The text has 4999
    // + 1 = 5000 code points but 4999 + 2 = 5001 units, so a check that counted code points would
    // let it through.
    longest.msgContent = std::string(4999, 'a') + "\xF0\x9F\x98\x80";  // 5001 UTF-16 units
    ChatMsgData exact = content("e");
    // Here 4998 + 2 gives exactly 5000 units, which is still accepted. The same text takes 4998 +
    // 4 = 5002 bytes, so a check that counted bytes would refuse it.
    exact.msgContent = std::string(4998, 'a') + "\xF0\x9F\x98\x80";  // 5000
    ChatMsgData noId = content("");
    // Leaves the id absent, which is a different state from the empty id it was made with.
    noId.msgId.reset();
    ChatMsgData active = content("t");
    active.msgType = 6;
    struct Case {
        ChatMsgData message;
        bool sent;
        std::pair<long, std::string> failure;
    } cases[] = {
        {longest, false, {-2, "发送内容过长"}},
        {noId, false, {-3, "no msg id provided"}},
        {active, false, {-7, "fail to compose msg"}},
    };
    for (const auto& c : cases) {
        BlockLog log;
        // A refused send both returns false and calls its failure block once, so a caller that
        // acts on both would handle the same failure twice.
        EXPECT_EQ(client_->send(c.message, 1, log.success(), log.failure()), c.sent);
        EXPECT_EQ(log.failureList(), (std::vector<std::pair<long, std::string>>{c.failure}));
    }
    EXPECT_EQ(early.failureList(), (std::vector<std::pair<long, std::string>>{{-5, "network is lost"}}));
    BlockLog fine;
    EXPECT_TRUE(client_->send(exact, 0, fine.success(), fine.failure()));
    drain();
    auto chats = socket_->writtenOfType(IMMsgTypeChat);
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].sender(), "10001");
    EXPECT_EQ(chats[0].sendername(), "小明");
    EXPECT_TRUE(chats[0].has_groupid());  // set even when the caller gave none
    advance(production.contentTimeout * 5);
    // Adds successes and failures, so zero means that neither block ran. A QoS 0 message has no
    // answer to wait for, and the 25 seconds show that it has no timeout that reports either.
    EXPECT_EQ(fine.successCount() + static_cast<int>(fine.failureList().size()), 0);  // QoS 0: no block ever
}

// Four ways in which the server ends a link, run one after another on the same client, so each
// linkUp also shows that the close before it left the client able to connect again.
TEST_F(LinkClockTest, ServerMessagesThatCloseTheLink) {
    LinkNotificationCounter notifications;
    // The credential refused during the connect: -1, closed, no notification.
    std::string id = startConnect();
    serverSends(IMMsgTypeError, id, -1);
    EXPECT_EQ(log_->failureList(), (std::vector<std::pair<long, std::string>>{{-1, "cookie invalid"}}));
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
    EXPECT_EQ(notifications.disconnects.load(), 0);

    // Kick-off.
    linkUp();
    serverSends(IMMsgTypeLogout, "");
    EXPECT_EQ(notifications.kickOffs.load(), 1);
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);

    // A payload that does not parse breaks the link; the frames behind it are still handled.
    linkUp();
    BlockLog sent;
    ASSERT_TRUE(client_->send(content("c9"), 1, sent.success(), sent.failure()));
    drain();
    Bytes chunk = frame(std::string("\x08\x0F", 2));  // type 15
    Bytes ack = frame(serverMessage(IMMsgTypeAck, "c9"));
    chunk.insert(chunk.end(), ack.begin(), ack.end());
    serverSendsBytes(chunk);
    // Had the link closed at the broken frame itself, c9 would have failed with -5. The success
    // shows that the rest of the chunk is worked through first.
    EXPECT_EQ(sent.successCount(), 1);
    // The first loss counted in this test: neither the refused credential nor the kick-off before
    // it raises the disconnect notification. The kick-off has one of its own.
    EXPECT_EQ(notifications.disconnects.load(), 1);
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);

    // A stream that cannot be framed (a length over the cap) breaks it as well.
    linkUp();
    serverSendsBytes(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x00});
    EXPECT_EQ(notifications.disconnects.load(), 2);
}

// Adding the same observer twice must keep one entry, or a sync would be heard twice. It hears one
// sync when the link comes up and one for each active message. A close empties the list, so a
// caller that reconnects has to add its observer again.
TEST_F(LinkClockTest, ObserversAreCalledOnceAndDroppedAtClose) {
    auto observer = std::make_shared<RecordingObserver>();
    client_->addObserver(observer);
    client_->addObserver(observer);
    EXPECT_EQ(client_->getObserverArray().size(), 1u);
    linkUp();
    EXPECT_EQ(observer->syncs().size(), 1u);
    serverSends(IMMsgTypeActive, "");
    EXPECT_EQ(observer->syncs().size(), 2u);
    client_->disconnectSocket();
    drain();
    EXPECT_TRUE(client_->getObserverArray().empty());
}

// Holds the socket queue until the returned promise is kept: what is asked for meanwhile finds the
// link as it was, whatever the machine's speed.
std::promise<void> holdQueue(const std::shared_ptr<DispatchQueue>& queue) {
    // The returned promise must be kept alive and given its value for the queue to go on. If it is
    // destroyed first, as when a test returns early, the shared state becomes ready too and the
    // wait ends, so the queue is not left blocked.
    std::promise<void> gate;
    queue->async([held = gate.get_future().share()] { held.wait(); });
    return gate;
}

// The app leaves (the socket is dropped) and comes straight back before the close has ended.
TEST_F(LinkClockTest, AReturnBeforeTheCloseHasEndedConnectsAgainOnceItHas) {
    struct Case {
        const char* name;
        bool orderlyClose;  // closed with a disconnect message rather than dropped
        bool leaveAgain;    // dropped once more before the close has ended
        bool endsConnected;
    };
    const Case cases[] = {
        {"dropped, back", false, false, true},
        {"dropped, back, gone again", false, true, false},
        // The orderly close keeps its own rule: a connect meanwhile does nothing; its success block is
        // where a caller connects again.
        {"orderly close, connect", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newClient();
        linkUp();
        const int opened = socket_->connectCalls();
        auto observer = std::make_shared<RecordingObserver>();
        BlockLog back;
        {
            // While the queue is held the close cannot run, so the leaving, the new observer and
            // the connect are all asked for while the link is still coming down.
            std::promise<void> gate = holdQueue(client_->socketQueue());
            if (c.orderlyClose) {
                client_->disconnect(0, nullptr, nullptr);
            } else {
                client_->disconnectSocket();
            }
            // Added after the drop was asked for and before the close has run. The close empties
            // the observer list, yet this observer belongs to the return and has to survive when
            // the link comes back; when it does not, the list must end empty.
            client_->addObserver(observer);
            // A token other than the one linkUp used, so that the connect message shows whether
            // the attempt took its values from this call.
            client_->connect("token-2", "credential-1", 2, back.success(), back.failure());
            if (c.leaveAgain) client_->disconnectSocket();
            gate.set_value();
        }
        drain();
        if (!c.endsConnected) {
            EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
            // The count from before the leaving, so no new socket connection was opened for the
            // call made during the close.
            EXPECT_EQ(socket_->connectCalls(), opened);
            EXPECT_TRUE(client_->getObserverArray().empty());
            continue;
        }
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return socket_->connectCalls() > opened; }, 20));
        ASSERT_NO_FATAL_FAILURE(acceptConnectCarrying("token-2"));
        EXPECT_EQ(client_->connectedToken(), "token-2");
        EXPECT_EQ(back.successCount(), 1);
        // The observer added on the way back hears the sync after the link-up and the next pushed hint.
        EXPECT_EQ(observer->syncs().size(), 1u);
        serverSends(IMMsgTypeActive, "");
        EXPECT_EQ(observer->syncs().size(), 2u);
    }
}

// The opposite order: the app leaves while a connect is still asking the name service.
TEST_F(LinkClockTest, LeavingDuringTheLookupsOpensNoLinkAndComingBackLetsTheAttemptGoOn) {
    const std::string lookup = "/nameservice/getAddrByName";
    auto askedNames = [&] {
        std::size_t count = 0;
        for (const auto& request : demo().requests()) count += request.path == lookup;
        return count;
    };
    // Starts a connect and holds it in its first lookup; answers whether it got there.
    auto connectHeldInLookup = [&](const std::string& token) {
        DemoServer::Fault held;
        // The demo service keeps the answer back until releaseHeld, which leaves the attempt in
        // its lookup for as long as the test needs. The fault applies once, so the lookups after
        // it are answered normally.
        held.heldUntilReleased = true;
        held.times = 1;
        demo().setFault(lookup, held);
        const std::size_t before = askedNames();
        client_->connect(token, "credential-1", 2, log_->success(), log_->failure());
        // A higher count than before means that the request has arrived at the service, so the
        // attempt is certainly inside its lookup when the test goes on.
        return RunLoop::main().runUntil([&] { return askedNames() > before; }, 20);
    };

    auto observer = std::make_shared<RecordingObserver>();
    client_->addObserver(observer);
    ASSERT_TRUE(connectHeldInLookup("token-1"));
    client_->disconnectSocket();
    drain();
    demo().releaseHeld();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return client_->connectState() == IMConnectStateIdle; }, 20));
    drain();
    EXPECT_EQ(socket_->connectCalls(), 0) << "no link opened in the background";
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
    EXPECT_TRUE(client_->getObserverArray().empty());
    // Leaving is the caller's own wish, so the attempt ends in silence: neither success nor
    // failure is reported.
    EXPECT_EQ(log_->successCount(), 0);
    EXPECT_TRUE(log_->failureList().empty());

    // Back before the lookups have ended: the same attempt goes on, with the token given on the way back.
    ASSERT_TRUE(connectHeldInLookup("token-2"));
    client_->disconnectSocket();
    client_->addObserver(observer);
    client_->connect("token-3", "credential-1", 2, log_->success(), log_->failure());
    drain();
    demo().releaseHeld();
    // Exactly one opening, although connect was called twice: the second call joins the attempt
    // that is under way. The message that follows must carry token-3, not the token-2 the attempt
    // began with.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return socket_->connectCalls() == 1; }, 20));
    ASSERT_NO_FATAL_FAILURE(acceptConnectCarrying("token-3"));
    EXPECT_EQ(log_->successCount(), 1);
    EXPECT_EQ(observer->syncs().size(), 1u);

    // The drop taken back leaves nothing behind: a close the server makes is told as a lost link.
    LinkNotificationCounter notifications;
    socket_->closeFromServer();
    drain();
    EXPECT_EQ(client_->connectState(), IMConnectStateIdle);
    EXPECT_EQ(notifications.disconnects.load(), 1);
}

}  // namespace

// At a close the waiting messages fail in the order of their ids, not in the order of sending. The
// ids are sent shuffled so that the two orders differ, and have two digits so that k02 sorts
// before k10 as text.
TEST_F(LinkClockTest, MessagesWaitingAtACloseHearOfTheLossInTheOrderOfTheirIds) {
    linkUp();
    OutcomeLog log;
    const std::vector<std::string> sentOrder = {"k07", "k11", "k02", "k10", "k05", "k01",
                                                "k09", "k04", "k12", "k03", "k08", "k06"};
    for (std::size_t i = 0; i < sentOrder.size(); ++i) {
        const std::string& id = sentOrder[i];
        ASSERT_TRUE(
            client_->send(content(id), 1 + static_cast<int>(i % 2), log.success(id), log.failure(id)));
    }
    drain();
    socket_->closeFromServer();
    drain();
    std::vector<std::string> expected;
    for (const std::string& id : sentOrder) expected.push_back(id + ":-5");
    std::sort(expected.begin(), expected.end());
    // The recorded failures are compared as they came, without sorting them, because their order
    // is what is tested. The common ending :-5 does not change how the expected entries sort.
    EXPECT_EQ(log.failures(), expected);
}
