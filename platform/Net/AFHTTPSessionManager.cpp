/*
 * Builds requests, runs them as tasks of one lazily created NSURLSession and turns the session's
 * callbacks into the caller's blocks. A TaskDelegate attached to each task before it starts
 * carries its blocks and collects its body; the completion callback takes it off, parses the body
 * and reports the result. The verbs meet in startDataTask, which also resumes the task, while the
 * tasks made from prepared requests or resume data are returned unstarted. mutex_ guards the
 * session, the serializers and the session-wide blocks, which are copied out under the lock and
 * run after it is released.
 */
#include "AFHTTPSessionManager.h"

#include <filesystem>

#include "Dispatch.h"
#include "Log.h"
#include "NSNotificationCenter.h"
#include "NetSupport.h"

// Posted with the error's userInfo and no object when a finished download cannot be moved. The
// task's own completion learns of it separately, through fileError.
const std::string AFURLSessionDownloadTaskDidFailToMoveFileNotification =
    "com.quillon.net.session.download.file-error";

// The state of one task, from its creation to its completion callback. It hangs on the task
// itself, so the manager keeps no table of running tasks that would need cleaning up.
struct AFHTTPSessionManager::TaskDelegate {
    Bytes data;
    Progress uploadProgress, downloadProgress;
    // A data task's end goes to `dataCompletion` (tasks for prepared requests) or to the verbs' blocks.
    DataCompletion dataCompletion;
    // Set by startDataTask. With it unset and no dataCompletion, nobody waits for the result and
    // the completion callback skips the parsing.
    bool verb = false;
    Success success;
    Failure failure;
    Destination destination;
    DownloadCompletion downloadCompletion;
    // Stays empty unless the file reached its destination, so an empty path in the download
    // completion means that nothing was moved.
    std::string downloadedFile;
    // Keeps a failed move until the completion callback, which reports it if the transfer itself
    // brought no error.
    std::optional<NSError> fileError;
    std::shared_ptr<const AFHTTPResponseSerializer> responseSerializer;  // none: the manager's
    // True once the cache callback has parsed the body. The completion callback then reuses
    // responseObject and serializationError, so a body is not parsed twice.
    bool serialized = false;
    Value responseObject;
    std::optional<NSError> serializationError;

    // A dataCompletion gets object and error together, so it can see the JSON of a refused answer.
    // The verbs' failure block gets just the error, where serializer errors carry the body in
    // userInfo.
    void finishData(const DataTaskPtr& task, const NSHTTPURLResponse& response, const Value& object,
                    const NSError* error) const {
        if (dataCompletion) {
            dataCompletion(response, object, error);
        } else if (error) {
            // The test for the block is nested on purpose: joined to the condition above, an error
            // without a failure block would fall through and call success.
            if (failure) failure(task, *error);
        } else if (success) {
            success(task, object);
        }
    }
};

AFHTTPSessionManager::AFHTTPSessionManager(std::string baseURL,
                                           std::optional<NSURLSessionConfiguration> configuration)
    : baseURL_(std::move(baseURL)),
      configuration_(configuration ? *configuration
                                   : NSURLSessionConfiguration::defaultSessionConfiguration()),
      requestSerializer_(AFHTTPRequestSerializer::serializer()),
      responseSerializer_(AFJSONResponseSerializer::serializer()) {
    // A base URL names a folder: relative paths go below it.
    if (!baseURL_.empty() && baseURL_.back() != '/') baseURL_ += '/';
}

AFHTTPSessionManager::~AFHTTPSessionManager() = default;

// The session is made on first use, not in the constructor, because shared_from_this needs a
// manager already owned by a shared_ptr. Its callbacks are set to arrive on the main queue, which
// complete() relies on. The reference is used after the lock is released, so session_ must not be
// reassigned once set.
const std::shared_ptr<NSURLSession>& AFHTTPSessionManager::session() {
    std::lock_guard lock(mutex_);
    if (!session_) {
        session_ = NSURLSession::sessionWithConfiguration(
            configuration_, std::static_pointer_cast<NSURLSessionDelegate>(shared_from_this()),
            DispatchQueue::main());
    }
    return session_;
}

