#include "GCDAsyncSocket.h"

// Before OpenSSL's and asio's TLS headers: their OpenSSL calls go to our names (see there).
// clang-format off
#include "OpenSSLCalls.h"
// clang-format on

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <cerrno>
#include <deque>
#include <mutex>
#include <thread>

#include "Dispatch.h"
#include "DispatchHandOff.h"
#include "TLSLibrary.h"

const std::string GCDAsyncSocketErrorDomain = "GCDAsyncSocketErrorDomain";

void GCDAsyncSocketDelegate::socket(GCDAsyncSocket&, const std::string&, std::uint16_t) {}
void GCDAsyncSocketDelegate::socket(GCDAsyncSocket&, const Bytes&, long) {}
void GCDAsyncSocketDelegate::socket(GCDAsyncSocket&, long) {}
void GCDAsyncSocketDelegate::socketDidDisconnect(GCDAsyncSocket&, const NSError*) {}
void GCDAsyncSocketDelegate::socketDidSecure(GCDAsyncSocket&) {}

namespace {

// One I/O thread for every socket of the process; made once, never destroyed.
asio::io_context& ioContext() {
    static asio::io_context* io = [] {
        auto* context = new asio::io_context();
        // Held in a static so the leak checker sees it as reachable, not lost.
        static auto* guard =
            new asio::executor_work_guard<asio::io_context::executor_type>(context->get_executor());
        (void)guard;
        std::thread([context] { context->run(); }).detach();
        return context;
    }();
    return *io;
}

NSError socketError(long code, const std::string& description) {
    return makeNetError(GCDAsyncSocketErrorDomain, code, description);
}

NSError posixError(const asio::error_code& ec) {
    return makeNetError(NSPOSIXErrorDomain, ec.value(), ec.message());
}

bool isIPLiteral(const std::string& host) {
    unsigned char address[16];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// Why a handshake failed: the certificate check's verdict when it refused, else the TLS layer's error.
std::string handshakeFailure(SSL* ssl, const asio::error_code& ec) {
    const long verdict = SSL_get_verify_result(ssl);
    if (verdict != X509_V_OK) return X509_verify_cert_error_string(verdict);
    return ec.message();
}

std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

struct GCDAsyncSocket::Impl : std::enable_shared_from_this<GCDAsyncSocket::Impl> {
    enum class State { Idle, Connecting, Connected, Closed };
    struct Read {
        std::size_t length;  // 0: whatever arrives
        double timeout;
        long tag;
    };
    struct Write {
        Bytes data;
        double timeout;
        long tag;
    };

    asio::io_context& io = ioContext();
    asio::ip::tcp::socket socket{io};
    asio::ip::tcp::resolver resolver{io};
    asio::steady_timer connectTimer{io}, readTimer{io}, writeTimer{io};
    std::weak_ptr<GCDAsyncSocket> owner;
    std::shared_ptr<DispatchQueue> queue;

    mutable std::mutex mutex;  // guards what public calls read: state, host, port, delegate
    std::weak_ptr<GCDAsyncSocketDelegate> delegate;
    State state = State::Idle;
    std::string host;
    std::uint16_t port = 0;
    std::uint64_t generation = 0;  // one per connection; handlers of an older one do nothing
    std::optional<GCDAsyncSocketTLSSettings> nextTLS;     // asked for by startTLS, for the next connect
    std::optional<GCDAsyncSocketTLSSettings> attemptTLS;  // what the current attempt was asked for
    bool secure = false;

    // Reads and writes asked for, on their way to the I/O thread. One posted block hands over all that
    // came in meanwhile: a burst of small writes wakes the I/O thread once, not once per write.
    struct Request {
        std::uint64_t generation;
        bool isWrite;
        Read read;
        Write write;
    };
    std::mutex requestMutex;
    std::vector<Request> requests;
    bool handOverPosted = false;
    // A read is in flight with nothing buffered: a read asked for without a timeout waits for its
    // completion, which takes the requests over first, instead of waking the I/O thread on its own.
    bool readParked = false;
    // A plain connection's descriptor while it is up (-1 otherwise), and its writes not yet done (asked
    // for and queued, or on the I/O thread). While none are, a write goes straight into the socket from
    // the calling thread, without blocking, instead of waking the I/O thread for it; what the socket does
    // not take at once follows the usual way, behind it. A close lets go of the descriptor under this
    // lock, so no write reaches a descriptor closed (or its number reused) meanwhile.
    int directFd = -1;
    std::uint64_t directGeneration = 0;
    std::size_t writesPending = 0;

    // I/O thread only.
    std::deque<Read> reads;
    std::deque<Write> writes;
    Bytes buffer;
    bool reading = false, writing = false, readTimerArmed = false;
    // The peer has closed while bytes it sent were still buffered: the connection stays until reads
    // asked for have taken them, then closes.
    bool peerClosed = false;
    std::array<std::uint8_t, 65536> chunk{};
    // The connection's TLS layer over `socket` (none: plain). Handlers hold it while they are pending.
    using TLSStream = asio::ssl::stream<asio::ip::tcp::socket&>;
    std::optional<GCDAsyncSocketTLSSettings> tlsSettings;
    std::shared_ptr<TLSStream> tls;
    bool handshaking = false;

    // Reads and writes wait while a TLS handshake is wanted and not yet done.
    bool transferReady() const { return !tlsSettings || (tls && !handshaking); }

    template <class Handler>
    void readSome(Handler&& handler) {
        if (tls)
            tls->async_read_some(asio::buffer(chunk),
                                 [stream = tls, handler = std::forward<Handler>(handler)](
                                     const asio::error_code& ec, std::size_t n) { handler(ec, n); });
        else
            socket.async_read_some(asio::buffer(chunk), std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler>
    void writeAll(const Buffers& data, Handler&& handler) {
        if (tls)
            asio::async_write(*tls, data,
                              [stream = tls, handler = std::forward<Handler>(handler)](
                                  const asio::error_code& ec, std::size_t n) { handler(ec, n); });
        else
            asio::async_write(socket, data, std::forward<Handler>(handler));
    }

    // `here`: an idle serial delegate queue runs the call on this thread (see DispatchHandOff.h), and
    // what the call queues behind it, up to a few blocks.
    template <class F>
    void report(F&& call, bool here = false) {
        std::shared_ptr<GCDAsyncSocketDelegate> target;
        {
            std::lock_guard lock(mutex);
            target = delegate.lock();
        }
        auto sock = owner.lock();
        if (!target || !sock) return;
        Block block = [target, sock, call = std::forward<F>(call)] { call(*target, *sock); };
        if (here) return dispatchAsyncOrRunHere(*queue, std::move(block), readHandOffBudget);
        queue->async(std::move(block));
    }
    static constexpr int readHandOffBudget = 8;

    bool wantsWriteCompletions() {
        std::lock_guard lock(mutex);
        auto target = delegate.lock();
        return target && target->wantsWriteCompletions();
    }

    bool current(std::uint64_t g) {
        std::lock_guard lock(mutex);
        return g == generation && (state == State::Connecting || state == State::Connected);
    }

    void close(std::uint64_t g, std::optional<NSError> error) {
        {
            std::lock_guard lock(mutex);
            if (g != generation || (state != State::Connecting && state != State::Connected)) return;
            state = State::Closed;
            secure = false;
        }
        {
            std::lock_guard lock(requestMutex);
            directFd = -1;
        }
        asio::error_code ignored;
        resolver.cancel();
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        connectTimer.cancel();
        readTimer.cancel();
        writeTimer.cancel();
        reads.clear();
        writes.clear();
        buffer.clear();
        reading = writing = readTimerArmed = peerClosed = false;
        tls.reset();
        handshaking = false;
        report([error](GCDAsyncSocketDelegate& d, GCDAsyncSocket& s) {
            d.socketDidDisconnect(s, error ? &*error : nullptr);
        });
    }

    void connect(std::uint64_t g, double timeout) {
        auto self = shared_from_this();
        std::string h;
        std::uint16_t p;
        {
            std::lock_guard lock(mutex);
            h = host;
            p = port;
            tlsSettings = attemptTLS;
        }
        asio::error_code ignored;
        socket.close(ignored);
        socket = asio::ip::tcp::socket(io);
        tls.reset();
        handshaking = false;
        peerClosed = false;
        if (timeout > 0) {
            connectTimer.expires_after(seconds(timeout));
            connectTimer.async_wait([self, g](const asio::error_code& ec) {
                if (ec) return;
                bool connecting;
                {
                    std::lock_guard lock(self->mutex);
                    connecting = g == self->generation && self->state == State::Connecting;
                }
                // The TLS handshake counts as part of connecting.
                if (connecting || (self->handshaking && self->current(g)))
                    self->close(g, socketError(GCDAsyncSocketConnectTimeoutError,
                                               "Attempt to connect to host timed out"));
            });
        }
        resolver.async_resolve(
            h, std::to_string(p),
            [self, g, h, p](const asio::error_code& ec, asio::ip::tcp::resolver::results_type results) {
                if (!self->current(g)) return;
                if (ec) return self->close(g, posixError(ec));
                asio::async_connect(
                    self->socket, results,
                    [self, g, h, p](const asio::error_code& ec2, const asio::ip::tcp::endpoint&) {
                        if (!self->current(g)) return;
                        if (ec2) return self->close(g, posixError(ec2));
                        {
                            std::lock_guard lock(self->mutex);
                            self->state = State::Connected;
                        }
                        asio::error_code ignore;
                        self->socket.set_option(asio::ip::tcp::no_delay(true), ignore);
                        self->report(
                            [h, p](GCDAsyncSocketDelegate& d, GCDAsyncSocket& s) { d.socket(s, h, p); });
                        if (self->tlsSettings) return self->beginHandshake(g, h);
                        self->connectTimer.cancel();
                        self->allowDirectWrites(g);
                        self->pumpReads(g);
                        self->pumpWrites(g);
                    });
            });
    }

    // The client side of TLS on the connected socket; the connect timer keeps running until it ends.
    void beginHandshake(std::uint64_t g, const std::string& host) {
        const GCDAsyncSocketTLSSettings& settings = *tlsSettings;
        auto refuse = [&](const std::string& why) {
            close(g, socketError(GCDAsyncSocketTLSError, "TLS: " + why));
        };
        std::string missing;
        if (!TLSLibrary::available(&missing)) return refuse(missing);
        auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
        SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
        asio::error_code ec;
        if (settings.certificateAuthorityFile.empty())
            context->set_default_verify_paths(ec);
        else
            context->load_verify_file(settings.certificateAuthorityFile, ec);
        if (ec) return refuse("cannot read the trusted certificates (" + ec.message() + ")");
        context->set_verify_mode(asio::ssl::verify_peer);

        auto stream = std::make_shared<TLSStream>(socket, *context);
        SSL* ssl = stream->native_handle();
        const std::string name = settings.peerName.empty() ? host : settings.peerName;
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        const bool byAddress = isIPLiteral(name);
        const int named = byAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str())
                                    : X509_VERIFY_PARAM_set1_host(param, name.c_str(), 0);
        if (!named || name.empty()) return refuse("no usable peer name to check");
        if (!byAddress) SSL_set_tlsext_host_name(ssl, name.c_str());

        tls = stream;
        handshaking = true;
        auto self = shared_from_this();
        stream->async_handshake(asio::ssl::stream_base::client, [self, g, stream,
                                                                 context](const asio::error_code& e) {
            if (!self->current(g)) return;
            self->handshaking = false;
            if (e)
                return self->close(
                    g, socketError(GCDAsyncSocketTLSError,
                                   "TLS handshake failed: " + handshakeFailure(stream->native_handle(), e)));
            self->connectTimer.cancel();
            {
                std::lock_guard lock(self->mutex);
                self->secure = true;
            }
            self->report([](GCDAsyncSocketDelegate& d, GCDAsyncSocket& s) { d.socketDidSecure(s); });
            self->pumpReads(g);
            self->pumpWrites(g);
        });
    }

    bool connected(std::uint64_t g) {
        std::lock_guard lock(mutex);
        return g == generation && state == State::Connected;
    }

    void pumpReads(std::uint64_t g) {
        if (!transferReady()) return;
        std::vector<std::pair<Bytes, long>> served;
        while (connected(g) && !reads.empty()) {
            Read& front = reads.front();
            bool ready = front.length == 0 ? !buffer.empty() : buffer.size() >= front.length;
            if (!ready) break;
            std::size_t n = front.length == 0 ? buffer.size() : front.length;
            Bytes data;
            if (n == buffer.size()) {
                data.swap(buffer);
            } else {
                data.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
                buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
            }
            served.emplace_back(std::move(data), front.tag);
            reads.pop_front();
            readTimer.cancel();
            readTimerArmed = false;
        }
        if (connected(g) && !peerClosed) listen(g);
        // Reported once the socket listens again, so that the next read the delegate asks for waits for
        // that read's completion instead of posting a hand-over. The delegate queue usually waits for
        // just this: it runs here, on the I/O thread, without a hop to the pool.
        for (auto& [data, tag] : served)
            report([data = std::move(data), tag = tag](GCDAsyncSocketDelegate& d,
                                                       GCDAsyncSocket& s) { d.socket(s, data, tag); },
                   true);
        // After the peer's close, the connection ends once nothing is left to read or the read asked
        // for wants more than is left; bytes still buffered wait for the next read.
        if (peerClosed && (buffer.empty() || !reads.empty())) closeByPeer(g);
    }

    void closeByPeer(std::uint64_t g) {
        close(g, socketError(GCDAsyncSocketClosedError, "Socket closed by remote peer"));
    }

    // Arms the read timer for the first read asked for, and keeps a read from the socket in flight.
    void listen(std::uint64_t g) {
        if (!reads.empty() && !readTimerArmed && reads.front().timeout > 0) {
            readTimerArmed = true;
            auto self = shared_from_this();
            readTimer.expires_after(seconds(reads.front().timeout));
            readTimer.async_wait([self, g](const asio::error_code& ec) {
                if (ec || !self->readTimerArmed) return;
                self->close(g, socketError(GCDAsyncSocketReadTimeoutError, "Read operation timed out"));
            });
        }
        // Always listening, also with no read asked for, so that a close by the peer is seen at once.
        if (reading) return;
        reading = true;
        {
            std::lock_guard lock(requestMutex);
            readParked = buffer.empty();
        }
        auto self = shared_from_this();
        readSome([self, g](const asio::error_code& ec, std::size_t n) {
            self->reading = false;
            const auto taken = self->takeRequests();
            if (!self->current(g)) return;
            if (ec == asio::error::eof || ec == asio::ssl::error::stream_truncated) {
                // What the peer sent before closing still goes to the reads asked for, also those on
                // their way here.
                if (self->buffer.empty()) return self->closeByPeer(g);
                self->peerClosed = true;
                self->pumpReads(g);
                if (taken.writes) self->pumpWrites(g);
                return;
            }
            if (ec) return self->close(g, posixError(ec));
            self->buffer.insert(self->buffer.end(), self->chunk.begin(),
                                self->chunk.begin() + static_cast<std::ptrdiff_t>(n));
            self->pumpReads(g);
            if (taken.writes) self->pumpWrites(g);
        });
    }

    void pumpWrites(std::uint64_t g) {
        if (writing || !connected(g) || writes.empty() || !transferReady()) return;
        writing = true;
        auto self = shared_from_this();
        // Everything queued goes out in one write: small frames asked for one after another share
        // segments instead of each taking a round of the peer's reading. The shortest timeout among
        // them bounds the whole. (Elements of a deque stay in place while others are appended.)
        const std::size_t count = writes.size();
        std::vector<asio::const_buffer> buffers;
        buffers.reserve(count);
        double timeout = 0;
        for (const Write& write : writes) {
            buffers.push_back(asio::buffer(write.data));
            if (write.timeout > 0 && (timeout <= 0 || write.timeout < timeout)) timeout = write.timeout;
        }
        if (timeout > 0) {
            writeTimer.expires_after(seconds(timeout));
            writeTimer.async_wait([self, g](const asio::error_code& ec) {
                if (ec || !self->writing) return;
                self->close(g, socketError(GCDAsyncSocketWriteTimeoutError, "Write operation timed out"));
            });
        }
        writeAll(buffers, [self, g, count](const asio::error_code& ec, std::size_t) {
            self->writing = false;
            self->writeTimer.cancel();
            if (!self->current(g)) return;
            if (ec) return self->close(g, posixError(ec));
            std::vector<long> tags;
            tags.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                tags.push_back(self->writes.front().tag);
                self->writes.pop_front();
            }
            if (self->wantsWriteCompletions())
                self->report([tags = std::move(tags)](GCDAsyncSocketDelegate& d, GCDAsyncSocket& s) {
                    for (long tag : tags) d.socket(s, tag);
                });
            // Only now may a write go straight to the socket: its completion is reported after these.
            self->writesDone(g, count);
            self->pumpWrites(g);
        });
    }

    std::uint64_t currentGeneration() {
        std::lock_guard lock(mutex);
        return generation;
    }

    // A plain connection is up (I/O thread): writes may go straight to it once those already asked for
    // are done.
    void allowDirectWrites(std::uint64_t g) {
        std::lock_guard lock(requestMutex);
        directFd = socket.native_handle();
        directGeneration = g;
        writesPending = writes.size();
        for (const Request& r : requests)
            if (r.isWrite && r.generation == g) ++writesPending;
    }

    void writesDone(std::uint64_t g, std::size_t count) {
        std::lock_guard lock(requestMutex);
        if (g == directGeneration) writesPending -= std::min(writesPending, count);
    }

    // Puts the bytes into the socket without waiting (under requestMutex, with a descriptor); true when
    // it took them all, else what it took is gone from `data`.
    bool writeDirectly(Bytes& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n =
                ::send(directFd, data.data() + sent, data.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;  // full, or failing: the I/O thread's write meets the same and reports it
            }
        }
        if (sent == data.size()) return true;
        data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(sent));
        return false;
    }

