#include "DemoServer.h"

#include <httplib.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "DemoConnections.h"
#include "DemoDatabase.h"
#include "DemoFeedbackRoutes.h"
#include "DemoMessageBoxRoutes.h"
#include "DemoMessageServer.h"
#include "DemoRedaction.h"
#include "DemoReportRoutes.h"
#include "DemoRequest.h"
#include "DemoResponse.h"
#include "DemoRouteTable.h"
#include "DemoRouter.h"
#include "DemoScoreRoutes.h"
#include "DemoSeed.h"
#include "DemoSessions.h"

namespace {

using nlohmann::json;

// The log keeps the most recent requests only, and of each body its first part, so that a long run or
// a few huge posts cannot grow it without bound.
constexpr std::size_t maximumLoggedRequests = 5000;
constexpr std::size_t maximumLoggedBody = 64u * 1024u;
constexpr std::size_t maximumLoggedBytes = 16u * 1024u * 1024u;
// A client has this long to send each piece of its request.
constexpr std::size_t maxBoxBody = 1u << 20;  // a message-box request is a few hundred bytes
// Past this, a request's or answer's memory is handed back to the system after it.
constexpr std::size_t largeBody = 1u << 20;

// The bytes a request holds: its body, or the contents of its parts.
std::size_t bytesHeld(const DemoRequest& request) {
    std::size_t bytes = request.body.size();
    for (const auto& part : request.parts) bytes += part.content.size();
    return bytes;
}

// True when every Content-Length of the request is a count of bytes (digits only, one that fits a 64-bit
// signed length) and they all agree; true when there is none.
bool contentLengthIsPossible(const httplib::Request& request) {
    const std::size_t count = request.get_header_value_count("Content-Length");
    std::string first;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string value = request.get_header_value("Content-Length", i);
        if (value.empty() || value.size() > 19) return false;  // 19 digits hold every signed 64-bit length
        if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if (value.size() == 19 && value > "9223372036854775807") return false;
        if (i == 0) {
            first = value;
        } else if (std::stoull(value) != std::stoull(first)) {
            return false;
        }
    }
    return true;
}

// True when the request's (possible) Content-Length is more than the largest body any route reads.
bool contentLengthPastAnyRoute(const httplib::Request& request) {
    if (!request.has_header("Content-Length")) return false;
    return std::stoull(request.get_header_value("Content-Length")) > DemoRouter::largestMaximumBody;
}

// Answers `body` and ends the connection after it, for a request whose body's end in the stream is not
// known (what follows its head could be read as a next request). The answer says "Connection: close" (the
// library writes that when the request asks for it), and its body goes out through a provider that
// reports a failure once it has written all of it, which makes the library close the connection rather
// than read on.
void answerAndEnd(const httplib::Request& raw, httplib::Response& out, std::string body,
                  const std::string& contentType) {
    auto& request = const_cast<httplib::Request&>(raw);
    request.headers.erase("Connection");
    request.headers.emplace("Connection", "close");
    auto kept = std::make_shared<std::string>(std::move(body));
    out.set_content_provider(kept->size(), contentType,
                             [kept](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 sink.write(kept->data() + offset, kept->size() - offset);
                                 return false;
                             });
}

bool isLoopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

}  // namespace

struct DemoServer::Impl {
    explicit Impl(Options options) : options(std::move(options)), sessions(database) {}

    Options options;
    DemoDatabase database;
    DemoRouter router;
    DemoSessions sessions;
    std::unique_ptr<httplib::Server> http;
    std::unique_ptr<DemoMessageServer> messages;
    std::thread listener;
    int port = 0;
    std::string lastError;

    mutable std::mutex mutex;  // faults, log, stopping
    std::condition_variable wake;
    bool stopping = false;
    std::uint64_t releases = 0;  // calls of releaseHeld
    std::map<std::string, Fault> faults;
    std::deque<LoggedRequest> log;

