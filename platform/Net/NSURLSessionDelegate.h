#pragma once
// NSURLSessionDelegate: what a session tells its delegate, on the session's delegate queue, in order:
// a data task's response, its data, the offer to cache the answer, and its completion; a download task's
// progress, its finished file and its completion. Every call has an empty default.
//
// The calls are overloads of one name, `URLSession`, as the platform names them by their first piece; a
// subclass that overrides some of them should add `using Base::URLSession;` so the others stay visible.
//
// Threading: every call comes on the session's delegate queue, one at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "NSCachedURLResponse.h"
#include "NSURLError.h"

class NSURLSession;
class NSURLSessionTask;
class NSURLSessionDataTask;
class NSURLSessionDownloadTask;

enum class NSURLSessionResponseDisposition { Cancel = 0, Allow = 1 };

class NSURLSessionDelegate {
public:
    virtual ~NSURLSessionDelegate() = default;

    // URLSession:didBecomeInvalidWithError: (after invalidation, once every task has ended).
    virtual void URLSession(NSURLSession& session, const NSError* error);
    // URLSession:dataTask:didReceiveResponse:completionHandler: — Cancel ends the task.
    virtual NSURLSessionResponseDisposition URLSession(NSURLSession& session,
                                                       const std::shared_ptr<NSURLSessionDataTask>& dataTask,
                                                       const NSHTTPURLResponse& response);
    // URLSession:dataTask:didReceiveData: — the bytes are the delegate's to keep (moved to it).
    virtual void URLSession(NSURLSession& session, const std::shared_ptr<NSURLSessionDataTask>& dataTask,
                            Bytes data);
    // URLSession:dataTask:willCacheResponse:completionHandler: — what to store (none: nothing). Asked for a
    // successful GET answer of a session that has a URL cache, before the task's completion.
    virtual std::optional<NSCachedURLResponse> URLSession(
        NSURLSession& session, const std::shared_ptr<NSURLSessionDataTask>& dataTask,
        const NSCachedURLResponse& proposedResponse);
    // URLSession:downloadTask:didWriteData:totalBytesWritten:totalBytesExpectedToWrite:
    virtual void URLSession(NSURLSession& session,
                            const std::shared_ptr<NSURLSessionDownloadTask>& downloadTask,
                            std::int64_t bytesWritten, std::int64_t totalBytesWritten,
                            std::int64_t totalBytesExpectedToWrite);
    // URLSession:downloadTask:didFinishDownloadingToURL: — the file at `location` is removed when this
    // returns.
    virtual void URLSession(NSURLSession& session,
                            const std::shared_ptr<NSURLSessionDownloadTask>& downloadTask,
                            const std::string& location);
    // URLSession:task:didCompleteWithError: — error nullptr on success.
    virtual void URLSession(NSURLSession& session, const std::shared_ptr<NSURLSessionTask>& task,
                            const NSError* error);
};