// The caller gets its own shared_ptr, so a serializer replaced meanwhile stays alive until the
// request being built with it is done.
std::shared_ptr<AFHTTPRequestSerializer> AFHTTPSessionManager::requestSerializer() const {
    std::lock_guard lock(mutex_);
    return requestSerializer_;
}

void AFHTTPSessionManager::setRequestSerializer(std::shared_ptr<AFHTTPRequestSerializer> serializer) {
    std::lock_guard lock(mutex_);
    // Null restores the default, so the request code can use the serializer without a null test.
    requestSerializer_ = serializer ? std::move(serializer) : AFHTTPRequestSerializer::serializer();
}

std::shared_ptr<AFHTTPResponseSerializer> AFHTTPSessionManager::responseSerializer() const {
    std::lock_guard lock(mutex_);
    return responseSerializer_;
}

void AFHTTPSessionManager::setResponseSerializer(std::shared_ptr<AFHTTPResponseSerializer> serializer) {
    std::lock_guard lock(mutex_);
    // Null falls back to the JSON serializer, the same default as in the constructor.
    responseSerializer_ = serializer ? std::move(serializer) : AFJSONResponseSerializer::serializer();
}

// Reads session_ directly instead of calling session(), so asking for tasks does not create a
// session. The lock is released before the session is asked for its list.
std::vector<AFHTTPSessionManager::TaskPtr> AFHTTPSessionManager::tasks() const {
    std::shared_ptr<NSURLSession> session;
    {
        std::lock_guard lock(mutex_);
        session = session_;
    }
    return session ? session->allTasks() : std::vector<TaskPtr>{};
}

// The cast is unchecked and rests on isDownloadTask(): a task that is not a download is taken to
// be a data task. A new kind of task would need its own test here.
std::vector<AFHTTPSessionManager::DataTaskPtr> AFHTTPSessionManager::dataTasks() const {
    std::vector<DataTaskPtr> result;
    for (auto& task : tasks())
        if (!task->isDownloadTask()) result.push_back(std::static_pointer_cast<NSURLSessionDataTask>(task));
    return result;
}

std::vector<AFHTTPSessionManager::DownloadTaskPtr> AFHTTPSessionManager::downloadTasks() const {
    std::vector<DownloadTaskPtr> result;
    for (auto& task : tasks())
        if (task->isDownloadTask())
            result.push_back(std::static_pointer_cast<NSURLSessionDownloadTask>(task));
    return result;
}

void AFHTTPSessionManager::invalidateSessionCancelingTasks(bool cancelPendingTasks) {
    // Creates a session if there is none yet, just to invalidate it. The invalidated session stays
    // in session_, so later requests are not given a new one.
    auto& s = session();
    if (cancelPendingTasks) {
        s->invalidateAndCancel();
    } else {
        s->finishTasksAndInvalidate();
    }
}

// Both resolveURL and dataTaskWithHTTPMethod ask this, so they agree on which strings pass through
// unchanged.
bool AFHTTPSessionManager::isUsedAsGiven(const std::string& URLString) const {
    return URLString.find("://") != std::string::npos || baseURL_.empty();
}

std::string AFHTTPSessionManager::resolveURL(const std::string& URLString) const {
    if (isUsedAsGiven(URLString)) return URLString;
    auto base = netsupport::parseURL(baseURL_);
    if (!base) return URLString;
    if (!URLString.empty() && URLString[0] == '/') {
        // Host-relative: scheme and authority of the base.
        auto authorityEnd = baseURL_.find('/', baseURL_.find("://") + 3);
        // The search began just behind "://", so it stopped at the first slash after the host. The
        // slash the constructor puts at the end makes sure there is one to find.
        return baseURL_.substr(0, authorityEnd) + URLString;
    }
    std::string prefix = baseURL_.substr(0, baseURL_.find_first_of("?#"));
    return prefix.substr(0, prefix.rfind('/') + 1) + URLString;
}

