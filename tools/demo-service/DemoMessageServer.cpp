#include "DemoMessageServer.h"

#include <malloc.h>

#include <algorithm>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include "DemoDatabase.h"
#include "DemoMessageBox.h"
#include "Dispatch.h"
#include "ImPbmsg.pb.h"

namespace {

// How often the time-outs are looked at (real time; the limits themselves read the Dispatch clock).
constexpr auto sweepInterval = std::chrono::seconds(1);
// Accepting again after a failed accept (out of descriptors, say) waits this long, so the loop neither
// spins nor gives up for good.
constexpr auto acceptRetry = std::chrono::milliseconds(100);
// The log of closed connections: the latest ones only, and all logs together within a byte budget.
constexpr std::size_t maximumClosedLogs = 64;
constexpr std::size_t maximumLoggedBytes = 16u << 20;
// A buffer that held a large frame is given back rather than kept for the next one.
constexpr std::size_t keptBufferCapacity = 64u << 10;

// Appends the frame of `payload` (its length, then the payload) to `out`.
void appendFrame(std::string& out, std::string_view payload) {
    auto length = static_cast<std::uint32_t>(payload.size());
    while (length > 0x7F) {
        out.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<char>(length));
    out.append(payload);
}

// The next payload of `buffer` from `offset`, as a view into the buffer: 1 taken, 0 more needed, -1 broken
// (a bad length, or one past `maxFrame`, refused as soon as its length is read).
int takeFrame(const std::string& buffer, std::size_t& offset, std::size_t maxFrame,
              std::string_view& payload) {
    std::uint64_t length = 0;
    std::size_t i = 0;
    for (;; ++i) {
        if (i == 5) return -1;
        if (offset + i >= buffer.size()) return 0;
        auto byte = static_cast<unsigned char>(buffer[offset + i]);
        length |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) break;
    }
    if (length > maxFrame) return -1;
    if (offset + i + 1 + length > buffer.size()) return 0;
    payload = std::string_view(buffer).substr(offset + i + 1, length);
    offset += i + 1 + length;
    return 1;
}

// A frame for the log; `parsed` is the payload's message when the caller has parsed it already (null:
// parsed here; a payload that does not parse is logged with type -1).
DemoMessageServer::Frame describe(std::string_view payload, bool fromClient,
                                  const IMMessage* parsed = nullptr) {
    DemoMessageServer::Frame frame;
    frame.fromClient = fromClient;
    frame.payload = payload;
    IMMessage message;
    if (!parsed && DemoMessageServer::parseWhole(message, payload)) parsed = &message;
    if (parsed) {
        frame.msgType = parsed->msgtype();
        frame.msgId = parsed->msgid();
        frame.qos = static_cast<int>(parsed->qos());
    }
    return frame;
}

std::string answer(IMMsgType type, const std::string& msgId) {
    IMMessage message;
    message.set_msgtype(type);
    message.set_msgid(msgId);
    return message.SerializeAsString();
}

}  // namespace

struct DemoMessageServer::Impl {
    struct Conn {
        explicit Conn(asio::io_context& io) : socket(io) {}
        int id = 0;
        asio::ip::tcp::socket socket;
        std::shared_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> tls;  // in TLS mode
        std::string address;                                             // the client's
        std::string userId;                                              // io thread
        bool connected = false;                                          // its connect was accepted
        bool open = true;
        TimeInterval acceptedAt = 0;
        TimeInterval lastFrameAt = 0;              // the last whole frame, or the accept
        std::optional<TimeInterval> frameBegunAt;  // the start of the frame not yet whole
        std::string buffer;
        std::size_t offset = 0;
        std::array<char, 16384> chunk{};
        std::string writes;   // the frames queued since the write in progress began, back to back
        std::string sending;  // what the write in progress carries: every answer queued before it
        bool writing = false;
        bool batching = false;       // answers wait until the frames of one read are stored
        bool closeWhenSent = false;  // a drop after the answer: reads stop, the close follows the write
    };
    struct CloseTrigger {
        int msgType;
        DropPoint point;
        std::string userId;
    };
    struct Held {
        int connId;
        std::string payload;
    };

