#pragma once
// PLXResumeDownloadTask: the record of one running resumable download — destination, partial file, form,
// byte counts, the output stream of the Range form, and the serial queue on which all of this download's
// callback work runs in arrival order.
//
// Threading: its fields are touched only on its own queue (created with the record).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Dispatch.h"
#include "NSError.h"
#include "NSFileManager.h"
#include "NSURLSessionTask.h"

class PLXResumeDownloadTask {
public:
    explicit PLXResumeDownloadTask(unsigned long taskIdentifier = 0);
    ~PLXResumeDownloadTask();

    unsigned long taskIdentifier() const { return taskIdentifier_; }
    void setTaskIdentifier(unsigned long identifier) { taskIdentifier_ = identifier; }
    // Created on first use, named after the task identifier.
    const std::shared_ptr<DispatchQueue>& queue();

    std::string destinationPath;
    std::string cachePath;
    std::string requestURL;  // the URL text of the request the task was made with
    std::unique_ptr<NSOutputStream> outputStream;
    bool isProvidedETagOrLastModified = true;
    std::uint64_t totalBytesWritten = 0;
    std::uint64_t totalBytesExpectedToWrite = 0;
    // Set when this download must end as a failure whatever the transport says (no Content-Length,
    // a stream error, a failed move to the destination, an error status).
    std::optional<NSError> failure;
    bool finished = false;  // the content reached the destination
    std::weak_ptr<NSURLSessionTask> task;

private:
    unsigned long taskIdentifier_;
    std::once_flag queueOnce_;
    std::shared_ptr<DispatchQueue> queue_;
};