// ---------------------------------------------------------------------------------------------
std::shared_ptr<AFHTTPSessionManager::TaskDelegate> AFHTTPSessionManager::delegateForTask(
    const NSURLSessionTask& task) const {
    // The state is stored under this manager's address, where addDelegate puts a TaskDelegate, so
    // the unchecked cast holds. Callers must test the result for null.
    return std::static_pointer_cast<TaskDelegate>(task.delegateState(this));
}

// Has to run before the task is resumed: callbacks that find no delegate have nowhere to collect
// the body and no blocks to call.
void AFHTTPSessionManager::addDelegate(NSURLSessionTask& task, std::shared_ptr<TaskDelegate> delegate) {
    task.setDelegateState(this, std::move(delegate));
}

// The manager's serializer is looked up at the time of the call, not fixed when the task is made.
// Replacing it while a task runs changes how that answer is parsed, unless the task brought its
// own serializer.
std::shared_ptr<const AFHTTPResponseSerializer> AFHTTPSessionManager::responseSerializerFor(
    const TaskDelegate& delegate) const {
    if (delegate.responseSerializer) return delegate.responseSerializer;
    return responseSerializer();
}

// Meant for the session's callbacks, as running the block directly is right only on the main
// queue. Code that may run on another thread has to post to a queue itself, as startDataTask does.
void AFHTTPSessionManager::complete(std::function<void()> block) const {
    if (completionQueue_) {
        completionQueue_->async(std::move(block));
    } else {
        block();  // already on the main queue
    }
}