    // Queues a read or write for the I/O thread; posts the hand-over unless one is already on its way.
    // A write with nothing ahead of it on a plain connection goes straight into the socket instead.
    // A close posted after this call still runs after the hand-over that carries it.
    void request(Request request) {
        bool post = false, written = false;
        {
            std::lock_guard lock(requestMutex);
            if (request.isWrite && directFd >= 0 && request.generation == directGeneration) {
                written = writesPending == 0 && writeDirectly(request.write.data);
                if (!written) ++writesPending;
            }
            if (!written) {
                const bool waitsForData = !request.isWrite && request.read.timeout <= 0;
                requests.push_back(std::move(request));
                post = !handOverPosted && !(waitsForData && readParked);
                if (post) handOverPosted = true;
            }
        }
        if (written) {
            if (wantsWriteCompletions())
                report([tag = request.write.tag](GCDAsyncSocketDelegate& d, GCDAsyncSocket& s) {
                    d.socket(s, tag);
                });
            return;
        }
        if (post) asio::post(io, [self = shared_from_this()] { self->handOver(); });
    }

    // Moves the requests of the current connection into its reads and writes (I/O thread); answers
    // the connection that got reads and the one that got writes.
    struct Taken {
        std::optional<std::uint64_t> reads, writes;
    };
    Taken takeRequests() {
        std::vector<Request> all;
        {
            std::lock_guard lock(requestMutex);
            all.swap(requests);
            handOverPosted = false;
            readParked = false;
        }
        Taken taken;
        for (Request& r : all) {
            if (!current(r.generation)) continue;
            if (r.isWrite) {
                writes.push_back(std::move(r.write));
                taken.writes = r.generation;
            } else {
                reads.push_back(r.read);
                taken.reads = r.generation;
            }
        }
        return taken;
    }

