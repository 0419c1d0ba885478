#include "NSURLSession.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <unordered_map>
#include <utility>

#include "Dispatch.h"
#include "Log.h"
#include "NSHTTPCookieStorage.h"
#include "NSURLCache.h"
#include "NetEngine.h"
#include "NetSupport.h"

namespace {
std::atomic<unsigned long> nextTaskIdentifier{1};

NSError urlError(long code, const std::string& description, const std::string& URL) {
    Value info = Value::emptyDictionary();
    info.set(NSLocalizedDescriptionKey, description);
    if (!URL.empty()) info.set(NSURLErrorFailingURLStringErrorKey, URL);
    return NSError{NSURLErrorDomain, code, info};
}

std::string newPartialPath() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    char name[64];
    std::snprintf(name, sizeof name, "/download-%016llx.part", static_cast<unsigned long long>(random()));
    return netsupport::temporaryDirectory() + name;
}

std::int64_t fileSize(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
struct NSURLSession::Impl {
    std::weak_ptr<NSURLSession> self;
    NSURLSessionConfiguration configuration;
    std::weak_ptr<NSURLSessionDelegate> delegate;
    std::shared_ptr<DispatchQueue> delegateQueue;
    mutable std::mutex mutex;
    std::string description;
    bool invalidated = false;
    bool invalidReported = false;
    std::unordered_map<unsigned long, std::shared_ptr<NSURLSessionTask>> tasks;  // not yet completed

    void start(const std::shared_ptr<NSURLSessionTask>& task);
    void taskEnded(unsigned long identifier);
};

struct NSURLSessionTask::Impl {
    std::weak_ptr<NSURLSession::Impl> session;
    std::weak_ptr<NSURLSessionTask> self;
    unsigned long identifier = nextTaskIdentifier++;
    bool download = false;
    // Never changed after the task is made: the request sent shares it when the session adds nothing.
    std::shared_ptr<const NSURLRequest> original;

    mutable std::mutex mutex;
    // The request as sent (session fields, Range), shared with its transfer; none before the start,
    // when it is the original.
    std::shared_ptr<const NSURLRequest> current;
    NSURLSessionTaskState state = NSURLSessionTaskState::Suspended;
    bool started = false;
    bool engineRunning = false;
    std::uint64_t transfer = 0;
    // Made once per answer and shared by the reports that hand it on.
    std::shared_ptr<const NSHTTPURLResponse> response;
    std::optional<NSError> error;
    std::int64_t received = 0, expected = -1, sent = 0, expectedSend = 0;
    std::string description;
    // A successful answer is offered to the URL cache (a GET data task of a session with a cache, whose
    // policy does not ignore it); only then is its body kept here as well.
    bool offerToCache = false;
    Bytes body;
    // What a data task has to report and the delegate queue has not yet heard: one queued block hands
    // over all of it, so an answer that arrives in one piece costs one post (response, data and end).
    bool reportQueued = false;
    std::shared_ptr<const NSHTTPURLResponse> pendingResponse;
    Bytes pendingData;
    bool pendingEnd = false;
    std::optional<NSError> pendingError;
    bool pendingFromCache = false;
    bool refusedByDelegate = false;  // the delegate answered the response with Cancel
    // The delegate's own state for this task, and whose it is.
    const void* delegateStateOwner = nullptr;
    std::shared_ptr<void> delegateState;
    // Running: what keeps the session and its delegate alive until the task has been reported complete.
    std::shared_ptr<NSURLSession> keepSession;
    std::shared_ptr<NSURLSessionDelegate> keepDelegate;

    // Downloads.
    std::string partialPath;
    std::FILE* file = nullptr;
    std::int64_t resumeOffset = 0;  // bytes already in the partial file when resumed
    std::int64_t written = 0;       // bytes in the partial file
    bool badResumeData = false;
    std::function<void(const Bytes&)> resumeDataHandler;

    Bytes makeResumeDataLocked() const;
};

namespace {

// Whom a queued report goes to: the session and its delegate, or nulls once either has been let go or,
// with `unlessCancelling`, once the task is being cancelled.
template <class TaskImpl>
std::pair<std::shared_ptr<NSURLSession>, std::shared_ptr<NSURLSessionDelegate>> reportTargets(
    TaskImpl& t, bool unlessCancelling) {
    std::lock_guard lock(t.mutex);
    if (unlessCancelling && t.state == NSURLSessionTaskState::Canceling) return {};
    if (!t.keepSession || !t.keepDelegate) return {};
    return {t.keepSession, t.keepDelegate};
}

}  // namespace

Bytes NSURLSessionTask::Impl::makeResumeDataLocked() const {
    if (!download || written <= 0 || !response) return {};
    if (response->statusCode() != 200 && response->statusCode() != 206) return {};
    std::string etag = response->valueForHTTPHeaderField("ETag");
    std::string lastModified = response->valueForHTTPHeaderField("Last-Modified");
    if (etag.empty() && lastModified.empty()) return {};  // nothing to check the rest against
    Value headers = Value::emptyDictionary();
    for (const auto& [name, value] : original->allHTTPHeaderFields())
        if (!netsupport::equalsIgnoringCase(name, "Range") &&
            !netsupport::equalsIgnoringCase(name, "If-Range"))
            headers.set(name, value);
    Value data = Value::dictionary({{"URL", original->URL()},
                                    {"partialFile", partialPath},
                                    {"bytesReceived", static_cast<long long>(written)},
                                    {"ETag", etag},
                                    {"Last-Modified", lastModified},
                                    {"headers", headers},
                                    {"timeout", original->timeoutInterval()}});
    std::string json = data.toJSON();
    return Bytes(json.begin(), json.end());
}

// ---------------------------------------------------------------------------------------------
namespace {
// A copy of one field of the task's state, read under the task's lock.
template <class T>
T lockedCopy(NSURLSessionTask::Impl& impl, T NSURLSessionTask::Impl::*field) {
    std::lock_guard lock(impl.mutex);
    return impl.*field;
}
}  // namespace

NSURLSessionTask::NSURLSessionTask(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

NSURLSessionTask::~NSURLSessionTask() {
    if (impl_ && impl_->file) std::fclose(impl_->file);
}

unsigned long NSURLSessionTask::taskIdentifier() const {
    return impl_->identifier;
}

NSURLSessionTaskState NSURLSessionTask::state() const {
    return lockedCopy(*impl_, &Impl::state);
}

const NSURLRequest& NSURLSessionTask::originalRequest() const {
    return *impl_->original;
}

NSURLRequest NSURLSessionTask::currentRequest() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->current ? *impl_->current : *impl_->original;
}

std::optional<NSHTTPURLResponse> NSURLSessionTask::response() const {
    auto response = lockedCopy(*impl_, &Impl::response);
    if (!response) return std::nullopt;
    return *response;
}

std::shared_ptr<const NSHTTPURLResponse> NSURLSessionTask::sharedResponse() const {
    return lockedCopy(*impl_, &Impl::response);
}

std::optional<NSError> NSURLSessionTask::error() const {
    return lockedCopy(*impl_, &Impl::error);
}

std::int64_t NSURLSessionTask::countOfBytesReceived() const {
    return lockedCopy(*impl_, &Impl::received);
}

std::int64_t NSURLSessionTask::countOfBytesExpectedToReceive() const {
    return lockedCopy(*impl_, &Impl::expected);
}

std::int64_t NSURLSessionTask::countOfBytesSent() const {
    return lockedCopy(*impl_, &Impl::sent);
}

std::int64_t NSURLSessionTask::countOfBytesExpectedToSend() const {
    return lockedCopy(*impl_, &Impl::expectedSend);
}

std::string NSURLSessionTask::taskDescription() const {
    return lockedCopy(*impl_, &Impl::description);
}

void NSURLSessionTask::setTaskDescription(std::string description) {
    std::lock_guard lock(impl_->mutex);
    impl_->description = std::move(description);
}

bool NSURLSessionTask::isDownloadTask() const {
    return impl_->download;
}

void NSURLSessionTask::setDelegateState(const void* owner, std::shared_ptr<void> state) {
    std::shared_ptr<void> previous;  // let go after the lock
    std::lock_guard lock(impl_->mutex);
    impl_->delegateStateOwner = owner;
    previous = std::exchange(impl_->delegateState, std::move(state));
}

std::shared_ptr<void> NSURLSessionTask::delegateState(const void* owner) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->delegateStateOwner == owner ? impl_->delegateState : nullptr;
}

