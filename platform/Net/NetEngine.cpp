#include "NetEngine.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Dispatch.h"
#include "NSHTTPCookieStorage.h"
#include "NetSupport.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// libcurl, opened when the first transfer needs it rather than by the loader at start: with the two dozen
// libraries it brings (TLS, Kerberos, LDAP, SSH, …) binding it took about a third of the app's time
// before `main` (bench_startup: the tab bar's first frame), and a start that shows what is stored sends
// nothing before its first frame. Made once, never closed; its functions do not change after.
// clang-format off
#define QUILLON_CURL_CALLS(X) \
    X(easy_cleanup) \
    X(easy_getinfo) \
    X(easy_init) \
    X(easy_pause) \
    X(easy_setopt) \
    X(easy_strerror) \
    X(global_init) \
    X(multi_add_handle) \
    X(multi_cleanup) \
    X(multi_info_read) \
    X(multi_init) \
    X(multi_perform) \
    X(multi_poll) \
    X(multi_remove_handle) \
    X(multi_setopt) \
    X(multi_socket_action) \
    X(multi_timeout) \
    X(share_init) \
    X(share_setopt) \
    X(slist_append) \
    X(slist_free_all)
// clang-format on

class CurlLibrary {
public:
    static const CurlLibrary& get() {
        static const CurlLibrary library;
        return library;
    }