    DemoDatabase& database;
    Options options;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io};
    asio::steady_timer sweepTimer{io};
    asio::steady_timer acceptTimer{io};
    std::unique_ptr<asio::ssl::context> tlsContext;
    std::thread thread;
    // Calls that wait for the I/O thread take this, and stop() too: none is posted to a stopped loop.
    std::mutex ioCalls;
    bool running = false;
    int port = 0;
    int nextId = 1;
    bool trimDue = false;  // io thread: a large buffer was let go since the last sweep
    // io thread: each frame read is parsed into `incoming` (a parse clears it first), and each answer made
    // in `reply` (only its type and id, both set for every answer) and `replyBytes`, whose fields and texts
    // keep their storage from one frame to the next. bench_message_link BM_Qos1Window64 / BM_Qos2Window64
    // link_to_raw: 0.87 / 0.79 with a new message per frame and answer, 0.90 / 0.82 with these.
    IMMessage incoming, reply;
    std::string replyBytes;

    mutable std::mutex mutex;  // guards what other threads read and set below
    std::string credential;
    std::map<int, std::shared_ptr<Conn>> conns;  // io thread adds and removes; read under the lock
    // The log of each linked connection (kept from its accepted connect on); its frames in a deque, so
    // that a long run's log grows without being copied over at every reallocation.
    struct Log {
        Connection connection;
        std::deque<Frame> frames;
        std::size_t bytes = 0;
    };
    std::map<int, Log> logs;
    std::deque<int> closedLogs;  // the closed connections' logs still kept, oldest first
    std::size_t loggedBytes = 0;
    std::vector<CloseTrigger> triggers;
    std::set<int> heldTypes;
    std::map<int, std::vector<Held>> held;
    double delay = 0;

    Impl(DemoDatabase& db, Options o) : database(db), options(std::move(o)), credential(options.credential) {}

    static TimeInterval now() { return Clock::current().now(); }

    void log(const Conn& conn, std::string_view payload, bool fromClient, const IMMessage* parsed = nullptr) {
        // Nothing of a connection is kept before its connect is accepted.
        if (!options.keepLog || !conn.connected) return;
        Frame frame = describe(payload, fromClient, parsed);
        std::lock_guard lock(mutex);
        auto entry = logs.find(conn.id);
        if (entry == logs.end()) return;
        entry->second.bytes += frame.payload.size();
        loggedBytes += frame.payload.size();
        entry->second.frames.push_back(std::move(frame));
        trimLogs();
    }

    // Under the lock: the oldest closed logs go first, then the oldest frames of the open ones.
    void trimLogs() {
        auto dropClosed = [&] {
            auto found = logs.find(closedLogs.front());
            closedLogs.pop_front();
            if (found == logs.end()) return;
            loggedBytes -= found->second.bytes;
            logs.erase(found);
        };
        while (closedLogs.size() > maximumClosedLogs) dropClosed();
        while (loggedBytes > maximumLoggedBytes && !closedLogs.empty()) dropClosed();
        for (auto& [id, entry] : logs) {
            while (loggedBytes > maximumLoggedBytes && !entry.frames.empty()) {
                entry.bytes -= entry.frames.front().payload.size();
                loggedBytes -= entry.frames.front().payload.size();
                entry.frames.pop_front();
            }
        }
    }

    void accept() {
        auto conn = std::make_shared<Conn>(io);
        acceptor.async_accept(conn->socket, [this, conn](const asio::error_code& ec) {
            if (!acceptor.is_open()) return;
            if (ec) {
                acceptTimer.expires_after(acceptRetry);
                acceptTimer.async_wait([this](const asio::error_code& e) {
                    if (!e) accept();
                });
                return;
            }
            admit(conn);
            accept();
        });
    }

    void admit(const std::shared_ptr<Conn>& conn) {
        // Answers are small frames written one after another: without this, Nagle holds each one
        // back until the client's delayed ACK of the one before (about 40 ms on loopback).
        asio::error_code ignored;
        conn->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        conn->address = conn->socket.remote_endpoint(ignored).address().to_string();
        conn->id = nextId++;
        conn->acceptedAt = conn->lastFrameAt = now();
        makeRoomFor(conn->address);
        {
            std::lock_guard lock(mutex);
            conns[conn->id] = conn;
        }
        if (!tlsContext) return read(conn);
        conn->tls = std::make_shared<asio::ssl::stream<asio::ip::tcp::socket&>>(conn->socket, *tlsContext);
        conn->tls->async_handshake(asio::ssl::stream_base::server, [this, conn](const asio::error_code& e) {
            if (e) return close(conn);
            read(conn);
        });
    }

    // Keeps the connections within their caps, per client address and in all, before one more is
    // added: the one longest without a whole frame makes way, and one that never linked before any
    // that did, so that clients which never sign in cannot push out the ones that have.
    void makeRoomFor(const std::string& address) {
        auto makeWay = [&](bool sameAddressOnly) {
            std::shared_ptr<Conn> oldest;
            for (auto& [id, conn] : conns) {
                if (sameAddressOnly && conn->address != address) continue;
                if (!oldest || std::make_pair(conn->connected, conn->lastFrameAt) <
                                   std::make_pair(oldest->connected, oldest->lastFrameAt))
                    oldest = conn;
            }
            if (oldest) close(oldest);
            return oldest != nullptr;
        };
        const auto fromAddress = [&] {
            return static_cast<std::size_t>(std::count_if(conns.begin(), conns.end(), [&](const auto& entry) {
                return entry.second->address == address;
            }));
        };
        while (fromAddress() >= options.limits.maximumConnectionsPerAddress && makeWay(true)) {
        }
        while (conns.size() >= options.limits.maximumConnections && makeWay(false)) {
        }
    }

    // Closes what is past its time-out, and gives freed memory back to the system after large buffers.
    void sweep() {
        const TimeInterval at = now();
        const auto& limits = options.limits;
        std::vector<std::shared_ptr<Conn>> overdue;
        for (auto& [id, conn] : conns) {
            const bool late = conn->connected
                                  ? at - conn->lastFrameAt > limits.idleSeconds ||
                                        (conn->frameBegunAt && at - *conn->frameBegunAt > limits.frameSeconds)
                                  : at - conn->acceptedAt > limits.connectSeconds;
            if (late) overdue.push_back(conn);
        }
        for (auto& conn : overdue) close(conn);
        if (trimDue) {
            trimDue = false;
            malloc_trim(0);
        }
    }

    void sweepEverySecond() {
        sweepTimer.expires_after(sweepInterval);
        sweepTimer.async_wait([this](const asio::error_code& ec) {
            if (ec) return;
            sweep();
            sweepEverySecond();
        });
    }

    bool useTLS() {
        tlsContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        SSL_CTX_set_min_proto_version(tlsContext->native_handle(), TLS1_2_VERSION);
        asio::error_code ec;
        tlsContext->use_certificate_chain_file(options.certificateFile, ec);
        if (!ec) tlsContext->use_private_key_file(options.privateKeyFile, asio::ssl::context::pem, ec);
        return !ec;
    }

    template <class Handler>
    void readSome(const std::shared_ptr<Conn>& conn, Handler&& handler) {
        if (conn->tls)
            conn->tls->async_read_some(asio::buffer(conn->chunk), std::forward<Handler>(handler));
        else
            conn->socket.async_read_some(asio::buffer(conn->chunk), std::forward<Handler>(handler));
    }

    // The largest frame the connection may send now: a connect until it is linked.
    std::size_t maximumFrameOf(const Conn& conn) const {
        return conn.connected ? options.limits.maximumFrame : options.limits.maximumConnectFrame;
    }

    void read(const std::shared_ptr<Conn>& conn) {
        readSome(conn, [this, conn](const asio::error_code& ec, std::size_t n) {
            if (ec || !conn->open) return close(conn);
            conn->buffer.append(conn->chunk.data(), n);
            // The frames of one read are stored in one transaction (one commit, not one per message),
            // and their answers go out after it, so nothing is acknowledged before it is kept.
            bool broken = false;
            bool tookFrame = false;
            conn->batching = true;
            database.transaction([&] {
                std::string_view payload;  // in the buffer, which stays put until the frames are handled
                while (conn->open && !conn->closeWhenSent) {
                    int taken = takeFrame(conn->buffer, conn->offset, maximumFrameOf(*conn), payload);
                    if (taken == 0) break;
                    if (taken < 0) {
                        broken = true;
                        break;
                    }
                    tookFrame = true;
                    conn->lastFrameAt = now();
                    handle(conn, payload);
                    if (payload.size() > keptBufferCapacity) releaseMessages();
                }
            });
            conn->batching = false;
            if (broken) return close(conn);
            if (!conn->open) return;
            if (!conn->writing) flush(conn);
            if (conn->closeWhenSent) return;
            conn->buffer.erase(0, conn->offset);
            conn->offset = 0;
            if (conn->buffer.empty()) {
                conn->frameBegunAt.reset();
                if (conn->buffer.capacity() > keptBufferCapacity) releaseBuffer(*conn);
            } else if (tookFrame || !conn->frameBegunAt) {
                conn->frameBegunAt = now();
            }
            read(conn);
        });
    }

    // What a large frame left in the reused messages is given back, as a large buffer is.
    void releaseMessages() {
        IMMessage().Swap(&incoming);
        IMMessage().Swap(&reply);
        std::string().swap(replyBytes);
        trimDue = true;
    }

    void releaseBuffer(Conn& conn) {
        if (conn.buffer.capacity() > keptBufferCapacity) trimDue = true;
        std::string().swap(conn.buffer);
        conn.offset = 0;
    }

    void close(const std::shared_ptr<Conn>& conn) {
        if (!conn->open) return;
        conn->open = false;
        asio::error_code ignored;
        conn->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        conn->socket.close(ignored);
        // What the connection held goes now; the object itself once its last handler has run.
        releaseBuffer(*conn);
        std::string().swap(conn->writes);
        std::lock_guard lock(mutex);
        conns.erase(conn->id);
        if (auto entry = logs.find(conn->id); entry != logs.end()) {
            entry->second.connection.open = false;
            closedLogs.push_back(conn->id);
            trimLogs();
        }
    }

    void write(const std::shared_ptr<Conn>& conn, std::string_view bytes) {
        if (!conn->open) return;
        conn->writes.append(bytes);
        if (!conn->writing && !conn->batching) flush(conn);
    }

    void flush(const std::shared_ptr<Conn>& conn) {
        if (conn->writes.empty() || !conn->open) {
            conn->writing = false;
            if (conn->closeWhenSent) close(conn);
            return;
        }
        conn->writing = true;
        // The queued frames become the write; the strings trade places, keeping what each had grown to.
        conn->sending.swap(conn->writes);
        conn->writes.clear();
        auto done = [this, conn](const asio::error_code& ec, std::size_t) {
            if (ec) return close(conn);
            if (conn->sending.capacity() > keptBufferCapacity) {
                trimDue = true;
                std::string().swap(conn->sending);
            }
            flush(conn);
        };
        if (conn->tls)
            asio::async_write(*conn->tls, asio::buffer(conn->sending), std::move(done));
        else
            asio::async_write(conn->socket, asio::buffer(conn->sending), std::move(done));
    }

    void sendPayload(const std::shared_ptr<Conn>& conn, std::string_view payload) {
        if (!conn->open) return;
        log(*conn, payload, false);
        appendFrame(conn->writes, payload);
        if (!conn->writing && !conn->batching) flush(conn);
    }

    // An answer to a frame of `forType`: held, delayed or sent at once.
    void answerWith(const std::shared_ptr<Conn>& conn, int forType, const std::string& payload) {
        double wait;
        {
            std::lock_guard lock(mutex);
            if (heldTypes.count(forType)) {
                held[forType].push_back({conn->id, payload});
                return;
            }
            wait = delay;
        }
        if (wait <= 0) return sendPayload(conn, payload);
        auto timer = std::make_shared<asio::steady_timer>(
            io, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(wait)));
        timer->async_wait(
            [this, conn, payload, timer](const asio::error_code&) { sendPayload(conn, payload); });
    }

    // The payload of an answer of `type` to `msgId`, in storage the next answer reuses.
    const std::string& answerTo(IMMsgType type, const std::string& msgId) {
        reply.set_msgtype(type);
        reply.set_msgid(msgId);
        replyBytes.clear();
        reply.AppendToString(&replyBytes);
        return replyBytes;
    }

    void answerByQos(const std::shared_ptr<Conn>& conn, const IMMessage& message) {
        if (message.qos() == 1) answerWith(conn, message.msgtype(), answerTo(IMMsgTypeAck, message.msgid()));
        if (message.qos() == 2) answerWith(conn, message.msgtype(), answerTo(IMMsgTypeRec, message.msgid()));
    }

    std::optional<DropPoint> trigger(const Conn& conn, int type) {
        std::lock_guard lock(mutex);
        for (auto it = triggers.begin(); it != triggers.end(); ++it) {
            if (it->msgType != type || (!it->userId.empty() && it->userId != conn.userId)) continue;
            DropPoint point = it->point;
            triggers.erase(it);
            return point;
        }
        return std::nullopt;
    }

    bool credentialMatches(const IMMessage& message) {
        std::lock_guard lock(mutex);
        return !credential.empty() && message.cookie() == credential;
    }

    void refuseConnect(const std::shared_ptr<Conn>& conn, const IMMessage& message) {
        IMMessage error;
        error.set_msgtype(IMMsgTypeError);
        error.set_msgid(message.msgid());
        error.set_errorcode(-1);
        answerWith(conn, IMMsgTypeConnect, error.SerializeAsString());
    }

    // Until a connect with the credential, every frame must be a connect: anything else closes the
    // connection unkept. A refused connect is answered and leaves it unlinked (the client closes it on
    // the answer; the connect time-out closes it otherwise).
    bool link(const std::shared_ptr<Conn>& conn, const IMMessage* message) {
        if (!message || message->msgtype() != IMMsgTypeConnect) {
            close(conn);
            return false;
        }
        if (!credentialMatches(*message)) {
            refuseConnect(conn, *message);
            return false;
        }
        conn->connected = true;
        conn->userId = message->sender();
        if (options.keepLog) {
            std::lock_guard lock(mutex);
            logs[conn->id] = Log{Connection{conn->id, conn->userId, true, {}}, {}, 0};
        }
        return true;
    }

    void handle(const std::shared_ptr<Conn>& conn, std::string_view payload) {
        IMMessage& message = incoming;
        const bool parsed = parseWhole(message, payload);
        if (!conn->connected && !link(conn, parsed ? &message : nullptr)) return;
        log(*conn, payload, true, parsed ? &message : nullptr);
        if (!parsed) return close(conn);
        const int type = message.msgtype();
        auto drop = trigger(*conn, type);
        if (drop == DropPoint::BeforeAnswer) return close(conn);
        respond(conn, message);
        if (drop == DropPoint::AfterAnswer) conn->closeWhenSent = true;
    }

    void respond(const std::shared_ptr<Conn>& conn, const IMMessage& message) {
        const int type = message.msgtype();
        if (type == IMMsgTypeConnect) {
            // A connect again on a linked connection is checked again and may change its user.
            if (!credentialMatches(message)) return refuseConnect(conn, message);
            conn->userId = message.sender();
            {
                std::lock_guard lock(mutex);
                if (auto entry = logs.find(conn->id); entry != logs.end())
                    entry->second.connection.userId = conn->userId;
            }
            return answerByQos(conn, message);
        }
        switch (type) {
            case IMMsgTypeDisconnect:
                return answerByQos(conn, message);
            case IMMsgTypeChat:
            case IMMsgTypeGroupChat:
            case IMMsgTypePublish:
            case IMMsgTypeNotice:
                if (!message.msgid().empty()) store(*conn, message);
                return answerByQos(conn, message);
            case IMMsgTypeRel:
                return answerWith(conn, type, answerTo(IMMsgTypeComp, message.msgid()));
            case IMMsgTypePing:
                return answerWith(conn, type, answerTo(IMMsgTypePong, message.msgid()));
            default:
                return;
        }
    }

    void store(const Conn& conn, const IMMessage& message) {
        static const char* const words[] = {"", "", "CHAT", "GROUPCHAT", "PUBLISH", "NOTICE"};
        DemoMessageBox::Message m;
        m.msgId = message.msgid();
        m.sender = conn.userId;
        m.senderName = message.sendername();
        m.content = message.msgcontent();
        m.msgType = words[message.msgtype()];
        m.noticeType = message.noticetype();
        m.boxType = message.boxtype();
        m.extend = message.extend();
        m.groupId = message.groupid();
        std::vector<std::string> owners(message.receivers().begin(), message.receivers().end());
        if (owners.empty()) owners.push_back(message.groupid());
        for (const auto& owner : owners) {
            m.owner = owner;
            DemoMessageBox::add(database, m);
        }
    }

    // Runs `body` on the I/O thread and waits for it; answers the empty value when the server is not
    // running.
    template <class F>
    auto onIo(F body) -> decltype(body()) {
        std::lock_guard calls(ioCalls);
        if (!running) return {};
        std::packaged_task<decltype(body())()> task(std::move(body));
        auto result = task.get_future();
        asio::post(io, [&task] { task(); });
        return result.get();
    }

    std::vector<std::shared_ptr<Conn>> liveOf(const std::string& userId) {
        std::vector<std::shared_ptr<Conn>> found;
        for (auto& [id, conn] : conns)
            if (conn->open && conn->connected && conn->userId == userId) found.push_back(conn);
        return found;
    }
};

