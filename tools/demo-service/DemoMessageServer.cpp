#include "DemoMessageServer.h"

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "DemoDatabase.h"
#include "DemoMessageBox.h"
#include "ImPbmsg.pb.h"

namespace {

constexpr std::size_t maxFrame = 4u << 20;

std::string frameOf(const std::string& payload) {
    std::string frame;
    auto length = static_cast<std::uint32_t>(payload.size());
    while (length > 0x7F) {
        frame.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    frame.push_back(static_cast<char>(length));
    return frame + payload;
}

// The next payload of `buffer` from `offset`: 1 taken, 0 more needed, -1 broken.
int takeFrame(const std::string& buffer, std::size_t& offset, std::string& payload) {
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
    payload = buffer.substr(offset + i + 1, length);
    offset += i + 1 + length;
    return 1;
}

// A frame for the log; `parsed` is the payload's message when the caller has parsed it already (null:
// parsed here; a payload that does not parse is logged with type -1).
DemoMessageServer::Frame describe(const std::string& payload, bool fromClient,
                                  const IMMessage* parsed = nullptr) {
    DemoMessageServer::Frame frame;
    frame.fromClient = fromClient;
    frame.payload = payload;
    IMMessage message;
    if (!parsed && message.ParseFromString(payload)) parsed = &message;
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

struct DemoMessageServer::Impl : std::enable_shared_from_this<DemoMessageServer::Impl> {
    struct Conn {
        explicit Conn(asio::io_context& io) : socket(io) {}
        int id = 0;
        asio::ip::tcp::socket socket;
        std::shared_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> tls;  // in TLS mode
        std::string userId;                                              // io thread
        bool connected = false;
        bool open = true;
        std::string buffer;
        std::size_t offset = 0;
        std::array<char, 16384> chunk{};
        std::deque<std::string> writes;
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
    std::unique_ptr<asio::ssl::context> tlsContext;
    std::thread thread;
    int port = 0;
    int nextId = 1;

    mutable std::mutex mutex;  // guards what other threads read and set below
    std::string credential;
    std::map<int, std::shared_ptr<Conn>> conns;  // io thread adds and removes; read under the lock
    // Each connection's log; its frames in a deque, so that a long run's log grows without being
    // copied over at every reallocation.
    struct Log {
        Connection connection;
        std::deque<Frame> frames;
    };
    std::map<int, Log> logs;
    std::vector<CloseTrigger> triggers;
    std::set<int> heldTypes;
    std::map<int, std::vector<Held>> held;
    double delay = 0;

    Impl(DemoDatabase& db, Options o) : database(db), options(std::move(o)), credential(options.credential) {}

    void log(const Conn& conn, const std::string& payload, bool fromClient,
             const IMMessage* parsed = nullptr) {
        Frame frame = describe(payload, fromClient, parsed);
        std::lock_guard lock(mutex);
        auto& entry = logs[conn.id];
        entry.connection.id = conn.id;
        entry.connection.userId = conn.userId;
        entry.connection.open = conn.open;
        entry.frames.push_back(std::move(frame));
    }

    void accept() {
        auto conn = std::make_shared<Conn>(io);
        acceptor.async_accept(conn->socket, [self = shared_from_this(), conn](const asio::error_code& ec) {
            if (ec) return;
            // Answers are small frames written one after another: without this, Nagle holds each one
            // back until the client's delayed ACK of the one before (about 40 ms on loopback).
            asio::error_code ignored;
            conn->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            conn->id = self->nextId++;
            {
                std::lock_guard lock(self->mutex);
                self->conns[conn->id] = conn;
                self->logs[conn->id] = Log{Connection{conn->id, "", true, {}}, {}};
            }
            self->accept();
            if (!self->tlsContext) return self->read(conn);
            conn->tls =
                std::make_shared<asio::ssl::stream<asio::ip::tcp::socket&>>(conn->socket, *self->tlsContext);
            conn->tls->async_handshake(asio::ssl::stream_base::server,
                                       [self, conn](const asio::error_code& e) {
                                           if (e) return self->close(conn);
                                           self->read(conn);
                                       });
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

    void read(const std::shared_ptr<Conn>& conn) {
        readSome(conn, [self = shared_from_this(), conn](const asio::error_code& ec, std::size_t n) {
            if (ec) return self->close(conn);
            conn->buffer.append(conn->chunk.data(), n);
            // The frames of one read are stored in one transaction (one commit, not one per message),
            // and their answers go out after it, so nothing is acknowledged before it is kept.
            bool broken = false;
            conn->batching = true;
            self->database.transaction([&] {
                std::string payload;
                while (conn->open && !conn->closeWhenSent) {
                    int taken = takeFrame(conn->buffer, conn->offset, payload);
                    if (taken == 0) break;
                    if (taken < 0) {
                        broken = true;
                        break;
                    }
                    self->handle(conn, payload);
                }
            });
            conn->batching = false;
            if (broken) return self->close(conn);
            if (!conn->open) return;
            if (!conn->writing) self->flush(conn);
            if (conn->closeWhenSent) return;
            conn->buffer.erase(0, conn->offset);
            conn->offset = 0;
            self->read(conn);
        });
    }

    void close(const std::shared_ptr<Conn>& conn) {
        if (!conn->open) return;
        conn->open = false;
        asio::error_code ignored;
        conn->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        conn->socket.close(ignored);
        std::lock_guard lock(mutex);
        conns.erase(conn->id);
        logs[conn->id].connection.open = false;
    }

    void write(const std::shared_ptr<Conn>& conn, const std::string& bytes) {
        if (!conn->open) return;
        conn->writes.push_back(bytes);
        if (!conn->writing && !conn->batching) flush(conn);
    }

    void flush(const std::shared_ptr<Conn>& conn) {
        if (conn->writes.empty() || !conn->open) {
            conn->writing = false;
            if (conn->closeWhenSent) close(conn);
            return;
        }
        conn->writing = true;
        conn->sending.clear();
        for (const auto& bytes : conn->writes) conn->sending += bytes;
        conn->writes.clear();
        auto done = [self = shared_from_this(), conn](const asio::error_code& ec, std::size_t) {
            if (ec) return self->close(conn);
            self->flush(conn);
        };
        if (conn->tls)
            asio::async_write(*conn->tls, asio::buffer(conn->sending), std::move(done));
        else
            asio::async_write(conn->socket, asio::buffer(conn->sending), std::move(done));
    }

    void sendPayload(const std::shared_ptr<Conn>& conn, const std::string& payload) {
        log(*conn, payload, false);
        write(conn, frameOf(payload));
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
        timer->async_wait([self = shared_from_this(), conn, payload, timer](const asio::error_code&) {
            self->sendPayload(conn, payload);
        });
    }

    void answerByQos(const std::shared_ptr<Conn>& conn, const IMMessage& message) {
        if (message.qos() == 1) answerWith(conn, message.msgtype(), answer(IMMsgTypeAck, message.msgid()));
        if (message.qos() == 2) answerWith(conn, message.msgtype(), answer(IMMsgTypeRec, message.msgid()));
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

    void handle(const std::shared_ptr<Conn>& conn, const std::string& payload) {
        IMMessage message;
        const bool parsed = message.ParseFromString(payload);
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
            std::string expected;
            {
                std::lock_guard lock(mutex);
                expected = credential;
            }
            if (expected.empty() || message.cookie() != expected) {
                IMMessage error;
                error.set_msgtype(IMMsgTypeError);
                error.set_msgid(message.msgid());
                error.set_errorcode(-1);
                return answerWith(conn, type, error.SerializeAsString());
            }
            conn->userId = message.sender();
            conn->connected = true;
            {
                std::lock_guard lock(mutex);
                logs[conn->id].connection.userId = conn->userId;
            }
            return answerByQos(conn, message);
        }
        if (!conn->connected) return;  // nothing but a connect before the connect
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
                return answerWith(conn, type, answer(IMMsgTypeComp, message.msgid()));
            case IMMsgTypePing:
                return answerWith(conn, type, answer(IMMsgTypePong, message.msgid()));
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

    // Runs `body` on the I/O thread and waits for it.
    template <class F>
    auto onIo(F body) -> decltype(body()) {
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
    impl_->thread = std::thread([impl = impl_] { impl->io.run(); });
    return true;
}

void DemoMessageServer::stop() {
    if (!impl_->thread.joinable()) return;
    asio::post(impl_->io, [impl = impl_] {
        asio::error_code ignored;
        impl->acceptor.close(ignored);
        std::vector<std::shared_ptr<Impl::Conn>> all;
        {
            std::lock_guard lock(impl->mutex);
            for (auto& [id, conn] : impl->conns) all.push_back(conn);
        }
        for (auto& conn : all) impl->close(conn);
        impl->io.stop();
    });
    impl_->thread.join();
}

int DemoMessageServer::port() const {
    return impl_->port;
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
    for (auto it = impl_->logs.begin(); it != impl_->logs.end();) {
        if (it->second.connection.open) {
            it->second.frames.clear();
            ++it;
        } else {
            it = impl_->logs.erase(it);
        }
    }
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