std::shared_ptr<void> NSURLSessionTask::takeDelegateState(const void* owner) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->delegateStateOwner != owner) return nullptr;
    return std::move(impl_->delegateState);
}

void NSURLSessionTask::resume() {
    std::unique_lock lock(impl_->mutex);
    if (impl_->state != NSURLSessionTaskState::Suspended) return;
    impl_->state = NSURLSessionTaskState::Running;
    if (impl_->started) {
        if (impl_->engineRunning) NetEngine::shared().setPaused(impl_->transfer, false);
        return;
    }
    impl_->started = true;
    lock.unlock();
    if (auto session = impl_->session.lock()) {
        session->start(shared_from_this());
    }
}

void NSURLSessionTask::suspend() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->state != NSURLSessionTaskState::Running) return;
    impl_->state = NSURLSessionTaskState::Suspended;
    if (impl_->engineRunning) NetEngine::shared().setPaused(impl_->transfer, true);
}

void NSURLSessionTask::cancel() {
    std::unique_lock lock(impl_->mutex);
    if (impl_->state == NSURLSessionTaskState::Canceling || impl_->state == NSURLSessionTaskState::Completed)
        return;
    impl_->state = NSURLSessionTaskState::Canceling;
    if (impl_->engineRunning) {
        NetEngine::shared().cancel(impl_->transfer);
        return;
    }
    bool started = impl_->started;
    impl_->started = true;
    lock.unlock();
    // Not on the network (never resumed, or answered from the cache): report the cancellation here.
    if (!started)
        if (auto session = impl_->session.lock()) session->start(shared_from_this());
}