std::string DemoMessageServer::frameOf(std::string_view payload) {
    std::string frame;
    appendFrame(frame, payload);
    return frame;
}

DemoMessageServer::DemoMessageServer(DemoDatabase& database, Options options)
    : impl_(std::make_shared<Impl>(database, std::move(options))) {}

DemoMessageServer::~DemoMessageServer() {
    stop();
}

bool DemoMessageServer::start() {
    if (impl_->options.tls && !impl_->useTLS()) return false;
    asio::error_code ec;
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                     static_cast<unsigned short>(impl_->options.port));
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return false;
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->accept();
    impl_->sweepEverySecond();
    std::lock_guard calls(impl_->ioCalls);
    impl_->running = true;
    impl_->thread = std::thread([impl = impl_] { impl->io.run(); });
    return true;
}

void DemoMessageServer::stop() {
    std::lock_guard calls(impl_->ioCalls);
    if (!impl_->thread.joinable()) return;
    impl_->running = false;
    // Handlers hold connections, not the server: the ones the stopped loop never runs are destroyed
    // with it, and with them what they hold.
    asio::post(impl_->io, [impl = impl_.get()] {
        asio::error_code ignored;
        impl->acceptor.close(ignored);
        impl->sweepTimer.cancel();
        impl->acceptTimer.cancel();
        std::vector<std::shared_ptr<Impl::Conn>> all;
        for (auto& [id, conn] : impl->conns) all.push_back(conn);
        for (auto& conn : all) impl->close(conn);
        impl->io.stop();
    });
    impl_->thread.join();
}