    // False when libcurl cannot be opened (or lacks a function): every transfer then ends with the
    // network error of `failure`, and nothing of curl is called.
    bool usable = false;
    std::string failure;

#define QUILLON_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    QUILLON_CURL_CALLS(QUILLON_CURL_MEMBER)
#undef QUILLON_CURL_MEMBER

private:
    CurlLibrary() {
        const char* soname = libraryName().c_str();
        void* library = netsupport::openLibrary(soname, "network", failure);
        if (!library) return;
#define QUILLON_CURL_RESOLVE(name)                                                             \
    if (!(name = reinterpret_cast<decltype(&::curl_##name)>(                                   \
              netsupport::librarySymbol(library, "curl_" #name, soname, "network", failure)))) \
        return;
        QUILLON_CURL_CALLS(QUILLON_CURL_RESOLVE)
#undef QUILLON_CURL_RESOLVE
        // Once, before anything else of curl, while no other thread can be using it yet.
        global_init(CURL_GLOBAL_DEFAULT);
        usable = true;
    }

public:
    // What is opened (tests may name another before the first transfer).
    static std::string& libraryName() {
        static std::string name = "libcurl.so.4";
        return name;
    }
};

// Only once curlMissing has found nothing missing.
const CurlLibrary& curl() {
    return CurlLibrary::get();
}

// An easy handle and the transfer it runs. The two stay together for the handle's life, so the
// callbacks' data pointers are set once per handle; each transfer sets all of its request's options.
struct Running {
    // The handle, made to trust the CA file `ca` (empty: the system store).
    CURL* easy = nullptr;
    std::string ca;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // When the curl call now running began, read once per call by the handle's set: progress seen in a
    // callback is dated with it rather than with a clock read per header line.
    const SteadyClock::time_point* callTime = nullptr;
    // The header list of the current (or last) transfer (curl reads it while the transfer runs), with
    // what it was built from: a transfer with the same fields uses it again. (bench_net BM_KeepAliveGET
    // "cpu_ratio": building it anew costs about 2% of the client's processor time per GET.)
    curl_slist* headers = nullptr;
    HTTPHeaderFields headerFields;
    bool headersEmptyContentType = false;
    // Options as the last transfer left them, each set again only when this transfer's differs: a plain
    // GET after a plain GET sets no method, and the same progress, header list and connect timeout are
    // not set twice (bench_net BM_KeepAliveGET "cpu_ratio": four of the six calls into curl a GET).
    bool lastPlainGET = false;
    long lastNoProgress = -1;
    const curl_slist* lastHeaders = nullptr;
    long lastConnectTimeoutMs = -1;

    Running() = default;
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() { curl().slist_free_all(headers); }

    std::uint64_t identifier = 0;
    std::shared_ptr<NetTransfer> transfer;
    // The answer being read: each new status line starts a new head (redirects, 100 Continue).
    long status = 0;
    std::string version = "HTTP/1.1";
    HTTPHeaderFields responseHeaders;
    bool headComplete = false;
    bool responseDelivered = false;
    bool writeFailed = false;
    bool tooLarge = false;
    bool paused = false;
    double timeout = 0;
    std::int64_t bodyBytes = 0;
    SteadyClock::time_point lastActivity;
    std::optional<SteadyClock::time_point> overallDeadline;
    curl_off_t lastUpload = 0;
    std::string currentURL;

    // The state of a new transfer on the handle.
    void reset(std::uint64_t newIdentifier, std::shared_ptr<NetTransfer> newTransfer) {
        identifier = newIdentifier;
        transfer = std::move(newTransfer);
        errorBuffer[0] = '\0';
        status = 0;
        version = "HTTP/1.1";
        responseHeaders.clear();
        headComplete = responseDelivered = writeFailed = tooLarge = paused = false;
        timeout = 0;
        bodyBytes = 0;
        overallDeadline.reset();
        lastUpload = 0;
        currentURL = transfer->request->URL();
    }
    void touch() { lastActivity = *callTime; }
    // An answer that says it is longer than the limit is refused before its body arrives.
    bool announcesTooMuch() const {
        if (transfer->maximumBodyBytes <= 0) return false;
        for (const auto& [name, value] : responseHeaders) {
            if (!netsupport::equalsIgnoringCase(name, "Content-Length")) continue;
            char* end = nullptr;
            long long length = std::strtoll(value.c_str(), &end, 10);
            return end != value.c_str() && length > transfer->maximumBodyBytes;
        }
        return false;
    }
    void deliverResponse() {
        if (responseDelivered) return;
        responseDelivered = true;
        // The head is complete now: its fields move into the response (later lines, such as trailers,
        // only feed the cookie store).
        if (transfer->onResponse)
            transfer->onResponse(NSHTTPURLResponse(currentURL, status, version, std::move(responseHeaders)));
    }
};

// Without spaces, tabs and line ends at either end; a loop, as this runs for every header line.
std::string_view trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

size_t headerCallback(char* buffer, size_t size, size_t count, void* userData) {
    auto* r = static_cast<Running*>(userData);
    size_t length = size * count;
    // Parsed in place: this runs for every header line of every answer.
    std::string_view line(buffer, length);
    r->touch();
    if (line.rfind("HTTP/", 0) == 0) {
        r->responseHeaders.clear();
        r->responseHeaders.reserve(8);
        r->headComplete = false;
        auto space = line.find(' ');
        r->version = std::string(line.substr(0, space));
        r->status = 0;
        if (space != std::string_view::npos) {
            std::string_view rest = line.substr(space + 1);
            std::from_chars(rest.data(), rest.data() + rest.size(), r->status);
        }
        char* url = nullptr;
        curl().easy_getinfo(r->easy, CURLINFO_EFFECTIVE_URL, &url);
        if (url) r->currentURL = url;
        return length;
    }
    std::string_view field = trimmed(line);
    if (field.empty()) {
        r->headComplete = true;
        return length;
    }
    auto colon = field.find(':');
    if (colon == std::string_view::npos) return length;
    std::string name(trimmed(field.substr(0, colon)));
    std::string value(trimmed(field.substr(colon + 1)));
    r->responseHeaders.emplace_back(std::move(name), std::move(value));
    const auto& [storedName, storedValue] = r->responseHeaders.back();
    if (r->transfer->cookieStorage && netsupport::equalsIgnoringCase(storedName, "Set-Cookie")) {
        if (auto cookie = NSHTTPCookie::cookieWithSetCookie(storedValue, r->currentURL))
            r->transfer->cookieStorage->setCookie(*cookie);
    }
    return length;
}

size_t writeCallback(char* data, size_t size, size_t count, void* userData) {
    auto* r = static_cast<Running*>(userData);
    size_t length = size * count;
    r->touch();
    std::int64_t limit = r->transfer->maximumBodyBytes;
    if (!r->responseDelivered && r->announcesTooMuch()) r->tooLarge = true;
    r->bodyBytes += static_cast<std::int64_t>(length);
    if (limit > 0 && r->bodyBytes > limit) r->tooLarge = true;
    if (r->tooLarge) return 0;  // stops the transfer with CURLE_WRITE_ERROR
    r->deliverResponse();
    if (r->transfer->onData && !r->transfer->onData(data, length)) {
        r->writeFailed = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    return length;
}

int progressCallback(void* userData, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow) {
    auto* r = static_cast<Running*>(userData);
    if (uploadNow != r->lastUpload) {
        r->lastUpload = uploadNow;
        r->touch();
        if (r->transfer->onUpload) r->transfer->onUpload(uploadNow, uploadTotal);
    }
    return 0;
}

NSError errorFor(CURLcode code, const Running& r) {
    long urlCode = NSURLErrorUnknown;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            urlCode = NSURLErrorTimedOut;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            urlCode = NSURLErrorCannotFindHost;
            break;
        case CURLE_COULDNT_CONNECT:
            urlCode = NSURLErrorCannotConnectToHost;
            break;
        case CURLE_URL_MALFORMAT:
            urlCode = NSURLErrorBadURL;
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            urlCode = NSURLErrorUnsupportedURL;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            urlCode = NSURLErrorServerCertificateUntrusted;
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
            urlCode = NSURLErrorSecureConnectionFailed;
            break;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2_STREAM:
            urlCode = NSURLErrorNetworkConnectionLost;
            break;
        case CURLE_WRITE_ERROR:
            urlCode = r.tooLarge      ? NSURLErrorDataLengthExceedsMaximum
                      : r.writeFailed ? NSURLErrorCannotWriteToFile
                                      : NSURLErrorUnknown;
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            urlCode = NSURLErrorHTTPTooManyRedirects;
            break;
        default:
            break;
    }
    std::string description = curl().easy_strerror(code);
    if (r.tooLarge) description = "The answer is larger than this kind of request accepts.";
    if (r.errorBuffer[0] && !r.tooLarge) description += std::string(": ") + r.errorBuffer;
    Value info = Value::emptyDictionary();
    info.set(NSLocalizedDescriptionKey, description);
    info.set(NSURLErrorFailingURLStringErrorKey, r.transfer->request->URL());
    info.set("curlCode", static_cast<int>(code));
    return NSError{NSURLErrorDomain, urlCode, info};
}

NSError simpleError(long code, const std::string& description, const NetTransfer& t) {
    Value info = Value::emptyDictionary();
    info.set(NSLocalizedDescriptionKey, description);
    info.set(NSURLErrorFailingURLStringErrorKey, t.request->URL());
    return NSError{NSURLErrorDomain, code, info};
}

// Why libcurl cannot run the transfer, as its error; nothing when it can.
std::optional<NSError> curlMissing(NetTransfer& transfer) {
    const CurlLibrary& library = CurlLibrary::get();
    if (library.usable) return std::nullopt;
    if (!transfer.request) transfer.request = std::make_shared<const NSURLRequest>();
    return simpleError(NSURLErrorCannotConnectToHost, library.failure, transfer);
}

// Who opens and closes the sockets of a set's connections (none: curl itself).
struct SocketKeeper {
    curl_opensocket_callback open = nullptr;
    curl_closesocket_callback close = nullptr;
    void* owner = nullptr;
};

// A handle with the options every transfer shares, set once: `r.ca` names the CA file to trust
// (empty: the system store). The callbacks report to `r`, which stays with the handle.
void newHandle(Running& r, CURLSH* share, const SocketKeeper& sockets) {
    CURL* easy = curl().easy_init();
    r.easy = easy;
    if (sockets.owner) {
        curl().easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, sockets.open);
        curl().easy_setopt(easy, CURLOPT_OPENSOCKETDATA, sockets.owner);
        curl().easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, sockets.close);
        curl().easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, sockets.owner);
    }
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_PRIVATE, &r);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer);
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, headerCallback);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, &r);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeCallback);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl().easy_setopt(easy, CURLOPT_XFERINFODATA, &r);
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl().easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    // https: chain and host name are always verified. The session's configuration may name the CA to
    // trust instead of the system store; nothing turns verification off.
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.ca.empty()) curl().easy_setopt(easy, CURLOPT_CAINFO, r.ca.c_str());
    if (share) curl().easy_setopt(easy, CURLOPT_SHARE, share);
}