void NSURLSessionDownloadTask::cancelByProducingResumeData(
    std::function<void(const Bytes& resumeData)> completionHandler) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->resumeDataHandler = std::move(completionHandler);
    }
    cancel();
}

// ---------------------------------------------------------------------------------------------
void NSURLSession::Impl::taskEnded(unsigned long identifier) {
    std::shared_ptr<NSURLSessionDelegate> reportTo;
    {
        std::lock_guard lock(mutex);
        tasks.erase(identifier);
        if (invalidated && tasks.empty() && !invalidReported) {
            invalidReported = true;
            reportTo = delegate.lock();
        }
    }
    if (reportTo)
        if (auto session = self.lock()) reportTo->URLSession(*session, static_cast<const NSError*>(nullptr));
}

// The steps of a task's transfer. Reports go to the delegate queue; what the engine hands over is moved,
// not copied.
namespace {

using TaskPtr = std::shared_ptr<NSURLSessionTask>;
using QueuePtr = std::shared_ptr<DispatchQueue>;

// Offers a successful GET answer to the delegate and stores what it returns.
void offerToURLCache(const TaskPtr& task, NSURLSession& session, NSURLSessionDelegate* delegate,
                     const NSHTTPURLResponse& response, Bytes body) {
    NSCachedURLResponse proposed(response, std::move(body));
    std::optional<NSCachedURLResponse> toStore;
    if (delegate) {
        toStore =
            delegate->URLSession(session, std::static_pointer_cast<NSURLSessionDataTask>(task), proposed);
    } else {
        toStore = std::move(proposed);
    }
    if (toStore) session.configuration().URLCache()->storeCachedResponse(*toStore, *task->impl().original);
}

// Hands the finished file to the delegate, then removes it (the delegate had its chance to move it).
void handOverDownload(const TaskPtr& task, NSURLSession& session, NSURLSessionDelegate* delegate,
                      const std::string& partial) {
    if (delegate)
        delegate->URLSession(session, std::static_pointer_cast<NSURLSessionDownloadTask>(task), partial);
    std::error_code ec;
    std::filesystem::remove(partial, ec);
}

// Reports the end on the delegate queue: cache offer, finished file, completion — in that order. Whom
// it reports to is the task's to keep until here: only this lets them go, so it reads them in place.
void reportEnd(const TaskPtr& task, std::optional<NSError> error, bool fromCache) {
    auto& t = task->impl();
    NSURLSession* session;
    NSURLSessionDelegate* delegate;
    std::shared_ptr<const NSHTTPURLResponse> response;  // for what is handed over before the completion
    std::string partial;
    Bytes body;
    bool offer, download;
    {
        std::lock_guard lock(t.mutex);
        session = t.keepSession.get();
        delegate = t.keepDelegate.get();
        t.error = error;
        offer = !error && t.offerToCache && !fromCache && t.response && t.response->statusCode() == 200;
        download = !error && t.download && t.response;
        if (offer || download) {
            response = t.response;
            partial = t.partialPath;
            body = std::move(t.body);  // only the cache offer below reads it
        } else if (session) {
            t.state = NSURLSessionTaskState::Completed;  // nothing to hand over first
        }
    }
    if (!session) return;
    if (offer || download) {
        if (offer) offerToURLCache(task, *session, delegate, *response, std::move(body));
        if (download) handOverDownload(task, *session, delegate, partial);
        std::lock_guard lock(t.mutex);
        t.state = NSURLSessionTaskState::Completed;
    }
    if (delegate) {
        const NSError* errorPointer = error ? &*error : nullptr;
        delegate->URLSession(*session, task, errorPointer);
    }
    std::shared_ptr<NSURLSession> keptSession;
    std::shared_ptr<NSURLSessionDelegate> keptDelegate;  // let go here, after the lock
    {
        std::lock_guard lock(t.mutex);
        keptSession = std::move(t.keepSession);
        keptDelegate = std::move(t.keepDelegate);
    }
    keptSession->impl().taskEnded(t.identifier);
}

// Hands what is pending to the delegate, in order: response, data, end; again while more arrives during
// the calls. Only one of these runs (or is queued) per task at a time, and only it reports the end, which
// lets the session and delegate go: until then it reads them in place.
void deliverPending(const TaskPtr& task) {
    auto& t = task->impl();
    // Only a data task has a response or data pending (a download reports those its own way), so only a
    // data task is viewed as one; a download task comes through here for its end alone.
    std::shared_ptr<NSURLSessionDataTask> dataTask;
    if (!t.download) dataTask = std::static_pointer_cast<NSURLSessionDataTask>(task);
    for (;;) {
        std::shared_ptr<const NSHTTPURLResponse> response;
        Bytes data;
        bool end;
        std::optional<NSError> error;
        bool fromCache;
        bool keep;     // the cache offer needs the bytes after the delegate had them
        bool refused;  // set only here, below
        NSURLSession* session;
        NSURLSessionDelegate* delegate;
        bool running;  // not being cancelled: its response and data are reported
        {
            std::lock_guard lock(t.mutex);
            if (!t.pendingResponse && t.pendingData.empty() && !t.pendingEnd) {
                t.reportQueued = false;
                return;
            }
            response.swap(t.pendingResponse);
            data.swap(t.pendingData);
            end = std::exchange(t.pendingEnd, false);
            error.swap(t.pendingError);
            fromCache = t.pendingFromCache;
            keep = t.offerToCache;
            refused = t.refusedByDelegate;
            session = t.keepSession.get();
            delegate = t.keepDelegate.get();
            running = t.state != NSURLSessionTaskState::Canceling && session && delegate;
        }
        if (response && dataTask && running) {
            if (delegate->URLSession(*session, dataTask, *response) ==
                NSURLSessionResponseDisposition::Cancel) {
                {
                    std::lock_guard lock(t.mutex);
                    t.refusedByDelegate = true;
                }
                refused = true;
                task->cancel();
            }
            // The delegate may have cancelled the task meanwhile, whatever it answered.
            if (!data.empty()) {
                std::lock_guard lock(t.mutex);
                running = t.state != NSURLSessionTaskState::Canceling;
            }
        }
        if (!data.empty() && dataTask) {
            Bytes kept;
            if (keep) kept = data;
            if (running) delegate->URLSession(*session, dataTask, std::move(data));
            if (keep) {
                std::lock_guard lock(t.mutex);
                if (t.body.empty()) {
                    t.body = std::move(kept);
                } else {
                    t.body.insert(t.body.end(), kept.begin(), kept.end());
                }
            }
        }
        if (end) {
            // Refused by the delegate after the transfer had already ended: it ends as cancelled all the
            // same, as it does while the transfer still runs.
            if (refused && !error) error = urlError(NSURLErrorCancelled, "cancelled", t.original->URL());
            reportEnd(task, std::move(error), fromCache);
        }
    }
}

// Adds to what the task has to report (under its lock) and queues the delivery unless one is queued.
template <class Add>
void report(const TaskPtr& task, const QueuePtr& queue, Add&& add) {
    auto& t = task->impl();
    bool post;
    {
        std::lock_guard lock(t.mutex);
        add(t);
        post = !std::exchange(t.reportQueued, true);
    }
    if (post) queue->async([task] { deliverPending(task); });
}

void complete(const TaskPtr& task, const QueuePtr& queue, std::optional<NSError> error, bool fromCache) {
    report(task, queue, [&](NSURLSessionTask::Impl& t) {
        t.pendingEnd = true;
        t.pendingError = std::move(error);
        t.pendingFromCache = fromCache;
    });
}

// A GET data task answered from the URL cache, or refused for want of one under ReturnCacheDataDontLoad.
// False when the network must be asked.
bool answerFromURLCache(const TaskPtr& task, const QueuePtr& queue,
                        const NSURLSessionConfiguration& configuration, const NSURLRequest& request) {
    auto& t = task->impl();
    const auto& cache = configuration.URLCache();
    auto policy = request.cachePolicy();
    if (t.download || !cache || request.HTTPMethod() != "GET" ||
        policy == NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData)
        return false;
    auto cached = cache->cachedResponseForRequest(request);
    bool usable = cached && (policy == NSURLRequestCachePolicy::ReturnCacheDataElseLoad ||
                             policy == NSURLRequestCachePolicy::ReturnCacheDataDontLoad ||
                             NSURLCache::isFresh(*cached, Clock::current().wallNow()));
    if (!usable && policy != NSURLRequestCachePolicy::ReturnCacheDataDontLoad) return false;
    if (!usable) {
        complete(task, queue, urlError(NSURLErrorResourceUnavailable, "resource unavailable", request.URL()),
                 false);
        return true;
    }
    report(task, queue, [&](NSURLSessionTask::Impl& t) {
        t.response = std::make_shared<const NSHTTPURLResponse>(cached->response());
        t.received = static_cast<std::int64_t>(cached->data().size());
        t.expected = t.received;
        t.pendingResponse = t.response;
        t.pendingData = cached->data();
        t.pendingEnd = true;
        t.pendingError.reset();
        t.pendingFromCache = true;
    });
    return true;
}

// A request changed only when it has to be: it is copied on the first change and shared while unchanged.
class RequestEdit {
public:
    explicit RequestEdit(std::shared_ptr<const NSURLRequest> request) : shared_(std::move(request)) {}
    const NSURLRequest& get() const { return copy_ ? *copy_ : *shared_; }
    NSURLRequest& edit() {
        if (!copy_) copy_ = *shared_;
        return *copy_;
    }
    std::shared_ptr<const NSURLRequest> result() && {
        return copy_ ? std::make_shared<const NSURLRequest>(std::move(*copy_)) : std::move(shared_);
    }

private:
    std::shared_ptr<const NSURLRequest> shared_;
    std::optional<NSURLRequest> copy_;
};

// Header fields the session adds: its own, its cookies, and its timeout when the request has none. True
// when the answer's cookies go to the configuration's store.
bool addSessionFields(RequestEdit& request, const NSURLSessionConfiguration& configuration) {
    for (const auto& [name, value] : configuration.HTTPAdditionalHeaders())
        if (!request.get().hasHTTPHeaderField(name)) request.edit().setValue(value, name);
    bool cookies = request.get().HTTPShouldHandleCookies() && configuration.HTTPShouldSetCookies() &&
                   configuration.HTTPCookieStorage();
    if (cookies && !request.get().hasHTTPHeaderField("Cookie")) {
        for (const auto& [name, value] : NSHTTPCookie::requestHeaderFieldsWithCookies(
                 configuration.HTTPCookieStorage()->cookiesForURL(request.get().URL())))
            request.edit().setValue(value, name);
    }
    if (configuration.timeoutIntervalForRequest() > 0 && request.get().timeoutInterval() <= 0)
        request.edit().setTimeoutInterval(configuration.timeoutIntervalForRequest());
    return cookies;
}

// A download continues its partial file when the server answers the range asked for; otherwise it
// starts over. Called under the task's lock.
void openDownloadFileLocked(NSURLSessionTask::Impl& t, const NSHTTPURLResponse& response) {
    long long length = response.expectedContentLength();
    bool continues = false;
    if (t.resumeOffset > 0 && response.statusCode() == 206) {
        std::string range = response.valueForHTTPHeaderField("Content-Range");
        unsigned long long first = 0;
        continues = std::sscanf(range.c_str(), "bytes %llu-", &first) == 1 &&
                    static_cast<std::int64_t>(first) == t.resumeOffset;
    }
    if (!continues) t.resumeOffset = 0;
    if (t.file) std::fclose(t.file);
    if (continues) std::filesystem::resize_file(t.partialPath, static_cast<std::uintmax_t>(t.resumeOffset));
    t.file = std::fopen(t.partialPath.c_str(), continues ? "ab" : "wb");
    t.written = t.resumeOffset;
    t.received = t.resumeOffset;
    t.expected = length >= 0 ? t.resumeOffset + length : -1;
}

void receiveResponse(const TaskPtr& task, const QueuePtr& queue, NSHTTPURLResponse response) {
    auto& t = task->impl();
    auto shared = std::make_shared<const NSHTTPURLResponse>(std::move(response));
    if (t.download) {
        std::lock_guard lock(t.mutex);
        t.response = shared;
        openDownloadFileLocked(t, *shared);
        return;
    }
    report(task, queue, [&](NSURLSessionTask::Impl& t) {
        t.expected = shared->expectedContentLength();
        t.response = shared;
        t.pendingResponse = std::move(shared);
    });
}

bool receiveDownloadData(const TaskPtr& task, const QueuePtr& queue, const char* data, std::size_t size) {
    auto& t = task->impl();
    std::int64_t written, expected;
    {
        std::lock_guard lock(t.mutex);
        if (!t.file || std::fwrite(data, 1, size, t.file) != size) return false;
        t.written += static_cast<std::int64_t>(size);
        t.received = t.written;
        written = t.written;
        expected = t.expected;
    }
    queue->async([task, size, written, expected] {
        auto& t = task->impl();
        auto [session, delegate] = reportTargets(t, false);
        if (session)
            delegate->URLSession(*session, std::static_pointer_cast<NSURLSessionDownloadTask>(task),
                                 static_cast<std::int64_t>(size), written, expected);
    });
    return true;
}

bool receiveData(const TaskPtr& task, const QueuePtr& queue, const char* data, std::size_t size) {
    auto& t = task->impl();
    if (t.download) return receiveDownloadData(task, queue, data, size);
    report(task, queue, [&](NSURLSessionTask::Impl& t) {
        t.received += static_cast<std::int64_t>(size);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        t.pendingData.insert(t.pendingData.end(), bytes, bytes + size);
    });
    return true;
}

// The transfer's end: closes a download's file (keeping it with resume data when it can be continued) and
// reports.
void endTransfer(const TaskPtr& task, const QueuePtr& queue, const NSError* error) {
    auto& t = task->impl();
    std::optional<NSError> result;
    if (error) result = *error;
    std::function<void(const Bytes&)> resumeHandler;
    Bytes resumeData;
    bool post = false;
    {
        std::lock_guard lock(t.mutex);
        t.engineRunning = false;
        if (t.file) {
            std::fclose(t.file);
            t.file = nullptr;
        }
        if (t.download && result) {
            resumeData = t.makeResumeDataLocked();
            if (!resumeData.empty()) {
                result->userInfo.set(NSURLSessionDownloadTaskResumeData, Value::data(resumeData));
            } else if (!t.partialPath.empty()) {
                std::error_code ec;
                std::filesystem::remove(t.partialPath, ec);
            }
        }
        resumeHandler = std::move(t.resumeDataHandler);
        t.resumeDataHandler = nullptr;
        if (!resumeHandler) {
            // Nothing to hand the resume data to first: the end joins what is pending in this same lock
            // (as complete would in its own).
            t.pendingEnd = true;
            t.pendingError = std::move(result);
            t.pendingFromCache = false;
            post = !std::exchange(t.reportQueued, true);
        }
    }
    if (!resumeHandler) {
        if (post) queue->async([task] { deliverPending(task); });
        return;
    }
    queue->async([resumeHandler, resumeData] { resumeHandler(resumeData); });
    complete(task, queue, std::move(result), false);
}

// A task's transfer. Its callbacks reach the task through the transfer they belong to (alive whenever
// one runs), so that none of them holds a copy of its own; the task is kept until the transfer is let go
// after its end.
struct TaskTransfer : NetTransfer {
    TaskPtr task;
    QueuePtr queue;
};

std::shared_ptr<NetTransfer> makeTransfer(const TaskPtr& task, const QueuePtr& queue,
                                          const NSURLSessionConfiguration& configuration,
                                          std::shared_ptr<const NSURLRequest> request, bool cookies) {
    auto& t = task->impl();
    auto transfer = std::make_shared<TaskTransfer>();
    transfer->task = task;
    transfer->queue = queue;
    if (cookies) transfer->cookieStorage = configuration.HTTPCookieStorage();
    const NSURLTransferLimits& limits =
        configuration.limitsFor(t.download ? NSURLResponseKind::Download : request->responseKind());
    transfer->maximumBodyBytes = limits.maximumBytes;
    transfer->overallTimeout = limits.timeoutForResource;
    transfer->certificateAuthorityFile = configuration.certificateAuthorityFile();
    transfer->request = std::move(request);
    TaskTransfer* self = transfer.get();
    transfer->onResponse = [self](NSHTTPURLResponse response) {
        receiveResponse(self->task, self->queue, std::move(response));
    };
    transfer->onData = [self](const char* data, std::size_t size) {
        return receiveData(self->task, self->queue, data, size);
    };
    transfer->onUpload = [self](std::int64_t sent, std::int64_t) {
        std::lock_guard lock(self->task->impl().mutex);
        self->task->impl().sent = sent;
    };
    transfer->onComplete = [self](const NSError* error) { endTransfer(self->task, self->queue, error); };
    return transfer;
}

}  // namespace