    void handOver() {
        // Pumped once per connection and direction, after all of them are queued.
        const Taken taken = takeRequests();
        if (taken.reads) pumpReads(*taken.reads);
        if (taken.writes) pumpWrites(*taken.writes);
    }
};

std::shared_ptr<GCDAsyncSocket> GCDAsyncSocket::create(
    const std::shared_ptr<GCDAsyncSocketDelegate>& delegate, std::shared_ptr<DispatchQueue> delegateQueue) {
    std::shared_ptr<GCDAsyncSocket> sock(new GCDAsyncSocket());
    sock->impl_ = std::make_shared<Impl>();
    sock->impl_->owner = sock;
    sock->impl_->delegate = delegate;
    sock->impl_->queue = delegateQueue ? std::move(delegateQueue) : DispatchQueue::main();
    return sock;
}

GCDAsyncSocket::~GCDAsyncSocket() {
    // Closes the connection; nobody is left to hear about it.
    auto impl = impl_;
    asio::post(impl->io, [impl] {
        std::uint64_t g = impl->currentGeneration();
        impl->close(g, std::nullopt);
    });
}

void GCDAsyncSocket::setDelegate(const std::shared_ptr<GCDAsyncSocketDelegate>& delegate) {
    std::lock_guard lock(impl_->mutex);
    impl_->delegate = delegate;
}

