#include "NetEngine.h"

#include <curl/curl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "Dispatch.h"
#include "NSHTTPCookieStorage.h"
#include "NSURLSessionConfiguration.h"
#include "NetSupport.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Running {
    std::uint64_t identifier = 0;
    std::shared_ptr<NetTransfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The answer being read: each new status line starts a new head (redirects, 100 Continue).
    long status = 0;
    std::string version = "HTTP/1.1";
    HTTPHeaderFields responseHeaders;
    bool headComplete = false;
    bool responseDelivered = false;
    bool writeFailed = false;
    bool paused = false;
    double timeout = 0;
    SteadyClock::time_point lastActivity = SteadyClock::now();
    curl_off_t lastUpload = 0;
    std::string currentURL;

    void touch() { lastActivity = SteadyClock::now(); }
    void deliverResponse() {
        if (responseDelivered) return;
        responseDelivered = true;
        // The head is complete now: its fields move into the response (later lines, such as trailers,
        // only feed the cookie store).
        if (transfer->onResponse)
            transfer->onResponse(NSHTTPURLResponse(currentURL, status, version, std::move(responseHeaders)));
    }
};

std::string_view trimmed(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

size_t headerCallback(char* buffer, size_t size, size_t count, void* userData) {
    auto* r = static_cast<Running*>(userData);
    size_t length = size * count;
    // Parsed in place: this runs for every header line of every answer.
    std::string_view line(buffer, length);
    r->touch();
    if (line.rfind("HTTP/", 0) == 0) {
        r->responseHeaders.clear();
        r->headComplete = false;
        auto space = line.find(' ');
        r->version = std::string(line.substr(0, space));
        r->status = 0;
        if (space != std::string_view::npos) {
            std::string rest(line.substr(space + 1));
            r->status = std::strtol(rest.c_str(), nullptr, 10);
        }
        char* url = nullptr;
        curl_easy_getinfo(r->easy, CURLINFO_EFFECTIVE_URL, &url);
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
            urlCode = r.writeFailed ? NSURLErrorCannotWriteToFile : NSURLErrorUnknown;
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            urlCode = -1007;
            break;
        default:
            break;
    }
    std::string description = curl_easy_strerror(code);
    if (r.errorBuffer[0]) description += std::string(": ") + r.errorBuffer;
    Value info = Value::emptyDictionary();
    info.set(NSLocalizedDescriptionKey, description);
    info.set(NSURLErrorFailingURLStringErrorKey, r.transfer->request.URL());
    info.set("curlCode", static_cast<int>(code));
    return NSError{NSURLErrorDomain, urlCode, info};
}

NSError simpleError(long code, const std::string& description, const NetTransfer& t) {
    Value info = Value::emptyDictionary();
    info.set(NSLocalizedDescriptionKey, description);
    info.set(NSURLErrorFailingURLStringErrorKey, t.request.URL());
    return NSError{NSURLErrorDomain, code, info};
}

}  // namespace

struct NetEngine::Impl {
    std::mutex mutex;
    CURLM* multi = nullptr;
    std::vector<std::function<void()>> commands;  // run on the network thread
    std::unordered_map<std::uint64_t, std::unique_ptr<Running>> running;
    std::uint64_t nextIdentifier = 1;
    CURLSH* share = nullptr;
    std::vector<CURL*> idleHandles;  // reset handles kept for the next transfers (saves their set-up)
    // Finished transfers whose handles go back to `idleHandles` once their ends have been handed over.
    std::vector<std::unique_ptr<Running>> retired;
    bool polling = false;  // the loop waits in curl_multi_poll (or is about to); under `mutex`
    // Wakes the waiting loop: an eventfd is one write to set and one read to clear (curl's own wake-up
    // socket costs a send, and a receive more to drain). -1: curl_multi_wakeup is used instead.
    int wakeFd = -1;