// The request's own options: URL, method, body, header fields and, with `connectTimeout`, the connect
// timeout. Every one is set for every transfer, so a reused handle carries nothing over from the last.
void applyRequest(Running& r, bool connectTimeout) {
    CURL* easy = r.easy;
    const NSURLRequest& request = *r.transfer->request;
    curl().easy_setopt(easy, CURLOPT_URL, request.URL().c_str());

    const std::string& method = request.HTTPMethod();
    const Bytes& body = request.HTTPBody();
    const bool plainGET = method == "GET" && body.empty();
    if (!(plainGET && r.lastPlainGET)) {
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);  // a plain GET first: clears a body and "no body"
        curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    }
    r.lastPlainGET = plainGET;
    if (method == "HEAD") {
        curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        if (method != "POST") curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST" || !body.empty()) {
            curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl().easy_setopt(easy, CURLOPT_POSTFIELDS,
                               body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
        }
    }
    // The progress callback reports the body sent; without a body it has nothing to report.
    const long noProgress = body.empty() ? 1L : 0L;
    if (noProgress != std::exchange(r.lastNoProgress, noProgress))
        curl().easy_setopt(easy, CURLOPT_NOPROGRESS, noProgress);

    const HTTPHeaderFields& fields = request.allHTTPHeaderFields();
    const bool emptyContentType =
        method == "POST" && body.empty() && !netsupport::findHeader(fields, "Content-Type");
    if (!r.headers || r.headersEmptyContentType != emptyContentType || r.headerFields != fields) {
        curl().slist_free_all(std::exchange(r.headers, nullptr));
        for (const auto& [name, value] : fields) {
            // curl writes Content-Length itself from the body.
            if (netsupport::equalsIgnoringCase(name, "Content-Length")) continue;
            r.headers = curl().slist_append(r.headers, (name + ": " + value).c_str());
        }
        r.headers = curl().slist_append(r.headers, "Expect:");
        if (emptyContentType) r.headers = curl().slist_append(r.headers, "Content-Type:");
        r.headerFields = fields;
        r.headersEmptyContentType = emptyContentType;
    }
    if (r.headers != std::exchange(r.lastHeaders, r.headers))
        curl().easy_setopt(easy, CURLOPT_HTTPHEADER, r.headers);

    r.timeout = request.timeoutInterval();
    const long connectMs = connectTimeout && r.timeout > 0 ? static_cast<long>(r.timeout * 1000) : 0L;
    if (connectMs != std::exchange(r.lastConnectTimeoutMs, connectMs))
        curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    r.touch();
    if (r.transfer->overallTimeout > 0)
        r.overallDeadline = r.lastActivity + std::chrono::duration_cast<SteadyClock::duration>(
                                                 std::chrono::duration<double>(r.transfer->overallTimeout));
}

