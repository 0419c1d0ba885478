#pragma once
// AFHTTPSessionManager: the HTTP client's session manager. It owns an NSURLSession and is its delegate;
// it builds requests with its request serializer (relative URLs resolved against `baseURL`), parses
// answers with its response serializer and calls the caller's blocks on the completion queue (the main
// queue unless set). Verbs: GET, HEAD, POST (also multipart), PUT, PATCH, DELETE; data tasks for
// prepared requests; download tasks from a request or from resume data.
//
// Subclassing: the URLSession overloads (NSURLSessionDelegate) are virtual; a subclass may handle some
// tasks itself and pass the rest to this class. Hooks can be set for a data task's received response,
// for an answer about to enter the URL cache, for data received, for a finished download and for a
// completed task. An answer enters the URL cache only when the response serializer accepted it.
//
// Lifetime: make managers with std::make_shared (the session is made on first use and holds the manager
// only while tasks run). Threading: start calls from any thread; all blocks and hooks run on the main
// queue (the session's delegate queue), completion blocks on the completion queue.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AFHTTPRequestSerializer.h"
#include "AFHTTPResponseSerializer.h"
#include "AFSecurityPolicy.h"
#include "NSProgress.h"
#include "NSURLSession.h"

class DispatchQueue;

// Posted (by the manager or a subclass) when a finished download could not be moved to its destination.
extern const std::string AFURLSessionDownloadTaskDidFailToMoveFileNotification;