    void wakeLoop() {
        if (wakeFd >= 0) {
            std::uint64_t one = 1;
            // Only fails when the counter is full, and then the loop is woken anyway.
            [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
        } else {
            curl_multi_wakeup(multi);
        }
    }

    void post(std::function<void()> command) {
        bool wake;
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(command));
            // A busy loop runs it before it next waits; a waiting one (or one about to wait: the wake-up
            // stays pending in curl's pipe) needs the wake-up.
            wake = polling;
            polling = false;
        }
        if (wake) wakeLoop();
    }

    void begin(std::uint64_t identifier, std::shared_ptr<NetTransfer> transfer) {
        auto r = std::make_unique<Running>();
        r->identifier = identifier;
        r->transfer = std::move(transfer);
        const NSURLRequest& request = r->transfer->request;
        r->currentURL = request.URL();
        auto url = netsupport::parseURL(request.URL());
        if (!url || (url->scheme != "http" && url->scheme != "https")) {
            NSError error = simpleError(url ? NSURLErrorUnsupportedURL : NSURLErrorBadURL, "unsupported URL",
                                        *r->transfer);
            if (r->transfer->onComplete) r->transfer->onComplete(&error);
            return;
        }
        CURL* easy = nullptr;
        if (!idleHandles.empty()) {
            easy = idleHandles.back();
            idleHandles.pop_back();
        } else {
            easy = curl_easy_init();
        }
        r->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, request.URL().c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, headerCallback);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, r.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeCallback);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progressCallback);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, r.get());
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
        // https: chain and host name are always verified. Tests may name the CA to trust instead of the
        // system store; nothing turns verification off.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        std::string ca = NSURLSessionConfiguration::testCertificateAuthorityFile();
        if (!ca.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
        if (share) curl_easy_setopt(easy, CURLOPT_SHARE, share);

        const std::string& method = request.HTTPMethod();
        const Bytes& body = request.HTTPBody();
        if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
            if (method == "POST" || !body.empty()) {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                                 body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
            }
        }
        bool hasContentType = false;
        for (const auto& [name, value] : request.allHTTPHeaderFields()) {
            // curl writes Content-Length itself from the body.
            if (netsupport::equalsIgnoringCase(name, "Content-Length")) continue;
            if (netsupport::equalsIgnoringCase(name, "Content-Type")) hasContentType = true;
            r->headers = curl_slist_append(r->headers, (name + ": " + value).c_str());
        }
        r->headers = curl_slist_append(r->headers, "Expect:");
        if (!hasContentType && (method == "POST" || !body.empty()) && body.empty())
            r->headers = curl_slist_append(r->headers, "Content-Type:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, r->headers);

        r->timeout = request.timeoutInterval();
        if (r->timeout > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r->timeout * 1000));
        r->touch();
        curl_multi_add_handle(multi, easy);
        running.emplace(identifier, std::move(r));
    }

    // Reports the end. The handle leaves the multi handle at once (no callback of it runs after this);
    // it is reset for reuse later, in retire(), after the loop has handed the ends over.
    void finish(std::uint64_t identifier, const NSError* error) {
        auto it = running.find(identifier);
        if (it == running.end()) return;
        std::unique_ptr<Running> r = std::move(it->second);
        running.erase(it);
        curl_multi_remove_handle(multi, r->easy);
        if (!error && r->status > 0) r->deliverResponse();
        if (r->transfer->onComplete) r->transfer->onComplete(error);
        retired.push_back(std::move(r));
    }

    void retire() {
        for (auto& r : retired) {
            if (idleHandles.size() < 8) {
                curl_easy_reset(r->easy);
                idleHandles.push_back(r->easy);
            } else {
                curl_easy_cleanup(r->easy);
            }
            curl_slist_free_all(r->headers);
        }
        retired.clear();
    }

    void cancel(std::uint64_t identifier) {
        auto it = running.find(identifier);
        if (it == running.end()) return;
        NSError error = simpleError(NSURLErrorCancelled, "cancelled", *it->second->transfer);
        finish(identifier, &error);
    }

    void setPaused(std::uint64_t identifier, bool paused) {
        auto it = running.find(identifier);
        if (it == running.end() || it->second->paused == paused) return;
        it->second->paused = paused;
        curl_easy_pause(it->second->easy, paused ? CURLPAUSE_ALL : CURLPAUSE_CONT);
        it->second->touch();
    }

    void loop() {
        std::vector<std::function<void()>> pending;  // kept across rounds: swapping reuses both buffers
        for (;;) {
            bool expired = false;
            {
                // The callbacks post the answer's head, body and end to their queues in one go: the main
                // loop is woken once for all of them, when this scope ends, before the finished handles
                // are tidied up and this thread waits again.
                RunLoop::WakeBatch batch;
                {
                    std::lock_guard lock(mutex);
                    pending.swap(commands);
                }
                for (auto& command : pending) command();
                pending.clear();
                int stillRunning = 0;
                curl_multi_perform(multi, &stillRunning);
                int queued = 0;
                while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                    if (message->msg != CURLMSG_DONE) continue;
                    Running* r = nullptr;
                    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &r);
                    CURLcode code = message->data.result;
                    if (code == CURLE_OK) {
                        finish(r->identifier, nullptr);
                    } else {
                        NSError error = errorFor(code, *r);
                        finish(r->identifier, &error);
                    }
                }
                expired = finishExpired();
            }
            retire();
            if (expired) continue;
            long waitMs = nextTimeoutMs();
            long curlWait = -1;
            curl_multi_timeout(multi, &curlWait);
            if (curlWait >= 0) waitMs = std::min(waitMs, curlWait);
            {
                std::lock_guard lock(mutex);
                if (!commands.empty()) continue;  // posted meanwhile: run it rather than wait
                polling = true;
            }
            curl_waitfd wake{wakeFd, CURL_WAIT_POLLIN, 0};
            bool ownWake = wakeFd >= 0;
            curl_multi_poll(multi, ownWake ? &wake : nullptr, ownWake ? 1 : 0, static_cast<int>(waitMs),
                            nullptr);
            if (wake.revents) {
                std::uint64_t count;
                [[maybe_unused]] auto read = ::read(wakeFd, &count, sizeof count);
            }
            std::lock_guard lock(mutex);
            polling = false;
        }
    }

    // Timeouts count time without progress, as the request's timeout means.
    SteadyClock::time_point deadlineOf(const Running& r) const {
        return r.lastActivity +
               std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(r.timeout));
    }

    // Ends the transfers whose time ran out; true when there were any.
    bool finishExpired() {
        auto now = SteadyClock::now();
        std::vector<std::uint64_t> expired;
        for (auto& [identifier, r] : running)
            if (r->timeout > 0 && !r->paused && deadlineOf(*r) <= now) expired.push_back(identifier);
        for (auto identifier : expired) {
            NSError error =
                simpleError(NSURLErrorTimedOut, "The request timed out.", *running[identifier]->transfer);
            finish(identifier, &error);
        }
        return !expired.empty();
    }

    // How long the loop may wait before the next transfer could time out (at most a second).
    long nextTimeoutMs() const {
        auto now = SteadyClock::now();
        long waitMs = 1000;
        for (auto& [identifier, r] : running) {
            if (r->timeout <= 0 || r->paused) continue;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadlineOf(*r) - now);
            waitMs = std::min<long>(waitMs, std::max<long>(0, static_cast<long>(left.count()) + 1));
        }
        return waitMs;
    }
};

NetEngine& NetEngine::shared() {
    // Made once and never destroyed: its thread serves the process until exit.
    static NetEngine* engine = new NetEngine();
    return *engine;
}

NetEngine::NetEngine() : impl_(new Impl()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
    impl_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    curl_multi_setopt(impl_->multi, CURLMOPT_MAXCONNECTS, 32L);
    impl_->share = curl_share_init();
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    std::thread([impl = impl_] { impl->loop(); }).detach();
}

std::uint64_t NetEngine::start(std::shared_ptr<NetTransfer> transfer) {
    std::uint64_t identifier;
    {
        std::lock_guard lock(impl_->mutex);
        identifier = impl_->nextIdentifier++;
    }
    impl_->post([impl = impl_, identifier, transfer = std::move(transfer)]() mutable {
        impl->begin(identifier, std::move(transfer));
    });
    return identifier;
}

void NetEngine::cancel(std::uint64_t identifier) {
    impl_->post([impl = impl_, identifier] { impl->cancel(identifier); });
}

void NetEngine::setPaused(std::uint64_t identifier, bool paused) {
    impl_->post([impl = impl_, identifier, paused] { impl->setPaused(identifier, paused); });
}