    DemoRequest makeRequest(const httplib::Request& raw) const;
    // How a body read by the service itself ended. Past `whole`, nothing of it is kept; after the last
    // two, where the body ends in the stream is not known, so the connection ends with the answer.
    enum class Body {
        whole,
        pastLimit,            // past the route's limit, read to its end and dropped
        pastLimitUnfinished,  // past the route's limit, and the client stopped sending
        cut,  // the client stopped sending before the length it gave, or a multipart body was malformed
    };
    void serve(const httplib::Request& raw, httplib::Response& out, Body body = Body::whole);
    // Reads the body (or the parts of a multipart one) into `raw` within its route's limit (what is past
    // the limit is dropped).
    Body readBody(httplib::Request& raw, const httplib::ContentReader& reader) const;
    DemoResponse route(const DemoRouter::Route& found, DemoRequest& request);
    DemoResponse admin(DemoServer& owner, DemoRequest& request);
    // Waits up to `seconds` (forever when negative); false when the server stopped meanwhile.
    bool waitUnlessStopping(double seconds);
    // Waits for a releaseHeld after the `seen`th; false when the server stops first.
    bool waitForRelease(std::uint64_t seen);
    // The log entry of a request: secrets redacted, the body cut to its first part.
    LoggedRequest logEntry(const DemoRequest& request) const;
    void record(LoggedRequest entry);
    std::size_t loggedBytes = 0;
    DemoConnections connections;
    std::optional<std::string> accountIdOf(const DemoRequest& request, std::optional<int>& expiredCode) const;
    DemoServer* owner = nullptr;
};

DemoServer::DemoServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    impl_->owner = this;
    DemoRouteTable::addAll(*this);
}

DemoServer::~DemoServer() {
    stop();
}

bool DemoServer::start() {
    auto& d = *impl_;
    if (d.http) return true;
    try {
        if (!d.database.open(d.options.dataPath)) {
            d.lastError = "cannot open " + d.options.dataPath + ": " + d.database.lastError();
            return false;
        }
        if (d.options.reset || !DemoSeed::isCurrent(d.database)) DemoSeed::reseed(d.database);
    } catch (const std::exception& error) {
        d.lastError = error.what();
        d.database.close();
        return false;
    }
    {
        std::lock_guard lock(d.mutex);
        d.stopping = false;
    }
    d.http = std::make_unique<httplib::Server>();
    auto& http = *d.http;
    http.new_task_queue = [&d] { return d.connections.newTaskQueue(); };
    // Keep-alive clients (benchmarks, the app) keep their connection; stop() closes them itself.
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(10);
    http.set_read_timeout(d.options.readTimeoutSeconds);
    // The library's default also sets SO_REUSEPORT, which lets a second service of the same user listen on
    // a port already in use and share its connections; only SO_REUSEADDR (a restart past TIME_WAIT) stays.
    http.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Headers and body go out in separate writes; without this, Nagle holds the body for the peer's
    // delayed ACK and every answer takes about 40 ms on loopback.
    http.set_tcp_nodelay(true);
    // Each route takes at most its own limit (DemoRouter); nothing larger is read at all.
    http.set_payload_max_length(DemoRouter::largestMaximumBody);
    auto handler = [&d](const httplib::Request& request, httplib::Response& response) {
        d.serve(request, response);
    };
    // What the HTTP library refuses itself (a bad request line, headers or a body past its limits) gets
    // the service's envelope too.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            // An answer of the service's own (a body, or one that a provider writes) stays as it is.
            if (!response.body.empty() || response.content_provider_)
                return httplib::Server::HandlerResponse::Unhandled;
            const auto refused = DemoResponse::refusal(response.status, "request refused");
            response.set_content(refused.body, refused.contentType);
            return httplib::Server::HandlerResponse::Handled;
        }));
    // A length that no body can have is refused before any route runs or any body is read; the
    // connection ends with the answer, as what follows the head cannot be told apart from a next request.
    // A length past what any route takes is answered at once as well: waiting for a body the service would
    // only read and drop (and that an absurd length never brings) would hold the answer until the read
    // timeout.
    http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        const bool possible = contentLengthIsPossible(request);
        if (possible && !contentLengthPastAnyRoute(request))
            return httplib::Server::HandlerResponse::Unhandled;
        const auto refused = possible ? DemoResponse::refusal(413, "request body too large")
                                      : DemoResponse::refusal(400, "invalid Content-Length");
        response.status = refused.status;
        answerAndEnd(request, response, refused.body, refused.contentType);
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Get(".*", handler);
    // The message box's calls carry raw protobuf under "multipart/form-data" without a boundary, which
    // the HTTP library would refuse before any route runs: their bodies are read as plain bytes.
    http.Post("/msg_box/.*", [&d](const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) {
        auto& raw = const_cast<httplib::Request&>(request);
        const std::string contentType = raw.get_header_value("Content-Type");
        raw.headers.erase("Content-Type");
        std::string body;
        reader([&body](const char* data, std::size_t length) {
            body.append(data, length);
            return body.size() <= maxBoxBody;
        });
        raw.headers.emplace("Content-Type", contentType);
        raw.body = std::move(body);
        d.serve(raw, response);
    });
    // Bodies are read by the service itself, each within its route's limit: past it the rest is read
    // and dropped (so that the answer, 413, reaches the client), never kept.
    auto bodyHandler = [&d](const httplib::Request& request, httplib::Response& response,
                            const httplib::ContentReader& reader) {
        auto& raw = const_cast<httplib::Request&>(request);
        d.serve(raw, response, d.readBody(raw, reader));
    };
    http.Post(".*", bodyHandler);
    http.Put(".*", bodyHandler);
    http.Patch(".*", bodyHandler);
    http.Delete(".*", handler);
    http.Options(".*", handler);

    // Loopback only: the service and its switches are for this machine's tests and demos.
    if (d.options.httpPort == 0) {
        d.port = http.bind_to_any_port("127.0.0.1");
    } else {
        d.port = http.bind_to_port("127.0.0.1", d.options.httpPort) ? d.options.httpPort : -1;
        if (d.port <= 0 && d.options.freePortWhenTaken) d.port = http.bind_to_any_port("127.0.0.1");
    }
    if (d.port <= 0) {
        d.lastError = "cannot listen on 127.0.0.1:" + std::to_string(d.options.httpPort);
        d.http.reset();
        d.database.close();
        d.port = 0;
        return false;
    }
    DemoMessageServer::Options messageOptions;
    messageOptions.port = d.options.messagePort;
    messageOptions.credential = d.options.messageCredential;
    messageOptions.tls = d.options.messageTLS;
    messageOptions.certificateFile = d.options.messageCertificateFile;
    messageOptions.privateKeyFile = d.options.messageKeyFile;
    // The frame log is the tests' own, like the request log.
    messageOptions.keepLog = d.options.testSwitches;
    d.messages = std::make_unique<DemoMessageServer>(d.database, std::move(messageOptions));
    if (!d.messages->start()) {
        d.lastError = "cannot listen on 127.0.0.1:" + std::to_string(d.options.messagePort) + " for messages";
        d.messages.reset();
        d.http.reset();
        d.database.close();
        d.port = 0;
        return false;
    }
    d.connections.watch(d.port);
    d.listener = std::thread([&http] { http.listen_after_bind(); });
    // bind has already made the socket listening; wait for the accept loop to be up as well.
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DemoServer::stop() {
    auto& d = *impl_;
    if (!d.http) return;
    if (d.messages) d.messages->stop();
    d.http->stop();
    // Idle keep-alive connections would otherwise hold their worker until their timeout.
    d.connections.stopWatching();
    d.connections.closeAll();
    {
        std::lock_guard lock(d.mutex);
        d.stopping = true;
    }
    d.wake.notify_all();
    if (d.listener.joinable()) d.listener.join();
    d.http.reset();
    d.messages.reset();
    d.database.close();
    d.port = 0;
}