// The request is copied because the caller keeps its own. The task comes back unstarted, and
// nothing is sent until the caller resumes it.
AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::dataTaskWithRequest(
    const NSURLRequest& request, const Progress& uploadProgress, const Progress& downloadProgress,
    DataCompletion completionHandler, std::shared_ptr<const AFHTTPResponseSerializer> responseSerializer) {
    auto delegate = std::make_shared<TaskDelegate>();
    delegate->uploadProgress = uploadProgress;
    delegate->downloadProgress = downloadProgress;
    delegate->dataCompletion = std::move(completionHandler);
    delegate->responseSerializer = std::move(responseSerializer);
    return makeDataTask(NSURLRequest(request), std::move(delegate));
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::makeDataTask(NSURLRequest&& request,
                                                                     std::shared_ptr<TaskDelegate> delegate) {
    // Asked while the delegate is still here; it is moved away below. Just the API kind is
    // replaced: an API request with an image serializer becomes Image, while a request already
    // marked Image keeps that kind with a JSON serializer.
    NSURLResponseKind kind = responseSerializerFor(*delegate)->responseKind();
    // Limits by what the serializer reads.
    if (request.responseKind() == NSURLResponseKind::API && kind != NSURLResponseKind::API)
        request.setResponseKind(kind);
    DataTaskPtr task = session()->dataTaskWithRequest(std::move(request));
    addDelegate(*task, std::move(delegate));
    return task;
}

// Shared by both ways to make a download. The data blocks stay empty, and the file is handled by
// the destination and downloadCompletion alone.
void AFHTTPSessionManager::addDownloadDelegate(NSURLSessionTask& task, const Progress& downloadProgress,
                                               Destination destination,
                                               DownloadCompletion completionHandler) {
    auto delegate = std::make_shared<TaskDelegate>();
    delegate->downloadProgress = downloadProgress;
    delegate->destination = std::move(destination);
    delegate->downloadCompletion = std::move(completionHandler);
    addDelegate(task, delegate);
}

// The task is returned unstarted, with its delegate in place, so the caller can resume it without
// missing a callback.
AFHTTPSessionManager::DownloadTaskPtr AFHTTPSessionManager::downloadTaskWithRequest(
    const NSURLRequest& request, const Progress& downloadProgress, Destination destination,
    DownloadCompletion completionHandler) {
    auto task = session()->downloadTaskWithRequest(request);
    addDownloadDelegate(*task, downloadProgress, std::move(destination), std::move(completionHandler));
    return task;
}

AFHTTPSessionManager::DownloadTaskPtr AFHTTPSessionManager::downloadTaskWithResumeData(
    const Bytes& resumeData, const Progress& downloadProgress, Destination destination,
    DownloadCompletion completionHandler) {
    auto task = session()->downloadTaskWithResumeData(resumeData);
    addDownloadDelegate(*task, downloadProgress, std::move(destination), std::move(completionHandler));
    return task;
}

// The common end of the verbs. A request that could not be built gives a null task and reports
// buildError through the failure block; otherwise the task is already running when it is returned.
AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::startDataTask(
    std::optional<NSURLRequest> request, const NSError& buildError,
    std::shared_ptr<const AFHTTPResponseSerializer> responseSerializer, const Progress& uploadProgress,
    const Progress& downloadProgress, Success success, Failure failure) {
    if (!request) {
        if (failure) {
            auto queue = completionQueue_ ? completionQueue_ : DispatchQueue::main();
            // Posted rather than called, so the failure block does not run inside the verb's own
            // call. Both values are captured by copy, since buildError refers to a local variable
            // of the caller that is gone by then.
            queue->async([failure, buildError] { failure(nullptr, buildError); });
        }
        return nullptr;
    }
    auto delegate = std::make_shared<TaskDelegate>();
    delegate->uploadProgress = uploadProgress;
    delegate->downloadProgress = downloadProgress;
    delegate->verb = true;
    delegate->success = std::move(success);
    delegate->failure = std::move(failure);
    delegate->responseSerializer = std::move(responseSerializer);
    auto task = makeDataTask(std::move(*request), std::move(delegate));
    // Comes last, when the delegate is attached and callbacks may arrive.
    task->resume();
    return task;
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::dataTaskWithHTTPMethod(
    const std::string& method, const std::string& URLString, const Value& parameters,
    const TaskSerializers& serializers, const Progress& uploadProgress, const Progress& downloadProgress,
    Success success, Failure failure) {
    NSError error;
    std::optional<NSURLRequest> request;
    // An absolute URL (or one without a base URL) is used as it is, without a resolved copy.
    std::string resolved;
    // The assignment in parentheses yields resolved itself, so URL refers to one of two existing
    // strings and no temporary is made. resolved must therefore live as long as URL is used.
    const std::string& URL = isUsedAsGiven(URLString) ? URLString : (resolved = resolveURL(URLString));
    // A serializer passed for this call wins over the manager's. error matters only when no
    // request comes back, which is when startDataTask reads it.
    if (serializers.request) {
        request = serializers.request->requestWithMethod(method, URL, parameters, &error);
    } else {
        request = requestSerializer()->requestWithMethod(method, URL, parameters, &error);
    }
    return startDataTask(std::move(request), error, serializers.response, uploadProgress, downloadProgress,
                         std::move(success), std::move(failure));
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::GET(const std::string& URLString,
                                                            const Value& parameters,
                                                            const Progress& downloadProgress, Success success,
                                                            Failure failure) {
    return dataTaskWithHTTPMethod("GET", URLString, parameters, {}, nullptr, downloadProgress,
                                  std::move(success), std::move(failure));
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::HEAD(const std::string& URLString,
                                                             const Value& parameters, HeadSuccess success,
                                                             Failure failure) {
    // The wrapper drops the body value, which a HEAD answer does not have. It must test success
    // itself, because the wrapper is not empty and finishData will call it even when the caller
    // passed no block. With an empty body, validateResponse checks only the status.
    return dataTaskWithHTTPMethod(
        "HEAD", URLString, parameters, {}, nullptr, nullptr,
        [success](const DataTaskPtr& task, const Value&) {
            if (success) success(task);
        },
        std::move(failure));
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::POST(const std::string& URLString,
                                                             const Value& parameters,
                                                             const Progress& uploadProgress, Success success,
                                                             Failure failure) {
    return dataTaskWithHTTPMethod("POST", URLString, parameters, {}, uploadProgress, nullptr,
                                  std::move(success), std::move(failure));
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::POST(
    const std::string& URLString, const Value& parameters,
    const std::function<void(AFMultipartFormData&)>& constructingBody, const Progress& uploadProgress,
    Success success, Failure failure, const TaskSerializers& serializers) {
    // Follows the same path as the other verbs but builds a multipart body. The URL can go through
    // resolveURL without a test, as an absolute one comes back unchanged.
    NSError error;
    auto requestSerializer = serializers.request ? serializers.request : this->requestSerializer();
    auto request = requestSerializer->multipartFormRequestWithMethod("POST", resolveURL(URLString),
                                                                     parameters, constructingBody, &error);
    return startDataTask(std::move(request), error, serializers.response, uploadProgress, nullptr,
                         std::move(success), std::move(failure));
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::PUT(const std::string& URLString,
                                                            const Value& parameters, Success success,
                                                            Failure failure) {
    // Where the parameters go is the request serializer's decision: PUT is not among its default
    // URL methods, so they form the body.
    return dataTaskWithHTTPMethod("PUT", URLString, parameters, {}, nullptr, nullptr, std::move(success),
                                  std::move(failure));
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::PATCH(const std::string& URLString,
                                                              const Value& parameters, Success success,
                                                              Failure failure) {
    return dataTaskWithHTTPMethod("PATCH", URLString, parameters, {}, nullptr, nullptr, std::move(success),
                                  std::move(failure));
}

AFHTTPSessionManager::DataTaskPtr AFHTTPSessionManager::DELETE(const std::string& URLString,
                                                               const Value& parameters, Success success,
                                                               Failure failure) {
    // DELETE is among the request serializer's default URL methods, so the parameters end up in
    // the query string unless that set is changed.
    return dataTaskWithHTTPMethod("DELETE", URLString, parameters, {}, nullptr, nullptr, std::move(success),
                                  std::move(failure));
}

// ---------------------------------------------------------------------------------------------
void AFHTTPSessionManager::setDataTaskDidReceiveResponseBlock(DidReceiveResponseBlock block) {
    // The callbacks copy the block under the same lock, so a new one takes effect from the next
    // callback, while a copy already running finishes undisturbed.
    std::lock_guard lock(mutex_);
    didReceiveResponse_ = std::move(block);
}
void AFHTTPSessionManager::setDataTaskWillCacheResponseBlock(WillCacheResponseBlock block) {
    std::lock_guard lock(mutex_);
    willCacheResponse_ = std::move(block);
}
void AFHTTPSessionManager::setDataTaskDidReceiveDataBlock(DidReceiveDataBlock block) {
    std::lock_guard lock(mutex_);
    didReceiveData_ = std::move(block);
}
void AFHTTPSessionManager::setDownloadTaskDidFinishDownloadingBlock(DidFinishDownloadingBlock block) {
    std::lock_guard lock(mutex_);
    didFinishDownloading_ = std::move(block);
}
void AFHTTPSessionManager::setTaskDidCompleteBlock(TaskDidCompleteBlock block) {
    std::lock_guard lock(mutex_);
    taskDidComplete_ = std::move(block);
}

NSURLSessionResponseDisposition AFHTTPSessionManager::URLSession(NSURLSession& session,
                                                                 const DataTaskPtr& dataTask,
                                                                 const NSHTTPURLResponse& response) {
    // Copied under the lock and called outside it: the block may use the manager, and holding
    // mutex_ here would make it lock twice on one thread. The other callbacks follow the same
    // pattern. Without a block the answer is let through.
    DidReceiveResponseBlock block;
    {
        std::lock_guard lock(mutex_);
        block = didReceiveResponse_;
    }
    return block ? block(session, dataTask, response) : NSURLSessionResponseDisposition::Allow;
}

void AFHTTPSessionManager::URLSession(NSURLSession& session, const DataTaskPtr& dataTask, Bytes data) {
    auto delegate = delegateForTask(*dataTask);
    if (delegate && delegate->downloadProgress)
        delegate->downloadProgress(
            {dataTask->countOfBytesReceived(), dataTask->countOfBytesExpectedToReceive()});
    DidReceiveDataBlock block;
    {
        std::lock_guard lock(mutex_);
        block = didReceiveData_;
    }
    // The session-wide block has to see the bytes before they are moved into the delegate below.
    // It also runs for tasks without a delegate, whose data is not collected.
    if (block) block(session, dataTask, data);
    if (!delegate) return;
    if (delegate->data.empty()) {
        delegate->data = std::move(data);  // most answers arrive in one piece
    } else {
        // Later pieces are appended in order of arrival: after pieces of 3 and 2 bytes the
        // delegate holds 5.
        delegate->data.insert(delegate->data.end(), data.begin(), data.end());
    }
}

std::optional<NSCachedURLResponse> AFHTTPSessionManager::URLSession(
    NSURLSession& session, const DataTaskPtr& dataTask, const NSCachedURLResponse& proposedResponse) {
    // Only an answer the response serializer accepts may be stored: a refused status, type or body
    // must not come back later from the cache as if it were good.
    if (auto delegate = delegateForTask(*dataTask)) {
        NSError error;
        // Parses the whole proposed body and keeps the object even when there is an error, since
        // the JSON serializer may return one for a refused status.
        delegate->responseObject = responseSerializerFor(*delegate)->responseObjectForResponse(
            proposedResponse.response(), proposedResponse.data(), &error);
        delegate->serialized = true;
        // An empty domain stands for no error. A refused answer is dropped before the session-wide
        // block is asked, so that block cannot have it stored.
        if (!error.domain.empty()) {
            delegate->serializationError = error;
            return std::nullopt;
        }
    }
    WillCacheResponseBlock block;
    {
        std::lock_guard lock(mutex_);
        block = willCacheResponse_;
    }
    return block ? block(session, dataTask, proposedResponse)
                 : std::optional<NSCachedURLResponse>(proposedResponse);
}

void AFHTTPSessionManager::URLSession(NSURLSession&, const DownloadTaskPtr& downloadTask, std::int64_t,
                                      std::int64_t totalBytesWritten,
                                      std::int64_t totalBytesExpectedToWrite) {
    // The totals are passed on as they come. The size of the single write is not used.
    if (auto delegate = delegateForTask(*downloadTask); delegate && delegate->downloadProgress)
        delegate->downloadProgress({totalBytesWritten, totalBytesExpectedToWrite});
}

void AFHTTPSessionManager::URLSession(NSURLSession& session, const DownloadTaskPtr& downloadTask,
                                      const std::string& location) {
    DidFinishDownloadingBlock block;
    {
        std::lock_guard lock(mutex_);
        block = didFinishDownloading_;
    }
    auto delegate = delegateForTask(*downloadTask);
    std::string destination;
    // The session-wide block takes precedence: when it is set, the task's own destination is not
    // asked, even if the block returns an empty path.
    if (block) {
        destination = block(session, downloadTask, location);
    } else if (delegate && delegate->destination) {
        destination = delegate->destination(location, downloadTask->response().value_or(NSHTTPURLResponse()));
    }
    // Without a destination the file is left where it is and downloadedFile stays empty.
    if (destination.empty()) return;
    if (destination.rfind("file://", 0) == 0) destination = destination.substr(7);
    std::error_code ec;
    // Clears away an older file. The result needs no check: a missing file is no error, and rename
    // sets ec anew.
    std::filesystem::remove(destination, ec);
    std::filesystem::rename(location, destination, ec);
    if (ec) {  // another file system: copy instead
        ec.clear();
        // Any failed rename leads here, so ec now tells whether the copy worked. copy_file creates
        // no folders, so a missing target folder fails here as well and is reported below.
        std::filesystem::copy_file(location, destination, std::filesystem::copy_options::overwrite_existing,
                                   ec);
    }
    if (ec) {
        NSError error =
            makeNetError(NSCocoaErrorDomain, 516, "The downloaded file could not be moved: " + ec.message());
        if (delegate) delegate->fileError = error;
        NSNotificationCenter::defaultCenter().post(AFURLSessionDownloadTaskDidFailToMoveFileNotification,
                                                   nullptr, error.userInfo);
        return;
    }
    if (delegate) delegate->downloadedFile = destination;
}

// The last callback for a task. The session-wide block runs first and sees just the transfer
// error; failed moves and parsing errors go only to the task's own blocks.
void AFHTTPSessionManager::URLSession(NSURLSession& session, const TaskPtr& task, const NSError* error) {
    // Taken out: the task is done with it.
    auto delegate = std::static_pointer_cast<TaskDelegate>(task->takeDelegateState(this));
    TaskDidCompleteBlock block;
    {
        std::lock_guard lock(mutex_);
        block = taskDidComplete_;
    }
    if (block) block(session, task, error);
    if (!delegate) return;
    std::shared_ptr<const NSHTTPURLResponse> response = task->sharedResponse();
    // A task that failed before any answer arrived has no response. An empty one takes its place
    // because the blocks expect a reference.
    if (!response) response = std::make_shared<const NSHTTPURLResponse>();
    // Downloads do not pass through the response serializer, so judging the status code is left to
    // the completion block.
    if (task->isDownloadTask()) {
        if (!delegate->downloadCompletion) return;
        std::optional<NSError> failure;
        // The transfer error comes before a failed move, as it is the earlier cause.
        if (error) {
            failure = *error;
        } else if (delegate->fileError) {
            failure = delegate->fileError;
        }
        // Run directly, the block can use the local values by reference. On another queue it runs
        // after this function has returned, so the lambda below has to own all of them. In both
        // cases the error pointer is valid only during the call.
        if (!completionQueue_) {  // already on the main queue
            delegate->downloadCompletion(*response, delegate->downloadedFile, failure ? &*failure : nullptr);
            return;
        }
        complete([delegate, response = std::move(response), failure = std::move(failure)] {
            delegate->downloadCompletion(*response, delegate->downloadedFile, failure ? &*failure : nullptr);
        });
        return;
    }
    if (!delegate->dataCompletion && !delegate->verb) return;
    std::optional<NSError> failure;
    Value object;
    if (error) {
        failure = *error;
        // What arrived before the failure is added to the error, while the object stays null: a
        // partial body is not parsed.
        if (!delegate->data.empty())
            failure->userInfo.set(NSURLResponseSerializationDataKey, Value::data(delegate->data));
    } else {
        // Not yet parsed when the cache callback did not run for this answer.
        if (!delegate->serialized) {
            NSError serializationError;
            delegate->responseObject = responseSerializerFor(*delegate)->responseObjectForResponse(
                *response, delegate->data, &serializationError);
            if (!serializationError.domain.empty()) delegate->serializationError = serializationError;
        }
        object = delegate->responseObject;
        // Object and error can both be set here, as for a 422 with a JSON body. finishData decides
        // who sees which.
        failure = delegate->serializationError;
    }
    auto dataTask = std::static_pointer_cast<NSURLSessionDataTask>(task);
    if (!completionQueue_) {  // already on the main queue
        delegate->finishData(dataTask, *response, object, failure ? &*failure : nullptr);
        return;
    }
    // The blocks get the task only while someone else still holds it.
    complete([delegate, weakTask = std::weak_ptr<NSURLSessionDataTask>(dataTask),
              response = std::move(response), object = std::move(object), failure = std::move(failure)] {
        // lock() gives null when nobody else holds the task any more, so blocks run on a
        // completion queue must be ready for a null task.
        delegate->finishData(weakTask.lock(), *response, object, failure ? &*failure : nullptr);
    });
}