void NSURLSession::Impl::start(const std::shared_ptr<NSURLSessionTask>& task) {
    auto& t = task->impl();
    auto session = self.lock();
    if (!session) return;
    const auto& queue = delegateQueue;
    std::shared_ptr<const NSURLRequest> base;
    bool cancelled;
    {
        std::lock_guard lock(t.mutex);
        t.keepSession = session;
        t.keepDelegate = delegate.lock();
        cancelled = t.state == NSURLSessionTaskState::Canceling;
        base = t.current ? t.current : t.original;
    }
    if (cancelled || invalidated) {
        complete(task, queue, urlError(NSURLErrorCancelled, "cancelled", base->URL()), false);
        return;
    }
    if (t.badResumeData) {
        complete(task, queue, urlError(NSURLErrorBadURL, "The resume data could not be read.", base->URL()),
                 false);
        return;
    }
    if (answerFromURLCache(task, queue, configuration, *base)) return;

    RequestEdit request(std::move(base));
    bool cookies = addSessionFields(request, configuration);
    std::shared_ptr<const NSURLRequest> sent;  // one object, the task's and the transfer's
    {
        std::lock_guard lock(t.mutex);
        if (t.download) {
            if (t.partialPath.empty()) t.partialPath = newPartialPath();
            if (t.resumeOffset > 0)
                request.edit().setValue("bytes=" + std::to_string(t.resumeOffset) + "-", "Range");
        }
        sent = std::move(request).result();
        t.current = sent;
        t.expectedSend = static_cast<std::int64_t>(sent->HTTPBody().size());
        t.offerToCache = !t.download && configuration.URLCache() && t.original->HTTPMethod() == "GET" &&
                         t.original->cachePolicy() != NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    }
    auto transfer = makeTransfer(task, queue, configuration, std::move(sent), cookies);

    // The engine may begin the transfer (and report its end) inside start: it is called without the lock,
    // with the identifier already the task's, so that a cancel or suspend meanwhile reaches it.
    NetEngine& engine = NetEngine::shared();
    const std::uint64_t identifier = engine.newIdentifier();
    {
        std::lock_guard lock(t.mutex);
        t.transfer = identifier;
        t.engineRunning = true;
    }
    engine.start(identifier, std::move(transfer));
    // A cancel or suspend from another thread before the transfer was started may have reached the
    // engine before the start: it is sent again after it.
    std::lock_guard lock(t.mutex);
    if (t.state == NSURLSessionTaskState::Canceling) {
        engine.cancel(identifier);
    } else if (t.state == NSURLSessionTaskState::Suspended && t.engineRunning) {
        engine.setPaused(identifier, true);
    }
}