int DemoServer::httpPort() const {
    return impl_->port;
}

std::string DemoServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

std::string DemoServer::lastError() const {
    return impl_->lastError;
}

void DemoServer::setFault(const std::string& path, Fault fault) {
    if (!impl_->options.testSwitches) return;
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path] = fault;
}

void DemoServer::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

void DemoServer::releaseHeld() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->releases;
    }
    impl_->wake.notify_all();
}

void DemoServer::expireSessions(int code) {
    impl_->sessions.expireAll(code);
}

std::vector<DemoServer::LoggedRequest> DemoServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->log.begin(), impl_->log.end()};
}

void DemoServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
    impl_->loggedBytes = 0;
}

void DemoServer::reset() {
    DemoSeed::reseed(impl_->database);
}

DemoDatabase& DemoServer::database() {
    return impl_->database;
}
int DemoServer::messagePort() const {
    return impl_->messages ? impl_->messages->port() : 0;
}

DemoMessageServer& DemoServer::messageServer() {
    return *impl_->messages;
}

DemoRouter& DemoServer::router() {
    return impl_->router;
}
DemoSessions& DemoServer::sessions() {
    return impl_->sessions;
}
const DemoServer::Options& DemoServer::options() const {
    return impl_->options;
}

std::string DemoServer::sessionCookieName() const {
    return impl_->options.testEnvironment ? "vlt-test-session-id" : "vlt-session-id";
}