class AFHTTPSessionManager : public NSURLSessionDelegate,
                             public std::enable_shared_from_this<AFHTTPSessionManager> {
public:
    using DataTaskPtr = std::shared_ptr<NSURLSessionDataTask>;
    using DownloadTaskPtr = std::shared_ptr<NSURLSessionDownloadTask>;
    using TaskPtr = std::shared_ptr<NSURLSessionTask>;
    using Progress = std::function<void(const NSProgress&)>;
    using Success = std::function<void(const DataTaskPtr& task, const Value& responseObject)>;
    using Failure = std::function<void(const DataTaskPtr& task, const NSError& error)>;  // task may be null
    using HeadSuccess = std::function<void(const DataTaskPtr& task)>;
    using DataCompletion = std::function<void(const NSHTTPURLResponse& response, const Value& responseObject,
                                              const NSError* error)>;
    // Where to move a finished download (path), given the temporary file and the answer.
    using Destination =
        std::function<std::string(const std::string& targetPath, const NSHTTPURLResponse& response)>;
    using DownloadCompletion = std::function<void(const NSHTTPURLResponse& response,
                                                  const std::string& filePath, const NSError* error)>;
    // Serializers of one task in place of the manager's (a null one: the manager's, as it is when the
    // task is built or answered). They are only read, so one pair may serve many tasks at once; the
    // manager's own serializers stay as they are.
    struct TaskSerializers {
        std::shared_ptr<const AFHTTPRequestSerializer> request;
        std::shared_ptr<const AFHTTPResponseSerializer> response;
    };

    static std::shared_ptr<AFHTTPSessionManager> manager() {
        return std::make_shared<AFHTTPSessionManager>();
    }
    explicit AFHTTPSessionManager(std::string baseURL = {},
                                  std::optional<NSURLSessionConfiguration> configuration = std::nullopt);
    ~AFHTTPSessionManager() override;

    const std::string& baseURL() const { return baseURL_; }
    const std::shared_ptr<NSURLSession>& session();
    const NSURLSessionConfiguration& sessionConfiguration() const { return configuration_; }

    std::shared_ptr<AFHTTPRequestSerializer> requestSerializer() const;
    void setRequestSerializer(std::shared_ptr<AFHTTPRequestSerializer> serializer);
    std::shared_ptr<AFHTTPResponseSerializer> responseSerializer() const;
    void setResponseSerializer(std::shared_ptr<AFHTTPResponseSerializer> serializer);
    const AFSecurityPolicy& securityPolicy() const { return securityPolicy_; }
    void setSecurityPolicy(const AFSecurityPolicy& policy) { securityPolicy_ = policy; }
    // nullptr: the main queue.
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue) { completionQueue_ = std::move(queue); }

    std::vector<TaskPtr> tasks() const;
    std::vector<DataTaskPtr> dataTasks() const;
    std::vector<DownloadTaskPtr> downloadTasks() const;
    // Invalidates the session: with cancelPendingTasks the running tasks are cancelled, otherwise they
    // finish. No new task starts afterwards (their failure blocks get NSURLErrorCancelled).
    void invalidateSessionCancelingTasks(bool cancelPendingTasks);

    // Verbs: the task is already started; nullptr (and the failure block, asynchronously) when the
    // request cannot be built.
    DataTaskPtr GET(const std::string& URLString, const Value& parameters, const Progress& downloadProgress,
                    Success success, Failure failure);
    DataTaskPtr GET(const std::string& URLString, const Value& parameters, Success success, Failure failure) {
        return GET(URLString, parameters, nullptr, std::move(success), std::move(failure));
    }
    DataTaskPtr HEAD(const std::string& URLString, const Value& parameters, HeadSuccess success,
                     Failure failure);
    DataTaskPtr POST(const std::string& URLString, const Value& parameters, const Progress& uploadProgress,
                     Success success, Failure failure);
    DataTaskPtr POST(const std::string& URLString, const Value& parameters, Success success,
                     Failure failure) {
        return POST(URLString, parameters, Progress(), std::move(success), std::move(failure));
    }
    // Multipart POST: the parameters as plain fields, then the parts the block adds.
    DataTaskPtr POST(const std::string& URLString, const Value& parameters,
                     const std::function<void(AFMultipartFormData&)>& constructingBody,
                     const Progress& uploadProgress, Success success, Failure failure,
                     const TaskSerializers& serializers = {});
    // Any method, with serializers of the task's own; started like the verbs above.
    DataTaskPtr dataTaskWithHTTPMethod(const std::string& method, const std::string& URLString,
                                       const Value& parameters, const TaskSerializers& serializers,
                                       const Progress& uploadProgress, const Progress& downloadProgress,
                                       Success success, Failure failure);
    DataTaskPtr PUT(const std::string& URLString, const Value& parameters, Success success, Failure failure);
    DataTaskPtr PATCH(const std::string& URLString, const Value& parameters, Success success,
                      Failure failure);
    DataTaskPtr DELETE(const std::string& URLString, const Value& parameters, Success success,
                       Failure failure);

    // Tasks for prepared requests; not started (call resume()). A given response serializer parses this
    // task's answer instead of the manager's.
    DataTaskPtr dataTaskWithRequest(
        const NSURLRequest& request, const Progress& uploadProgress, const Progress& downloadProgress,
        DataCompletion completionHandler,
        std::shared_ptr<const AFHTTPResponseSerializer> responseSerializer = nullptr);
    DataTaskPtr dataTaskWithRequest(const NSURLRequest& request, DataCompletion completionHandler) {
        return dataTaskWithRequest(request, nullptr, nullptr, std::move(completionHandler));
    }
    DownloadTaskPtr downloadTaskWithRequest(const NSURLRequest& request, const Progress& downloadProgress,
                                            Destination destination, DownloadCompletion completionHandler);
    DownloadTaskPtr downloadTaskWithResumeData(const Bytes& resumeData, const Progress& downloadProgress,
                                               Destination destination, DownloadCompletion completionHandler);

    // Hooks (nullptr removes them). They run on the main queue.
    using DidReceiveResponseBlock = std::function<NSURLSessionResponseDisposition(
        NSURLSession& session, const DataTaskPtr& dataTask, const NSHTTPURLResponse& response)>;
    using WillCacheResponseBlock = std::function<std::optional<NSCachedURLResponse>(
        NSURLSession& session, const DataTaskPtr& dataTask, const NSCachedURLResponse& proposedResponse)>;
    using DidReceiveDataBlock =
        std::function<void(NSURLSession& session, const DataTaskPtr& dataTask, const Bytes& data)>;
    using DidFinishDownloadingBlock = std::function<std::string(
        NSURLSession& session, const DownloadTaskPtr& downloadTask, const std::string& location)>;
    using TaskDidCompleteBlock =
        std::function<void(NSURLSession& session, const TaskPtr& task, const NSError* error)>;
    void setDataTaskDidReceiveResponseBlock(DidReceiveResponseBlock block);
    void setDataTaskWillCacheResponseBlock(WillCacheResponseBlock block);
    void setDataTaskDidReceiveDataBlock(DidReceiveDataBlock block);
    void setDownloadTaskDidFinishDownloadingBlock(DidFinishDownloadingBlock block);
    void setTaskDidCompleteBlock(TaskDidCompleteBlock block);

    // NSURLSessionDelegate: the manager's own handling; subclasses override and call these for tasks
    // they do not handle themselves.
    using NSURLSessionDelegate::URLSession;
    NSURLSessionResponseDisposition URLSession(NSURLSession& session, const DataTaskPtr& dataTask,
                                               const NSHTTPURLResponse& response) override;
    void URLSession(NSURLSession& session, const DataTaskPtr& dataTask, Bytes data) override;
    std::optional<NSCachedURLResponse> URLSession(NSURLSession& session, const DataTaskPtr& dataTask,
                                                  const NSCachedURLResponse& proposedResponse) override;
    void URLSession(NSURLSession& session, const DownloadTaskPtr& downloadTask, std::int64_t bytesWritten,
                    std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) override;
    void URLSession(NSURLSession& session, const DownloadTaskPtr& downloadTask,
                    const std::string& location) override;
    void URLSession(NSURLSession& session, const TaskPtr& task, const NSError* error) override;

    // The absolute URL text for a URL relative to baseURL (absolute URLs are kept).
    std::string resolveURL(const std::string& URLString) const;
    // Whether resolveURL keeps `URLString` as it is (absolute, or no baseURL).
    bool isUsedAsGiven(const std::string& URLString) const;

