// The TCP socket against a loopback peer: refused connects, exact-length reads across split writes,
// bytes sent just before the peer's close, read timeouts, and a disconnect reported exactly once.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "Dispatch.h"
#include "GCDAsyncSocket.h"

namespace {

// Keeps what each delegate callback reports in plain fields without a lock. The tests that read
// these fields directly pass a null queue to `create` and pump `RunLoop::main()` until the entry
// they wait for shows up. The test that has its callbacks run on a serial queue derives a listener
// with a mutex of its own instead.
struct Recorder : GCDAsyncSocketDelegate {
    bool connected = false;
    std::vector<std::pair<long, std::string>> reads;
    std::vector<long> writes;
    std::vector<std::optional<NSError>> disconnects;
    // The delegate's overloads share one name and differ by their parameters: host and port for a
    // connect, bytes and tag for a read, a tag alone for a finished write.
    void socket(GCDAsyncSocket&, const std::string&, std::uint16_t) override { connected = true; }
    void socket(GCDAsyncSocket&, const Bytes& data, long tag) override {
        reads.emplace_back(tag, std::string(data.begin(), data.end()));
    }
    void socket(GCDAsyncSocket&, long tag) override { writes.push_back(tag); }
    void socketDidDisconnect(GCDAsyncSocket&, const NSError* error) override {
        // An empty optional stands for a close that came without an error, which is how a test
        // tells its own `disconnect` from a failure. The error is copied because the entry
        // outlives the callback's pointer.
        disconnects.push_back(error ? std::optional<NSError>(*error) : std::nullopt);
    }
};

// A loopback listener that accepts one connection and runs a script on it.
struct Peer {
    asio::io_context io;
    // Port 0 lets the system pick a free port. The acceptor listens as soon as the Peer exists, so
    // a client may connect before the thread has reached `accept`. It is built on `io` and so has
    // to be declared after it.
    asio::ip::tcp::acceptor acceptor{io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
    std::thread thread;
    std::uint16_t port() const { return acceptor.local_endpoint().port(); }
    void run(std::function<void(asio::ip::tcp::socket&)> script) {
        // The script is copied into the thread, but what it captured by reference is not: those
        // objects have to live until the thread is joined.
        thread = std::thread([this, script] {
            asio::ip::tcp::socket s(io);
            acceptor.accept(s);
            script(s);
        });
    }
    ~Peer() {
        // A test may have joined already to read what the script left behind, and joining twice
        // would throw. The join waits for the script's end, so a script has to finish by itself or
        // once its client closes.
        if (thread.joinable()) thread.join();
    }
};

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(GCDAsyncSocketTest, RefusedConnectIsReportedOnceWithTheCause) {
    std::uint16_t closedPort;
    {
        // Binding to port 0 and closing the acceptor again yields a number that was free a moment
        // ago, so a connect to it finds no listener.
        asio::io_context io;
        asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        closedPort = a.local_endpoint().port();
    }  // nobody listens there any more
    auto recorder = std::make_shared<Recorder>();
    auto sock = GCDAsyncSocket::create(recorder, nullptr);
    NSError error;
    // True means no more than that the attempt was started; the refusal comes later, through the
    // delegate.
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", closedPort, 0.5, &error));
    // The refusal may come at once; nothing here may start a second attempt before the first outcome.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 5));
    sock->disconnect();
    // A condition that stays false simply runs the loop for a tenth of a second, so that a second
    // report, if the extra `disconnect` caused one, would arrive before the count is checked.
    RunLoop::main().runUntil([] { return false; }, 0.1);
    ASSERT_EQ(recorder->disconnects.size(), 1u);
    ASSERT_TRUE(recorder->disconnects[0]);
    // The cause comes from the operating system, hence the POSIX domain and not the socket's own.
    EXPECT_EQ(recorder->disconnects[0]->domain, NSPOSIXErrorDomain);
    EXPECT_FALSE(recorder->connected);

    auto lonely = GCDAsyncSocket::create(nullptr, nullptr);
    EXPECT_FALSE(lonely->connectToHost("127.0.0.1", closedPort, 1, &error));  // no delegate
    // An empty host is refused through the return value too, even with a delegate in place.
    EXPECT_FALSE(GCDAsyncSocket::create(recorder, nullptr)->connectToHost("", 1, 1, &error));
}

TEST(GCDAsyncSocketTest, ExactLengthReadsAcrossSplitWritesAndPeerCloseReportedOnce) {
    Peer peer;
    std::string received;
    peer.run([&](asio::ip::tcp::socket& s) {
        // The pieces are cut across the reads' lengths. The read of 4 needs "ab" and part of
        // "cdefg" to give "abcd"; the read of 6 takes the remaining "efg" and "hij"; the third
        // read is left with what has come of "klm".
        for (const char* piece : {"ab", "cdefg", "hij", "klm"}) {
            asio::write(s, asio::buffer(std::string(piece)));
            // The pause lets each piece travel by itself; written back to back they could arrive
            // as one and the joining of pieces would go untested.
            sleepMs(30);
        }
        char buffer[16];
        // Blocks until all five bytes of the client's write are there, which also keeps the
        // connection open while the test tries its second connect.
        std::size_t n = asio::read(s, asio::buffer(buffer, 5));
        received.assign(buffer, n);
        s.close();
    });
    auto recorder = std::make_shared<Recorder>();
    auto queue = DispatchQueue::serial("socket.test");
    auto sock = GCDAsyncSocket::create(recorder, nullptr);
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port(), 2));
    // Connecting or connected (the peer holds the link until it has read our write): a second connect
    // is refused.
    NSError busy;
    EXPECT_FALSE(sock->connectToHost("127.0.0.1", peer.port(), 2, &busy));
    EXPECT_EQ(busy.domain, GCDAsyncSocketErrorDomain);
    // Reads and the write are asked for without waiting for the connect. Reads are served in the
    // order they were asked for, and the tag tells which one a delivery belongs to.
    sock->readDataToLength(4, 2, 1);
    sock->readDataToLength(6, 2, 2);
    sock->readDataWithTimeout(-1, 3);
    sock->writeData(Bytes{'h', 'e', 'l', 'l', 'o'}, 2, 9);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 5));
    EXPECT_TRUE(recorder->connected);
    ASSERT_GE(recorder->reads.size(), 3u);
    EXPECT_EQ(recorder->reads[0], std::make_pair(1L, std::string("abcd")));
    EXPECT_EQ(recorder->reads[1], std::make_pair(2L, std::string("efghij")));
    // The text is not compared, as a read without a length takes whatever has arrived by then.
    EXPECT_EQ(recorder->reads[2].first, 3L);
    EXPECT_EQ(recorder->writes, std::vector<long>{9});
    sock->disconnect();  // already closed: no second report
    RunLoop::main().runUntil([] { return false; }, 0.1);
    ASSERT_EQ(recorder->disconnects.size(), 1u);
    ASSERT_TRUE(recorder->disconnects[0]);
    EXPECT_EQ(recorder->disconnects[0]->code, GCDAsyncSocketClosedError);
    peer.thread.join();  // its write of `received` is then seen here
    EXPECT_EQ(received, "hello");
}