int DemoMessageServer::port() const {
    return impl_->port;
}

const DemoMessageServer::Limits& DemoMessageServer::limits() const {
    return impl_->options.limits;
}

std::size_t DemoMessageServer::openConnections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->conns.size();
}

void DemoMessageServer::sweep() {
    auto impl = impl_;
    impl->onIo([impl] {
        impl->sweep();
        return 0;
    });
}

void DemoMessageServer::setCredential(std::string credential) {
    std::lock_guard lock(impl_->mutex);
    impl_->credential = std::move(credential);
}

std::vector<DemoMessageServer::Connection> DemoMessageServer::connections() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Connection> all;
    for (const auto& [id, log] : impl_->logs) {
        all.push_back(log.connection);
        all.back().frames.assign(log.frames.begin(), log.frames.end());
    }
    return all;
}

void DemoMessageServer::clearLog() {
    std::lock_guard lock(impl_->mutex);
    for (int id : impl_->closedLogs) impl_->logs.erase(id);
    impl_->closedLogs.clear();
    for (auto& [id, log] : impl_->logs) {
        log.frames.clear();
        log.bytes = 0;
    }
    impl_->loggedBytes = 0;
}

void DemoMessageServer::closeAt(int msgType, DropPoint point, const std::string& userId) {
    std::lock_guard lock(impl_->mutex);
    impl_->triggers.push_back({msgType, point, userId});
}