std::optional<std::string> DemoServer::accountIdOf(const DemoRequest& request) const {
    std::optional<int> expired;
    return impl_->accountIdOf(request, expired);
}

std::optional<std::string> DemoServer::Impl::accountIdOf(const DemoRequest& request,
                                                         std::optional<int>& expiredCode) const {
    auto id = request.cookie(owner->sessionCookieName());
    if (!id) return std::nullopt;
    auto session = sessions.find(*id);
    if (!session) return std::nullopt;
    if (session->expiredCode) {
        expiredCode = session->expiredCode;
        return std::nullopt;
    }
    return session->accountId;
}

DemoRequest DemoServer::Impl::makeRequest(const httplib::Request& raw) const {
    DemoRequest request;
    request.method = raw.method;
    request.path = raw.path;
    auto question = raw.target.find('?');
    if (question != std::string::npos) request.query = raw.target.substr(question + 1);
    for (const auto& [name, value] : raw.headers) {
        // Added by the HTTP library itself, not sent by the client.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        request.headers.emplace(name, value);
    }
    // Moved, not copied: a large body is held once.
    auto& owned = const_cast<httplib::Request&>(raw);
    request.body = std::move(owned.body);
    for (auto& [name, file] : owned.files) {
        request.parts.push_back({file.name, file.filename, file.content_type, std::move(file.content)});
    }
    request.remoteAddress = raw.remote_addr;
    return request;
}

bool DemoServer::Impl::waitUnlessStopping(double seconds) {
    std::unique_lock lock(mutex);
    if (seconds < 0) {
        wake.wait(lock, [&] { return stopping; });
        return false;
    }
    return !wake.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping; });
}

bool DemoServer::Impl::waitForRelease(std::uint64_t seen) {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return stopping || releases != seen; });
    return !stopping;
}

DemoServer::Impl::Body DemoServer::Impl::readBody(httplib::Request& raw,
                                                  const httplib::ContentReader& reader) const {
    DemoRequest probe;
    probe.method = raw.method;
    probe.path = raw.path;
    const auto* found = router.match(probe);
    const std::size_t limit = found ? found->maximumBody : DemoRouter::defaultMaximumBody;
    std::size_t total = 0;
    auto keep = [&](std::string& into, const char* data, std::size_t length) {
        total += length;
        if (total <= limit) into.append(data, length);
        return true;
    };
    bool read = false;
    if (raw.is_multipart_form_data()) {
        std::string* part = nullptr;
        read = reader(
            [&](const httplib::MultipartFormData& file) {
                part = &raw.files.emplace(file.name, file)->second.content;
                return true;
            },
            [&](const char* data, std::size_t length) { return part ? keep(*part, data, length) : true; });
    } else {
        read = reader([&](const char* data, std::size_t length) { return keep(raw.body, data, length); });
    }
    // The length was checked before routing: digits only, within a signed 64-bit length.
    const std::string declared = raw.get_header_value("Content-Length");
    const bool pastLimit = total > limit || (!declared.empty() && std::stoull(declared) > limit);
    if (!pastLimit && read) return Body::whole;
    raw.body.clear();
    raw.files.clear();
    if (pastLimit) return read ? Body::pastLimit : Body::pastLimitUnfinished;
    return Body::cut;
}