TEST(GCDAsyncSocketTest, BytesSentBeforeThePeerClosedGoToReadsAskedForAfterTheClose) {
    struct Case {
        const char* what;
        std::vector<std::size_t> lengths;  // the reads asked for, 0: whatever there is
        std::vector<std::string> served;
    };
    // Traced against "HELLO": reads of 2 and 3 give "HE" and "LLO", and the read of 1 then finds
    // nothing left and ends in the close. A read of 9 cannot be filled from five bytes, so nothing
    // is delivered at all.
    const Case cases[] = {
        {"exact reads take it all, then one more finds nothing", {2, 3, 1}, {"HE", "LLO"}},
        {"a read of whatever there is", {0}, {"HELLO"}},
        {"a read of more than is left", {9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peer peer;
        peer.run([](asio::ip::tcp::socket& s) {
            asio::write(s, asio::buffer(std::string("HELLO")));
            s.close();
        });
        auto recorder = std::make_shared<Recorder>();
        auto sock = GCDAsyncSocket::create(recorder, nullptr);
        ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port(), -1));
        // Once the thread has ended, the peer has written its bytes and closed, so every read
        // below is asked for after the close.
        peer.thread.join();
        // Time for the socket to see the bytes and the close before any read is asked for; the bytes
        // wait for it.
        RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 0.5);
        // While bytes are still unread the close is held back, although the peer is already gone.
        EXPECT_TRUE(recorder->disconnects.empty());
        long tag = 0;
        for (std::size_t length : c.lengths) sock->readDataToLength(length, -1, ++tag);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 60));
        std::vector<std::string> served;
        for (const auto& [readTag, text] : recorder->reads) served.push_back(text);
        EXPECT_EQ(served, c.served);
        ASSERT_TRUE(recorder->disconnects[0]);
        EXPECT_EQ(recorder->disconnects[0]->code, GCDAsyncSocketClosedError);
        EXPECT_TRUE(sock->isDisconnected());
    }
}