void DemoMessageServer::holdAnswers(int msgType) {
    std::lock_guard lock(impl_->mutex);
    impl_->heldTypes.insert(msgType);
}

void DemoMessageServer::releaseAnswers(int msgType) {
    auto impl = impl_;
    impl->onIo([impl, msgType] {
        std::vector<Impl::Held> waiting;
        {
            std::lock_guard lock(impl->mutex);
            impl->heldTypes.erase(msgType);
            waiting.swap(impl->held[msgType]);
        }
        for (auto& answer : waiting) {
            std::shared_ptr<Impl::Conn> conn;
            {
                std::lock_guard lock(impl->mutex);
                auto found = impl->conns.find(answer.connId);
                if (found != impl->conns.end()) conn = found->second;
            }
            if (conn) impl->sendPayload(conn, answer.payload);
        }
        return 0;
    });
}

void DemoMessageServer::setAnswerDelay(double seconds) {
    std::lock_guard lock(impl_->mutex);
    impl_->delay = seconds;
}

bool DemoMessageServer::kickOff(const std::string& userId) {
    auto impl = impl_;
    return impl->onIo([impl, userId] {
        auto live = impl->liveOf(userId);
        for (auto& conn : live) impl->sendPayload(conn, answer(IMMsgTypeLogout, ""));
        return !live.empty();
    });
}