void DemoServer::Impl::serve(const httplib::Request& raw, httplib::Response& out, Body body) {
    connections.requestStarted(raw.remote_port);
    struct Finish {
        DemoConnections& connections;
        int port;
        ~Finish() { connections.requestFinished(port); }
    } finish{connections, raw.remote_port};
    // Ranges are answered by the routes that support them; the library must not cut other bodies.
    const_cast<httplib::Request&>(raw).ranges.clear();
    DemoRequest request = makeRequest(raw);

    DemoResponse response;
    std::optional<Fault> fault;
    if (request.path.rfind("/__demo/", 0) == 0) {
        // The notice push alone may be switched on for a demo run (the headless tour pushes one).
        const bool noticePush = options.noticePush && request.path == "/__demo/message/notice";
        response = options.testSwitches || noticePush ? admin(*owner, request)
                                                      : DemoResponse::refusal(404, "no such endpoint");
    } else {
        const auto* found = router.match(request);
        // Bodies past the route's limit are not even looked into.
        const bool tooLarge =
            body == Body::pastLimit || body == Body::pastLimitUnfinished ||
            request.body.size() > (found ? found->maximumBody : DemoRouter::defaultMaximumBody);
        std::optional<std::string> refusal;
        if (body == Body::cut) {
            refusal = "request body incomplete or malformed";
        } else if (!tooLarge) {
            refusal = request.readBody();
        }
        std::uint64_t releasesBefore = 0;
        if (options.testSwitches) {
            {
                std::lock_guard lock(mutex);
                if (auto it = faults.find(request.path); it != faults.end()) {
                    fault = it->second;
                    // A fault for the next N requests wears off after them.
                    if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
                }
                releasesBefore = releases;
            }
            // Logged after its fault was taken: a test that sees the request in the log and then releases
            // it cannot release it too early.
            record(logEntry(request));
        }
        if (fault && fault->delaySeconds > 0 && !waitUnlessStopping(fault->delaySeconds)) {
            out.status = 503;
            return;
        }
        if (fault && fault->heldUntilReleased && !waitForRelease(releasesBefore)) {
            out.status = 503;
            return;
        }
        if (fault && fault->neverAnswer) {
            waitUnlessStopping(-1);
            out.status = 503;
            return;
        }
        if (fault && fault->malformedJSON) {
            response.status = fault->httpStatus ? fault->httpStatus : 200;
            response.body = R"({"code":0,"msg":"success","data":{"broken":)";
        } else if (fault && fault->body) {
            response.status = 200;
            response.body = *fault->body;
            response.contentType = "application/json";
        } else if (fault && fault->httpStatus) {
            response = DemoResponse::refusal(fault->httpStatus, "injected HTTP status");
        } else if (fault && fault->envelopeCode) {
            response = DemoResponse::envelope(*fault->envelopeCode, "injected envelope code");
        } else if (!found) {
            response = DemoResponse::refusal(router.pathKnown(request.path) ? 405 : 404, "no such endpoint");
        } else if (tooLarge) {
            response = DemoResponse::refusal(413, "request body too large");
        } else if (refusal) {
            response = DemoResponse::refusal(400, *refusal);
        } else {
            response = route(*found, request);
        }
    }

    out.status = response.status;
    for (const auto& [name, value] : response.headers) {
        // The library computes the length from the body it sends.
        if (strcasecmp(name.c_str(), "Content-Length") == 0) continue;
        out.headers.emplace(name, value);
    }
    if (fault && fault->closeMidBody && !response.body.empty()) {
        auto body = std::make_shared<std::string>(std::move(response.body));
        out.set_content_provider(body->size(), response.contentType,
                                 [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     const std::size_t half = body->size() / 2;
                                     if (offset < half) sink.write(body->data() + offset, half - offset);
                                     return false;  // aborts the answer: the client sees a cut body
                                 });
        return;
    }
    // Memory of a large body (the parts of a multipart one included, or one read past its limit and
    // dropped) or answer goes back to the system once it is freed.
    if (body != Body::whole || bytesHeld(request) > largeBody || response.body.size() > largeBody)
        connections.releaseMemorySoon();
    if (body == Body::pastLimitUnfinished || body == Body::cut) {
        return answerAndEnd(raw, out, std::move(response.body), response.contentType);
    }
    out.body = std::move(response.body);
    if (!response.contentType.empty()) out.set_header("Content-Type", response.contentType);
}

DemoResponse DemoServer::Impl::route(const DemoRouter::Route& found, DemoRequest& request) {
    try {
        if (found.access == DemoRouter::Access::Session) {
            std::optional<int> expiredCode;
            auto accountId = accountIdOf(request, expiredCode);
            // No session at all reads like an expired one, so the client signs in again.
            if (!accountId) return DemoResponse::sessionExpired(expiredCode.value_or(3001));
            request.accountId = *accountId;
        }
        return found.handler(request);
    } catch (const std::exception& error) {
        std::cerr << "quillon-demo-service: " << request.method << " " << request.path << ": " << error.what()
                  << "\n";
        return DemoResponse::refusal(500, "internal error");
    }
}

DemoServer::LoggedRequest DemoServer::Impl::logEntry(const DemoRequest& request) const {
    LoggedRequest entry{request.method,     request.path, DemoRedaction::query(request.query), {}, {},
                        request.body.size()};
    for (const auto& [name, value] : request.headers) {
        std::string kept = DemoRedaction::headerValue(name, value);
        auto [it, inserted] = entry.headers.emplace(name, kept);
        if (!inserted) it->second += ", " + kept;
    }
    if (request.body.size() <= maximumLoggedBody) entry.body = DemoRedaction::body(request);
    return entry;
}