// One multi handle and its transfers, used on one thread: the main loop's, or a blocking caller's.
struct TransferSet {
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    // The transfers under way (few at a time: looked up by going through them).
    std::vector<std::unique_ptr<Running>> running;
    // Handles waiting for the next transfers, each with its fixed options and the CA file it was made
    // for.
    std::vector<std::unique_ptr<Running>> idleHandles;
    SocketKeeper sockets;
    // Counts the transfers begun and not yet ended (none: not counted).
    std::atomic<std::size_t>* inFlight = nullptr;
    // Whether curl is given the request's timeout for connecting. The main loop's set leaves it out: its
    // idle timeout covers the connect phase too (it starts counting before curl's and so always ends such
    // a transfer first), and curl would arm and clear a timer for it on every transfer, kept-alive
    // connection or not. The blocking caller's set, which reads curl's messages before its own
    // expiries, gives it.
    bool curlConnectTimeout = true;
    // When the curl call now running (or the last one) began: see Running::callTime.
    SteadyClock::time_point callTime = SteadyClock::now();

    // Read before each call into curl that may run the transfers' callbacks.
    SteadyClock::time_point stamp() { return callTime = SteadyClock::now(); }

    void reportEnd(NetTransfer& transfer, const NSError* error) {
        if (inFlight) --*inFlight;
        if (transfer.onComplete) transfer.onComplete(error);
    }