// ---------------------------------------------------------------------------------------------
std::shared_ptr<NSURLSession> NSURLSession::sessionWithConfiguration(
    const NSURLSessionConfiguration& configuration, const std::shared_ptr<NSURLSessionDelegate>& delegate,
    std::shared_ptr<DispatchQueue> delegateQueue) {
    std::shared_ptr<NSURLSession> session(new NSURLSession());
    session->impl_ = std::make_shared<Impl>();
    session->impl_->self = session;
    session->impl_->configuration = configuration;
    session->impl_->delegate = delegate;
    session->impl_->delegateQueue = delegateQueue ? std::move(delegateQueue) : DispatchQueue::main();
    return session;
}

NSURLSession::~NSURLSession() = default;

const NSURLSessionConfiguration& NSURLSession::configuration() const {
    return impl_->configuration;
}
std::shared_ptr<NSURLSessionDelegate> NSURLSession::delegate() const {
    return impl_->delegate.lock();
}
const std::shared_ptr<DispatchQueue>& NSURLSession::delegateQueue() const {
    return impl_->delegateQueue;
}

std::string NSURLSession::sessionDescription() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->description;
}

void NSURLSession::setSessionDescription(std::string description) {
    std::lock_guard lock(impl_->mutex);
    impl_->description = std::move(description);
}