private:
    struct TaskDelegate;
    DataTaskPtr makeDataTask(NSURLRequest&& request, std::shared_ptr<TaskDelegate> delegate);
    DataTaskPtr startDataTask(std::optional<NSURLRequest> request, const NSError& buildError,
                              std::shared_ptr<const AFHTTPResponseSerializer> responseSerializer,
                              const Progress& uploadProgress, const Progress& downloadProgress,
                              Success success, Failure failure);
    std::shared_ptr<TaskDelegate> delegateForTask(const NSURLSessionTask& task) const;
    // A task's delegate lives in the task itself (its delegate state, marked as this manager's).
    void addDelegate(NSURLSessionTask& task, std::shared_ptr<TaskDelegate> delegate);
    void addDownloadDelegate(NSURLSessionTask& task, const Progress& downloadProgress,
                             Destination destination, DownloadCompletion completionHandler);
    std::shared_ptr<const AFHTTPResponseSerializer> responseSerializerFor(const TaskDelegate& delegate) const;
    void complete(std::function<void()> block) const;

    std::string baseURL_;
    NSURLSessionConfiguration configuration_;
    std::shared_ptr<NSURLSession> session_;
    AFSecurityPolicy securityPolicy_;
    std::shared_ptr<DispatchQueue> completionQueue_;
    mutable std::mutex mutex_;
    std::shared_ptr<AFHTTPRequestSerializer> requestSerializer_;
    std::shared_ptr<AFHTTPResponseSerializer> responseSerializer_;
    DidReceiveResponseBlock didReceiveResponse_;
    WillCacheResponseBlock willCacheResponse_;
    DidReceiveDataBlock didReceiveData_;
    DidFinishDownloadingBlock didFinishDownloading_;
    TaskDidCompleteBlock taskDidComplete_;
};