    // Curl's side is made with the first transfer (see CurlLibrary): until then a set holds nothing of it.
    TransferSet() = default;
    ~TransferSet() {
        if (!multi) return;
        for (auto& r : running) {
            curl().multi_remove_handle(multi, r->easy);
            curl().easy_cleanup(r->easy);
        }
        for (auto& idle : idleHandles) curl().easy_cleanup(idle->easy);
        curl().multi_cleanup(multi);
    }
    TransferSet(const TransferSet&) = delete;
    TransferSet& operator=(const TransferSet&) = delete;

    // Makes curl's side of the set if it has none yet; true when it was made now.
    bool open() {
        if (multi) return false;
        multi = curl().multi_init();
        curl().multi_setopt(multi, CURLMOPT_MAXCONNECTS, 32L);
        return true;
    }

    std::vector<std::unique_ptr<Running>>::iterator find(std::uint64_t identifier) {
        return std::find_if(running.begin(), running.end(),
                            [identifier](const auto& r) { return r->identifier == identifier; });
    }

    // False when the transfer ended at once (a URL we do not fetch).
    bool begin(std::uint64_t identifier, std::shared_ptr<NetTransfer> transfer) {
        // Without a request there is no URL to fetch: it ends as a bad URL.
        if (!transfer->request) transfer->request = std::make_shared<const NSURLRequest>();
        const netsupport::URLCheck check = netsupport::checkHTTPURL(transfer->request->URL());
        if (check != netsupport::URLCheck::HTTP) {
            NSError error = simpleError(
                check == netsupport::URLCheck::OtherScheme ? NSURLErrorUnsupportedURL : NSURLErrorBadURL,
                "unsupported URL", *transfer);
            reportEnd(*transfer, &error);
            return false;
        }
        // The most recently used handle made for the same CA file.
        const std::string& ca = transfer->certificateAuthorityFile;
        auto idle = std::find_if(idleHandles.rbegin(), idleHandles.rend(),
                                 [&ca](const auto& handle) { return handle->ca == ca; });
        std::unique_ptr<Running> r;
        if (idle != idleHandles.rend()) {
            r = std::move(*idle);
            idleHandles.erase(std::next(idle).base());
        } else {
            r = std::make_unique<Running>();
            r->ca = ca;
            r->callTime = &callTime;
            newHandle(*r, share, sockets);
        }
        r->reset(identifier, std::move(transfer));
        applyRequest(*r, curlConnectTimeout);
        CURL* easy = r->easy;
        running.push_back(std::move(r));
        curl().multi_add_handle(multi, easy);
        return true;
    }

    // Reports the end. The handle leaves the multi handle at once (no callback of it runs after this) and
    // waits for the next transfer. Never called from inside a curl callback.
    void finish(std::uint64_t identifier, const NSError* error) {
        auto it = find(identifier);
        if (it == running.end()) return;
        std::unique_ptr<Running> r = std::move(*it);
        running.erase(it);
        curl().multi_remove_handle(multi, r->easy);
        if (!error && r->status > 0) r->deliverResponse();
        reportEnd(*r->transfer, error);
        r->transfer.reset();
        if (idleHandles.size() < 8) {
            idleHandles.push_back(std::move(r));
        } else {
            curl().easy_cleanup(r->easy);
        }
    }

    void cancel(std::uint64_t identifier) {
        auto it = find(identifier);
        if (it == running.end()) return;
        NSError error = simpleError(NSURLErrorCancelled, "cancelled", *(*it)->transfer);
        finish(identifier, &error);
    }

    void setPaused(std::uint64_t identifier, bool paused) {
        auto it = find(identifier);
        if (it == running.end() || (*it)->paused == paused) return;
        Running& r = **it;
        r.paused = paused;
        stamp();  // releasing it may hand over bytes held meanwhile
        curl().easy_pause(r.easy, paused ? CURLPAUSE_ALL : CURLPAUSE_CONT);
        r.touch();
    }