std::string DemoMessageServer::pushNotice(const std::string& userId, const std::string& content,
                                          const std::string& msgId) {
    DemoMessageBox::Message m;
    m.owner = userId;
    m.msgId = !msgId.empty()
                  ? msgId
                  : "notice-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    m.sender = "system";
    m.msgType = "NOTICE";
    m.boxType = "NOTICE";
    m.content = content;
    if (msgId.empty())
        DemoMessageBox::add(impl_->database, m);
    else
        DemoMessageBox::replace(impl_->database, m);
    auto impl = impl_;
    impl->onIo([impl, userId] {
        for (auto& conn : impl->liveOf(userId)) impl->sendPayload(conn, answer(IMMsgTypeActive, ""));
        return 0;
    });
    return m.msgId;
}

bool DemoMessageServer::sendFrame(const std::string& userId, const std::string& payload) {
    auto impl = impl_;
    return impl->onIo([impl, userId, payload] {
        auto live = impl->liveOf(userId);
        for (auto& conn : live) impl->sendPayload(conn, payload);
        return !live.empty();
    });
}

bool DemoMessageServer::sendRaw(const std::string& userId, const std::string& bytes) {
    auto impl = impl_;
    return impl->onIo([impl, userId, bytes] {
        auto live = impl->liveOf(userId);
        for (auto& conn : live) impl->write(conn, bytes);
        return !live.empty();
    });
}

void DemoMessageServer::closeConnections(const std::string& userId) {
    auto impl = impl_;
    impl->onIo([impl, userId] {
        for (auto& conn : impl->liveOf(userId)) impl->close(conn);
        return 0;
    });
}