TEST(GCDAsyncSocketTest, ReadTimeoutClosesWithItsErrorAndOwnDisconnectHasNone) {
    Peer peer;
    peer.run([](asio::ip::tcp::socket& s) {
        char byte;
        asio::error_code ec;
        // The overload with an error code is needed: the throwing one would end the process from
        // this thread when the client disconnects.
        s.read_some(asio::buffer(&byte, 1), ec);  // waits until the client goes away
    });
    auto recorder = std::make_shared<Recorder>();
    auto sock = GCDAsyncSocket::create(recorder, nullptr);
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port(), 2));
    // The peer sends nothing, so the 0.2 seconds run out and end the connection.
    sock->readDataToLength(4, 0.2, 1);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 5));
    ASSERT_TRUE(recorder->disconnects[0]);
    EXPECT_EQ(recorder->disconnects[0]->code, GCDAsyncSocketReadTimeoutError);
    EXPECT_TRUE(sock->isDisconnected());

    // Reconnect, then close ourselves: reported once, without an error.
    Peer second;
    second.run([](asio::ip::tcp::socket& s) {
        char byte;
        asio::error_code ec;
        s.read_some(asio::buffer(&byte, 1), ec);
    });
    recorder->disconnects.clear();
    // The same recorder serves the second connection. Left true from the first, this flag would
    // end the wait below at once.
    recorder->connected = false;
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", second.port(), 2));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->connected; }, 5));
    sock->disconnect();
    sock->disconnect();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 5));
    RunLoop::main().runUntil([] { return false; }, 0.1);
    ASSERT_EQ(recorder->disconnects.size(), 1u);
    EXPECT_FALSE(recorder->disconnects[0]);
}

// Ping-pong with an echoing peer, asking for each next read at the delivery of the one before (as the
// message link does), so every read is asked for while the socket listens with nothing buffered.
struct PingPong : Recorder {
    bool wantsWrites = true;
    int rounds = 50;
    bool wantsWriteCompletions() const override { return wantsWrites; }
    void socket(GCDAsyncSocket& s, const Bytes& data, long tag) override {
        // Recording first makes `reads.size()` include this delivery. The test asks for the first
        // round and this callback for the other 49, so it stops at 50.
        Recorder::socket(s, data, tag);
        if (static_cast<int>(reads.size()) >= rounds) return;
        s.readDataWithTimeout(-1, tag + 1);
        s.writeData(Bytes{'x'}, -1, tag + 1);
    }
    using Recorder::socket;
};

TEST(GCDAsyncSocketTest, ReadsAskedForWhileListeningAreServedAndWriteCompletionsOnlyWhenWanted) {
    for (bool wantsWrites : {true, false}) {
        SCOPED_TRACE(wantsWrites);
        Peer peer;
        peer.run([](asio::ip::tcp::socket& s) {
            char buffer[64];
            asio::error_code ec;
            for (std::size_t n; (n = s.read_some(asio::buffer(buffer), ec)) > 0 && !ec;)
                asio::write(s, asio::buffer(buffer, n), ec);
        });
        auto recorder = std::make_shared<PingPong>();
        recorder->wantsWrites = wantsWrites;
        auto sock = GCDAsyncSocket::create(recorder, nullptr);
        ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port(), 2));
        sock->readDataWithTimeout(-1, 0);
        sock->writeData(Bytes{'x'}, -1, 0);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->reads.size() >= 50u; }, 10));
        // The next byte is sent after the last echo was delivered, so echoes cannot merge: read
        // number i holds a single "x" and carries tag i.
        for (std::size_t i = 0; i < recorder->reads.size(); ++i)
            EXPECT_EQ(recorder->reads[i], std::make_pair(static_cast<long>(i), std::string("x")));
        sock->disconnect();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->disconnects.empty(); }, 5));
        EXPECT_EQ(recorder->writes.size(), wantsWrites ? 50u : 0u);
    }
}