    // Ends the transfers curl has finished.
    void readMessages() {
        int queued = 0;
        while (CURLMsg* message = curl().multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Running* r = nullptr;
            curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &r);
            CURLcode code = message->data.result;
            if (code == CURLE_OK) {
                finish(r->identifier, nullptr);
            } else {
                NSError error = errorFor(code, *r);
                finish(r->identifier, &error);
            }
        }
    }

    // Idle timeouts count time without progress, as the request's timeout means.
    static std::optional<SteadyClock::time_point> idleDeadlineOf(const Running& r) {
        if (r.timeout <= 0 || r.paused) return std::nullopt;
        return r.lastActivity +
               std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(r.timeout));
    }

    // Ends the transfers whose time ran out.
    void finishExpired(SteadyClock::time_point now) {
        std::vector<std::pair<std::uint64_t, bool>> expired;  // identifier, overall time
        for (auto& r : running) {
            if (r->overallDeadline && *r->overallDeadline <= now) {
                expired.emplace_back(r->identifier, true);
            } else if (auto idle = idleDeadlineOf(*r); idle && *idle <= now) {
                expired.emplace_back(r->identifier, false);
            }
        }
        for (auto [identifier, overall] : expired) {
            auto it = find(identifier);
            if (it == running.end()) continue;
            NSError error = simpleError(
                NSURLErrorTimedOut,
                overall ? "The request took longer than it may take in all." : "The request timed out.",
                *(*it)->transfer);
            finish(identifier, &error);
        }
    }

    // When the next transfer could time out.
    std::optional<SteadyClock::time_point> nextExpiry() const {
        std::optional<SteadyClock::time_point> next;
        auto consider = [&next](std::optional<SteadyClock::time_point> when) {
            if (when && (!next || *when < *next)) next = when;
        };
        for (const auto& r : running) {
            consider(idleDeadlineOf(*r));
            consider(r->overallDeadline);
        }
        return next;
    }
};

short pollEventsFor(int what) {
    short events = 0;
    if (what & CURL_POLL_IN) events |= POLLIN;
    if (what & CURL_POLL_OUT) events |= POLLOUT;
    return events;
}

int curlFlagsFor(short revents) {
    int flags = 0;
    if (revents & (POLLIN | POLLHUP)) flags |= CURL_CSELECT_IN;
    if (revents & POLLOUT) flags |= CURL_CSELECT_OUT;
    if (revents & (POLLERR | POLLNVAL)) flags |= CURL_CSELECT_ERR;
    return flags;
}

}  // namespace

// The transfers of the main loop: curl tells which sockets to watch and when to call it back; the loop
// watches them and calls back on the main thread.
struct NetEngine::Impl {
    TransferSet set;
    std::atomic<std::uint64_t> nextIdentifier{1};
    std::atomic<std::size_t> inFlight{0};            // started and not yet completed
    std::optional<SteadyClock::time_point> curlDue;  // curl's own timer
    // Engine steps running on the main thread (a socket event, a deadline, a command): a transfer started
    // meanwhile (from a callback or a report) waits for the main queue instead of beginning inside one.
    int steps = 0;
    struct Step {
        Impl& impl;
        explicit Step(Impl& i) : impl(i) { ++impl.steps; }
        ~Step() { --impl.steps; }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
    };

    // The descriptors in the loop's watch, with what they are watched for (main thread only). A
    // connection's socket that curl lets go of between two transfers (kept alive) stays in the watch,
    // parked: the next transfer on it usually asks for the same and then costs no system call, where
    // unwatching and watching again would cost two. An event on a parked socket (the server closed the
    // connection) ends its watch; curl finds the connection dead when it next looks. Only sockets curl
    // opened through `openSocket` are parked, and `closeSocket` ends their watch before they close, so
    // a reused descriptor number is never taken for a parked socket.
    struct Watched {
        short events;
        bool parked;
    };
    std::unordered_map<curl_socket_t, Watched> watched;
    std::unordered_map<curl_socket_t, bool> connectionSockets;  // opened by openSocket, not yet closed

