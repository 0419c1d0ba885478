#pragma once
// NSURLSessionTask: one transfer of a session. A task is made suspended; `resume` starts it. Its state
// moves running → (suspended ↔ running) → cancelling → completed, or running → completed. The session
// reports the task's progress and end to its delegate on the delegate queue; the values read here
// (response, error, byte counts) are those already reported there.
//
// NSURLSessionDataTask collects the body in memory (handed to the delegate piece by piece);
// NSURLSessionDownloadTask writes it to a temporary file and can be cancelled producing resume data
// (a small dictionary: URL, bytes so far in a partial file, ETag / Last-Modified), from which a new
// download task continues with "Range" and "If-Range".
//
// Threading: every call is safe from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "NSHTTPURLResponse.h"
#include "NSURLError.h"

enum class NSURLSessionTaskState { Running = 0, Suspended = 1, Canceling = 2, Completed = 3 };

class NSURLSessionTask : public std::enable_shared_from_this<NSURLSessionTask> {
public:
    struct Impl;
    virtual ~NSURLSessionTask();

    unsigned long taskIdentifier() const;
    NSURLSessionTaskState state() const;
    const NSURLRequest& originalRequest() const;
    NSURLRequest currentRequest() const;
    std::optional<NSHTTPURLResponse> response() const;
    // The same answer without copying it (nullptr while none has arrived).
    std::shared_ptr<const NSHTTPURLResponse> sharedResponse() const;
    std::optional<NSError> error() const;
    std::int64_t countOfBytesReceived() const;
    std::int64_t countOfBytesExpectedToReceive() const;  // -1 while unknown
    std::int64_t countOfBytesSent() const;
    std::int64_t countOfBytesExpectedToSend() const;
    std::string taskDescription() const;
    void setTaskDescription(std::string description);

    // Starts a new task or continues a suspended one. No effect once cancelling or completed.
    void resume();
    // Holds the transfer (no bytes move) until resume. No effect unless running.
    void suspend();
    // Ends the task with NSURLErrorCancelled. No effect once cancelling or completed.
    void cancel();

    bool isDownloadTask() const;
    Impl& impl() const { return *impl_; }

    // What the session's delegate keeps for this task between its reports, in the task itself instead of
    // a table of its own. The slot is marked with its owner: only that owner reads or takes it (nullptr
    // for any other, or when empty); taking it empties it.
    void setDelegateState(const void* owner, std::shared_ptr<void> state);
    std::shared_ptr<void> delegateState(const void* owner) const;
    std::shared_ptr<void> takeDelegateState(const void* owner);

protected:
    explicit NSURLSessionTask(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

class NSURLSessionDataTask : public NSURLSessionTask {
public:
    explicit NSURLSessionDataTask(std::shared_ptr<Impl> impl) : NSURLSessionTask(std::move(impl)) {}
};

class NSURLSessionDownloadTask : public NSURLSessionTask {
public:
    explicit NSURLSessionDownloadTask(std::shared_ptr<Impl> impl) : NSURLSessionTask(std::move(impl)) {}
    // Cancels and hands the resume data to the handler on the session's delegate queue (empty bytes when
    // the transfer cannot be resumed: nothing received, or no ETag / Last-Modified to resume against).
    void cancelByProducingResumeData(std::function<void(const Bytes& resumeData)> completionHandler);
};