void DemoServer::Impl::record(LoggedRequest entry) {
    std::lock_guard lock(mutex);
    loggedBytes += entry.body.size();
    log.push_back(std::move(entry));
    while (log.size() > maximumLoggedRequests || loggedBytes > maximumLoggedBytes) {
        loggedBytes -= log.front().body.size();
        log.pop_front();
    }
}

DemoResponse DemoServer::Impl::admin(DemoServer& server, DemoRequest& request) {
    if (!isLoopback(request.remoteAddress)) return DemoResponse::refusal(403, "forbidden");
    if (auto refusal = request.readBody()) return DemoResponse::refusal(400, *refusal);
    const std::string what = request.path.substr(std::string("/__demo/").size());
    json body = json::parse(request.body.empty() ? "{}" : request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return DemoResponse::envelope(1, "body is not a JSON object");
    try {
        if (what == "fault" && request.method == "DELETE") {
            server.clearFaults();
            return DemoResponse::success();
        }
        if (what == "fault" && request.method == "POST") {
            if (body.value("clear", false)) {
                server.clearFaults();
                return DemoResponse::success();
            }
            std::string path = body.value("path", "");
            if (path.empty() || path.front() != '/')
                return DemoResponse::envelope(1, "\"path\" must start with /");
            Fault fault;
            fault.delaySeconds = body.value("delaySeconds", 0.0);
            fault.neverAnswer = body.value("neverAnswer", false);
            fault.closeMidBody = body.value("closeMidBody", false);
            fault.httpStatus = body.value("httpStatus", 0);
            fault.malformedJSON = body.value("malformedJSON", false);
            fault.times = body.value("times", 0);
            fault.heldUntilReleased = body.value("heldUntilReleased", false);
            if (body.contains("envelopeCode") && body["envelopeCode"].is_number_integer()) {
                fault.envelopeCode = body["envelopeCode"].get<int>();
            }
            server.setFault(path, fault);
            return DemoResponse::success();
        }
        if (what == "release" && request.method == "POST") {
            server.releaseHeld();
            return DemoResponse::success();
        }
        if (what == "expire" && request.method == "POST") {
            int code = body.value("code", 3001);
            if (auto fromQuery = request.queryParams.find("code"); fromQuery != request.queryParams.end()) {
                code = std::stoi(fromQuery->second);
            }
            server.expireSessions(code);
            return DemoResponse::success();
        }
        if (what == "requests" && request.method == "GET") {
            json list = json::array();
            for (const auto& entry : server.requests()) {
                list.push_back({{"method", entry.method},
                                {"path", entry.path},
                                {"query", entry.query},
                                {"headers", entry.headers},
                                {"body", entry.body}});
            }
            return DemoResponse::success(list.dump(-1, ' ', false, json::error_handler_t::replace));
        }
        if (what == "requests" && request.method == "DELETE") {
            server.clearRequests();
            return DemoResponse::success();
        }
        if (what == "reset" && request.method == "POST") {
            server.reset();
            return DemoResponse::success();
        }
        if (what == "full-score" && request.method == "POST") {
            const json answer = body.contains("answer") ? body["answer"] : json();
            if (!DemoScoreRoutes::setAnswer(server, body.value("userId", ""), answer.dump()))
                return DemoResponse::envelope(1, "\"userId\" must name an account");
            return DemoResponse::success();
        }
        if (what == "feedback-reply" && request.method == "POST") {
            if (!DemoFeedbackRoutes::addReply(server, body.value("userId", ""), body.value("content", "")))
                return DemoResponse::envelope(
                    1, "\"userId\" must name an account and \"content\" must not be empty");
            return DemoResponse::success();
        }
        if (what == "school-config" && request.method == "POST") {
            if (!DemoReportRoutes::setSchoolConfig(server, request.body))
                return DemoResponse::envelope(1, "\"schoolId\" or \"userId\" must name a school");
            return DemoResponse::success();
        }
        if (DemoResponse answer; DemoMessageBoxRoutes::admin(server, what, request, answer)) return answer;
    } catch (const std::exception& error) {
        return DemoResponse::envelope(1, error.what());
    }
    return DemoResponse::refusal(404, "no such switch");
}