namespace {
template <class Task>
std::shared_ptr<Task> makeTask(const std::shared_ptr<NSURLSession::Impl>& session, NSURLRequest request,
                               bool download) {
    auto impl = std::make_shared<NSURLSessionTask::Impl>();
    impl->session = session;
    impl->download = download;
    impl->original = std::make_shared<const NSURLRequest>(std::move(request));
    auto task = std::make_shared<Task>(impl);
    impl->self = task;
    std::lock_guard lock(session->mutex);
    session->tasks[impl->identifier] = task;
    return task;
}
}  // namespace

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithRequest(const NSURLRequest& request) {
    return makeTask<NSURLSessionDataTask>(impl_, request, false);
}

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithRequest(NSURLRequest&& request) {
    return makeTask<NSURLSessionDataTask>(impl_, std::move(request), false);
}

std::shared_ptr<NSURLSessionDownloadTask> NSURLSession::downloadTaskWithRequest(const NSURLRequest& request) {
    return makeTask<NSURLSessionDownloadTask>(impl_, request, true);
}

std::shared_ptr<NSURLSessionDownloadTask> NSURLSession::downloadTaskWithResumeData(const Bytes& resumeData) {
    auto data = Value::fromJSON(
        std::string_view(reinterpret_cast<const char*>(resumeData.data()), resumeData.size()));
    NSURLRequest request;
    std::string partial;
    std::int64_t offset = 0;
    bool valid = data && data->isDictionary() && (*data)["URL"].isString();
    if (valid) {
        request.setURL((*data)["URL"].string());
        request.setTimeoutInterval((*data)["timeout"].doubleValue() > 0
                                       ? (*data)["timeout"].doubleValue()
                                       : NSURLRequest::DefaultTimeoutInterval);
        for (const auto& [name, value] : (*data)["headers"].dictionary())
            request.setValue(value.stringValue(), name);
        partial = (*data)["partialFile"].stringValue();
        offset = (*data)["bytesReceived"].longLongValue();
        // Only a partial file of our own download folder is continued.
        std::string folder = netsupport::temporaryDirectory() + "/";
        bool ours = partial.rfind(folder, 0) == 0 && partial.find("..") == std::string::npos;
        std::int64_t size = ours ? fileSize(partial) : -1;
        std::string validator = (*data)["ETag"].stringValue();
        if (validator.empty()) validator = (*data)["Last-Modified"].stringValue();
        if (size >= offset && offset > 0 && !validator.empty()) {
            request.setValue(validator, "If-Range");
        } else {
            offset = 0;  // nothing usable on disk: download it all again
            if (!ours) partial.clear();
        }
    }
    auto task = makeTask<NSURLSessionDownloadTask>(impl_, std::move(request), true);
    auto& t = task->impl();
    t.badResumeData = !valid;
    t.partialPath = partial;
    t.resumeOffset = offset;
    return task;
}