    static curl_socket_t openSocket(void* userData, curlsocktype, curl_sockaddr* address) {
        const curl_socket_t socket =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket != CURL_SOCKET_BAD) static_cast<Impl*>(userData)->connectionSockets[socket] = true;
        return socket;
    }

    static int closeSocket(void* userData, curl_socket_t socket) {
        auto* impl = static_cast<Impl*>(userData);
        impl->connectionSockets.erase(socket);
        if (impl->watched.erase(socket)) RunLoop::main().unwatchDescriptor(socket);
        return ::close(socket);
    }

    static int socketCallback(CURL*, curl_socket_t socket, int what, void* userData, void*) {
        static_cast<Impl*>(userData)->watchFor(socket, what);
        return 0;
    }

    void watchFor(curl_socket_t socket, int what) {
        auto found = watched.find(socket);
        if (what == CURL_POLL_REMOVE) {
            if (found == watched.end()) return;
            if (connectionSockets.count(socket)) {
                found->second.parked = true;
                return;
            }
            watched.erase(found);
            RunLoop::main().unwatchDescriptor(socket);
            return;
        }
        const short events = pollEventsFor(what);
        if (found != watched.end() && found->second.events == events) {
            found->second.parked = false;  // still in the watch, for the same events
            return;
        }
        watched[socket] = {events, false};
        RunLoop::main().watchDescriptor(socket, events,
                                        [this, socket](short revents) { onSocket(socket, revents); });
    }

    // curl calls it only from inside the calls made below, each of which arms the loop's deadline once
    // curl is done (settle, or armDeadline directly), so this only notes the time; curl may move its
    // timer several times in one call.
    static int timerCallback(CURLM*, long timeoutMs, void* userData) {
        auto* impl = static_cast<Impl*>(userData);
        if (timeoutMs < 0) {
            impl->curlDue.reset();
        } else {
            // Called from inside a curl call: its start time stands for now.
            impl->curlDue = impl->set.callTime + std::chrono::milliseconds(timeoutMs);
        }
        return 0;
    }

    void onSocket(curl_socket_t socket, short revents) {
        Step step(*this);
        if (auto found = watched.find(socket); found != watched.end() && found->second.parked) {
            watched.erase(found);
            RunLoop::main().unwatchDescriptor(socket);
            return;
        }
        int stillRunning = 0;
        set.stamp();
        curl().multi_socket_action(set.multi, socket, curlFlagsFor(revents), &stillRunning);
        settle();
    }

    void onDeadline() {
        Step step(*this);
        const SteadyClock::time_point now = set.stamp();
        if (curlDue && *curlDue <= now) {
            curlDue.reset();
            int stillRunning = 0;
            curl().multi_socket_action(set.multi, CURL_SOCKET_TIMEOUT, 0, &stillRunning);
        }
        set.finishExpired(now);
        settle();
    }

    // After curl ran: hand over what ended and wake up again for the next timeout. When curl asked to be
    // called again at once (its timer at 0), it is called here, not a loop round (and a wait) later; a
    // few times at most, so that a transfer that keeps asking cannot hold the loop.
    void settle() {
        for (int round = 0; round < 4; ++round) {
            set.readMessages();
            // The timer curl set during the call, against the time the call began: a timer at 0 is due.
            if (!curlDue || *curlDue > set.callTime) break;
            curlDue.reset();
            int stillRunning = 0;
            curl().multi_socket_action(set.multi, CURL_SOCKET_TIMEOUT, 0, &stillRunning);
        }
        armDeadline();
    }

    void armDeadline() {
        std::optional<SteadyClock::time_point> when = set.nextExpiry();
        if (curlDue && (!when || *curlDue < *when)) when = curlDue;
        RunLoop::main().setDeadline(this, when, [this] { onDeadline(); });
    }

    void begin(std::uint64_t identifier, std::shared_ptr<NetTransfer> transfer) {
        Step step(*this);
        // Adding the handle sets curl's timer; when it is due at once (it usually is), the transfer starts
        // here rather than one loop round later.
        if (!set.multi)
            if (auto missing = curlMissing(*transfer)) return set.reportEnd(*transfer, &*missing);
        if (set.open()) listen();
        const SteadyClock::time_point now = set.stamp();
        if (!set.begin(identifier, std::move(transfer))) return;
        if (curlDue && *curlDue <= now) {
            onDeadline();
        } else {
            armDeadline();
        }
    }
    // Has curl report the set's sockets and timer to this loop, and share what may be shared.
    void listen() {
        curl().multi_setopt(set.multi, CURLMOPT_SOCKETFUNCTION, &Impl::socketCallback);
        curl().multi_setopt(set.multi, CURLMOPT_SOCKETDATA, this);
        curl().multi_setopt(set.multi, CURLMOPT_TIMERFUNCTION, &Impl::timerCallback);
        curl().multi_setopt(set.multi, CURLMOPT_TIMERDATA, this);
        // Only the main thread uses it, so it needs no locks.
        set.share = curl().share_init();
        curl().share_setopt(set.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl().share_setopt(set.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    void cancel(std::uint64_t identifier) {
        Step step(*this);
        set.stamp();
        set.cancel(identifier);
        armDeadline();
    }
    void setPaused(std::uint64_t identifier, bool paused) {
        Step step(*this);
        set.setPaused(identifier, paused);
        armDeadline();
    }
};

NetEngine& NetEngine::shared() {
    // Made once and never destroyed: transfers may still be running at exit.
    static NetEngine* engine = new NetEngine();
    return *engine;
}

NetEngine::NetEngine() {
    impl_ = new Impl();
    impl_->set.sockets = {&Impl::openSocket, &Impl::closeSocket, impl_};
    impl_->set.inFlight = &impl_->inFlight;
    impl_->set.curlConnectTimeout = false;
}

std::uint64_t NetEngine::newIdentifier() {
    return impl_->nextIdentifier++;
}

// A transfer started on the main thread outside the engine's own steps begins here, in the caller's round
// (its request goes out before the loop next waits), rather than a queue hand-over and a loop round later
// (bench_net BM_KeepAliveGET "cpu_ratio"). Other commands, starts from other threads or from inside a
// step, and the first transfer go through the main queue: none runs inside a curl callback, and libcurl is
// opened by the loop, not inside a start the app makes before its first frame (bench_startup).
void NetEngine::start(std::uint64_t identifier, std::shared_ptr<NetTransfer> transfer) {
    ++impl_->inFlight;  // down again as the end is reported
    if (DispatchQueue::isMainThread() && impl_->steps == 0 && impl_->set.multi) {
        impl_->begin(identifier, std::move(transfer));
        return;
    }
    DispatchQueue::main()->async([impl = impl_, identifier, transfer = std::move(transfer)]() mutable {
        impl->begin(identifier, std::move(transfer));
    });
}

std::size_t NetEngine::transfersInFlight() const {
    return impl_->inFlight.load();
}

void NetEngine::cancel(std::uint64_t identifier) {
    DispatchQueue::main()->async([impl = impl_, identifier] { impl->cancel(identifier); });
}

void NetEngine::setPaused(std::uint64_t identifier, bool paused) {
    DispatchQueue::main()->async([impl = impl_, identifier, paused] { impl->setPaused(identifier, paused); });
}

void NetEngine::openInsteadForTests(std::string soname) {
    CurlLibrary::libraryName() = std::move(soname);
}

void NetEngine::perform(std::shared_ptr<NetTransfer> transfer) {
    if (auto missing = curlMissing(*transfer)) {
        if (transfer->onComplete) transfer->onComplete(&*missing);
        return;
    }
    TransferSet set;
    set.open();
    set.stamp();
    if (!set.begin(1, std::move(transfer))) return;
    while (!set.running.empty()) {
        int stillRunning = 0;
        const SteadyClock::time_point now = set.stamp();
        curl().multi_perform(set.multi, &stillRunning);
        set.readMessages();
        set.finishExpired(now);
        if (set.running.empty()) break;
        long waitMs = 1000;
        curl().multi_timeout(set.multi, &waitMs);
        if (waitMs < 0 || waitMs > 1000) waitMs = 1000;
        if (auto expiry = set.nextExpiry()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*expiry - SteadyClock::now());
            waitMs = std::clamp<long>(static_cast<long>(left.count()) + 1, 0, waitMs);
        }
        curl().multi_poll(set.multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
}
