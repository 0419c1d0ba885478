#pragma once
// NSURLSession: makes tasks for requests and reports their progress to its delegate. All transfers of
// all sessions run on libcurl's multi interface driven from the main run loop (they move while the main
// thread runs the loop); every report is handed to the session's delegate queue (the main queue unless
// another is given). Answers are bounded by the configuration's limits for their kind (size, overall time).
//
// Cookies: unless the request or configuration turns them off, the configuration's cookie store adds a
// "Cookie" field (unless the request sets one) and takes every "Set-Cookie" of the answer.
// URL cache: a GET whose cache policy allows it is answered from the configuration's URL cache while the
// stored answer is fresh; a successful GET answer (status 200) is offered to the delegate and stored.
//
// The session keeps its delegate alive only while tasks run. After invalidation no new task starts (a
// task made then completes at once with NSURLErrorCancelled).
//
// Threading: every call is safe from any thread.
#include <memory>
#include <string>
#include <vector>

#include "NSURLSessionConfiguration.h"
#include "NSURLSessionDelegate.h"
#include "NSURLSessionTask.h"

class DispatchQueue;

class NSURLSession : public std::enable_shared_from_this<NSURLSession> {
public:
    struct Impl;

    static std::shared_ptr<NSURLSession> sessionWithConfiguration(
        const NSURLSessionConfiguration& configuration,
        const std::shared_ptr<NSURLSessionDelegate>& delegate = nullptr,
        std::shared_ptr<DispatchQueue> delegateQueue = nullptr);
    ~NSURLSession();

    const NSURLSessionConfiguration& configuration() const;
    std::shared_ptr<NSURLSessionDelegate> delegate() const;
    const std::shared_ptr<DispatchQueue>& delegateQueue() const;
    std::string sessionDescription() const;
    void setSessionDescription(std::string description);

    // New tasks, suspended until resume().
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithRequest(const NSURLRequest& request);
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithRequest(NSURLRequest&& request);  // taken, not copied
    std::shared_ptr<NSURLSessionDownloadTask> downloadTaskWithRequest(const NSURLRequest& request);
    // Continues a download from the resume data of cancelByProducingResumeData or of a failed download's
    // error (NSURLSessionDownloadTaskResumeData). Unreadable resume data: the task, once resumed, completes
    // with NSURLErrorBadURL.
    std::shared_ptr<NSURLSessionDownloadTask> downloadTaskWithResumeData(const Bytes& resumeData);

    // Tasks not yet completed.
    std::vector<std::shared_ptr<NSURLSessionTask>> allTasks() const;
    // No new tasks; running ones finish; then the delegate hears URLSession(session, nullptr).
    void finishTasksAndInvalidate();
    // No new tasks; running ones are cancelled.
    void invalidateAndCancel();
    bool isInvalidated() const;

    Impl& impl() const { return *impl_; }

private:
    NSURLSession() = default;
    std::shared_ptr<Impl> impl_;
};