std::shared_ptr<GCDAsyncSocketDelegate> GCDAsyncSocket::delegate() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->delegate.lock();
}

bool GCDAsyncSocket::connectToHost(const std::string& host, std::uint16_t port, double timeout,
                                   NSError* error) {
    std::uint64_t g;
    {
        std::lock_guard lock(impl_->mutex);
        const char* problem = nullptr;
        long code = GCDAsyncSocketBadConfigError;
        if (impl_->delegate.expired()) {
            problem = "Attempting to connect without a delegate. Set a delegate first.";
        } else if (host.empty()) {
            problem = "Invalid host parameter (empty). Use an address such as \"127.0.0.1\".";
            code = GCDAsyncSocketBadParamError;
        } else if (impl_->state == Impl::State::Connecting || impl_->state == Impl::State::Connected) {
            problem = "Attempting to connect while connected or connecting. Disconnect first.";
        }
        if (problem) {
            if (error) *error = socketError(code, problem);
            impl_->nextTLS.reset();  // asked for this attempt only
            return false;
        }
        impl_->state = Impl::State::Connecting;
        impl_->attemptTLS = std::exchange(impl_->nextTLS, std::nullopt);
        impl_->host = host;
        impl_->port = port;
        g = ++impl_->generation;
    }
    auto impl = impl_;
    asio::post(impl->io, [impl, g, timeout] {
        if (impl->current(g)) impl->connect(g, timeout);
    });
    return true;
}