std::vector<std::shared_ptr<NSURLSessionTask>> NSURLSession::allTasks() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::shared_ptr<NSURLSessionTask>> tasks;
    for (const auto& [identifier, task] : impl_->tasks) tasks.push_back(task);
    std::sort(tasks.begin(), tasks.end(),
              [](const auto& a, const auto& b) { return a->taskIdentifier() < b->taskIdentifier(); });
    return tasks;
}

void NSURLSession::finishTasksAndInvalidate() {
    bool reportNow;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->invalidated) return;
        impl_->invalidated = true;
        // Tasks never resumed will not run any more: they count as ended.
        reportNow = impl_->tasks.empty();
    }
    std::vector<std::shared_ptr<NSURLSessionTask>> pending;
    for (auto& task : allTasks())
        if (task->state() == NSURLSessionTaskState::Suspended && !task->impl().started)
            pending.push_back(task);
    for (auto& task : pending) task->cancel();
    if (reportNow) {
        auto session = shared_from_this();
        impl_->delegateQueue->async([session] { session->impl().taskEnded(0); });
    }
}

void NSURLSession::invalidateAndCancel() {
    finishTasksAndInvalidate();
    for (auto& task : allTasks()) task->cancel();
}

bool NSURLSession::isInvalidated() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->invalidated;
}