TEST(GCDAsyncSocketTest, WritesBeyondWhatTheSocketTakesAtOnceArriveWholeAndInOrder) {
    // The peer reads nothing until every write was asked for, so the first, larger than the socket's
    // buffers, is only partly taken at once and the rest must queue behind it. The delegate listens on a
    // serial queue, as the message link does.
    const std::size_t large = 8 << 20;
    std::string expected;
    // A repeating alphabet makes lost or swapped stretches show up. The markers "<0>" to "<19>"
    // appended next match the twenty small writes.
    for (std::size_t i = 0; i < large; ++i) expected.push_back(static_cast<char>('a' + i % 26));
    for (int i = 0; i < 20; ++i) expected += "<" + std::to_string(i) + ">";
    std::mutex mutex;
    std::condition_variable changed;
    bool allAsked = false;
    std::string received;
    Peer peer;
    peer.run([&](asio::ip::tcp::socket& s) {
        {
            std::unique_lock lock(mutex);
            // The condition is checked before sleeping, so a signal given before this thread gets
            // here is not missed.
            changed.wait(lock, [&] { return allAsked; });
        }
        std::string bytes(expected.size(), '\0');
        asio::error_code ec;
        // Returns when the whole expected length has come, so the "ok" below tells the client that
        // every byte arrived.
        asio::read(s, asio::buffer(bytes), ec);
        {
            std::lock_guard lock(mutex);
            received = bytes;
        }
        asio::write(s, asio::buffer(std::string("ok")), ec);
        char rest[1];
        s.read_some(asio::buffer(rest), ec);  // until the client closes
    });
    struct Listener : Recorder {
        using Recorder::socket;
        std::mutex mutex;
        std::string heard;
        std::vector<long> writeTags;
        void socket(GCDAsyncSocket&, const Bytes& data, long) override {
            std::lock_guard lock(mutex);
            heard.append(data.begin(), data.end());
        }
        void socket(GCDAsyncSocket&, long tag) override {
            std::lock_guard lock(mutex);
            writeTags.push_back(tag);
        }
    };
    auto listener = std::make_shared<Listener>();
    auto sock = GCDAsyncSocket::create(listener, DispatchQueue::serial("test.socket"));
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port(), 2));
    // Asks the socket itself, because the recorder's `connected` is set on the serial queue
    // without a lock.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return sock->isConnected(); }, 5));
    sock->readDataWithTimeout(-1, 0);
    sock->writeData(Bytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(large)), -1, 0);
    for (long i = 0; i < 20; ++i) {
        const std::string piece = "<" + std::to_string(i) + ">";
        sock->writeData(Bytes(piece.begin(), piece.end()), -1, i + 1);
    }
    {
        std::lock_guard lock(mutex);
        allAsked = true;
        changed.notify_all();
    }
    auto heard = [&] {
        std::lock_guard lock(listener->mutex);
        return listener->heard;
    };
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return heard() == "ok"; }, 20));
    {
        std::lock_guard lock(mutex);
        // Compared inside EXPECT_TRUE so that a failure does not print two strings of over eight
        // million characters.
        EXPECT_TRUE(received == expected);
    }
    std::vector<long> inOrder(21);
    for (long i = 0; i <= 20; ++i) inOrder[static_cast<std::size_t>(i)] = i;
    {
        std::lock_guard lock(listener->mutex);
        // Tag 0 is the large write and 1 to 20 are the small ones, so completions have to come in
        // the order of the calls.
        EXPECT_EQ(listener->writeTags, inOrder);
    }
    sock->disconnect();
}

}  // namespace