bool GCDAsyncSocket::isConnected() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state == Impl::State::Connected;
}

bool GCDAsyncSocket::startTLS(const GCDAsyncSocketTLSSettings& settings) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->state == Impl::State::Connecting || impl_->state == Impl::State::Connected) return false;
    impl_->nextTLS = settings;
    return true;
}

bool GCDAsyncSocket::isSecure() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state == Impl::State::Connected && impl_->secure;
}

bool GCDAsyncSocket::isDisconnected() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state == Impl::State::Idle || impl_->state == Impl::State::Closed;
}

std::string GCDAsyncSocket::connectedHost() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state == Impl::State::Connected ? impl_->host : std::string();
}

std::uint16_t GCDAsyncSocket::connectedPort() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state == Impl::State::Connected ? impl_->port : 0;
}

void GCDAsyncSocket::readDataWithTimeout(double timeout, long tag) {
    readDataToLength(0, timeout, tag);
}

void GCDAsyncSocket::readDataToLength(std::size_t length, double timeout, long tag) {
    impl_->request({impl_->currentGeneration(), false, {length, timeout, tag}, {}});
}

void GCDAsyncSocket::writeData(const Bytes& data, double timeout, long tag) {
    writeData(Bytes(data), timeout, tag);
}

void GCDAsyncSocket::writeData(Bytes&& data, double timeout, long tag) {
    impl_->request({impl_->currentGeneration(), true, {}, {std::move(data), timeout, tag}});
}

void GCDAsyncSocket::disconnect() {
    auto impl = impl_;
    std::uint64_t g = impl->currentGeneration();
    asio::post(impl->io, [impl, g] { impl->close(g, std::nullopt); });
}
