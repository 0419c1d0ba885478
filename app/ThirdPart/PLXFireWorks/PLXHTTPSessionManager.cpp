/*
 * Runs resumable file downloads on top of the HTTP client's callbacks. GET builds the request,
 * creates a record for the download and stores it under the task's identifier before starting the
 * task. The session callbacks look that record up: tasks without one go straight to the client's
 * own handling, recorded ones do their file work on the record's serial queue. Those steps leave
 * their outcome in the record's failure and finished fields. The completion callback queues the
 * last step, which drops the record and then hands over to the client on the delegate queue, so
 * the caller's blocks read an outcome that is already settled.
 */
#include "PLXHTTPSessionManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "NSNotificationCenter.h"
#include "NSString+PLXAdditions.h"
#include "NSURLError.h"
#include "NSURLSession.h"
#include "PLXLog.h"

namespace {
// The failures a download reports besides the HTTP client's own: their domain, code and text, in one place.
struct PLXDownloadFailure {
    const std::string& domain;
    long code;
    const char* text;

    // Suits failures whose text is complete in itself. Where a path, a stream error or further
    // user info belongs to the message, the callers build the NSError from the three fields.
    NSError error() const { return NSError::make(domain, code, text); }
};
namespace PLXDownloadFailures {
// The partial-download folder cannot be made.
const PLXDownloadFailure noDirectory{NSCocoaErrorDomain, 512, "PLXNetWork creat directory failed"};
// The partial file cannot be cut back to where the server's range starts.
const PLXDownloadFailure truncateFailed{NSCocoaErrorDomain, 512,
                                        "PLXNetWork could not truncate the partial file"};
// Writing to the partial file failed (the stream's error follows the text).
const PLXDownloadFailure writeFailed{NSCocoaErrorDomain, 512, "PLXNetWork write failed: "};
// The finished content cannot be moved to its destination (the destination follows the text).
const PLXDownloadFailure moveFailed{NSCocoaErrorDomain, 516, "PLXNetWork move file to url failed:"};
// A resumable download's answer names no length.
const PLXDownloadFailure noContentLength{NSCocoaErrorDomain, 303,
                                         "Http Header did not contain Content-Length."};
// The connection ended before the announced length arrived.
const PLXDownloadFailure endedEarly{NSURLErrorDomain, NSURLErrorNetworkConnectionLost,
                                    "The download ended before its content was complete."};
}  // namespace PLXDownloadFailures

std::string pathOfLocation(const std::string& location) {
    return location.rfind("file://", 0) == 0 ? location.substr(7) : location;
}

// An absent response counts as no success; otherwise 200 to 299 passes.
bool isSuccessStatus(const std::optional<NSHTTPURLResponse>& response) {
    return response && response->statusCode() >= 200 && response->statusCode() < 300;
}

// With no response the status is reported as 0. The number is also stored under its own key, so a
// caller can read it without parsing the text.
NSError badStatusError(const std::optional<NSHTTPURLResponse>& response) {
    long status = response ? response->statusCode() : 0;
    Value info = Value::emptyDictionary();
    info.set(NSLocalizedDescriptionKey,
             "Request failed: " + NSHTTPURLResponse::localizedStringForStatusCode(status) + " (" +
                 std::to_string(status) + ")");
    info.set(NSURLResponseSerializationStatusCodeKey, status);
    return NSError{NSURLResponseSerializationErrorDomain, NSURLErrorBadServerResponse, info};
}

// Takes domain and code from moveFailed but builds the user info here, because the description
// ends with the destination and the reason names both paths.
NSError moveError(const std::string& from, const std::string& to) {
    Value info = Value::emptyDictionary();
    const PLXDownloadFailure& failure = PLXDownloadFailures::moveFailed;
    info.set(NSLocalizedDescriptionKey, failure.text + to);
    info.set(NSLocalizedFailureReasonErrorKey, "Could not move " + from + " to " + to);
    return NSError{failure.domain, failure.code, info};
}

// Removes an existing file; false (with the console line) when it exists and cannot be removed.
bool removeIfPresent(const std::string& path, const char* message) {
    auto& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(path)) return true;
    if (files.removeItemAtPath(path)) return true;
    PLX_LOG(std::string(message) + path);
    return false;
}
}  // namespace

PLXHTTPSessionManager::PLXHTTPSessionManager(std::string baseURL,
                                             std::optional<NSURLSessionConfiguration> configuration)
    : AFHTTPSessionManager(std::move(baseURL), std::move(configuration)) {}

// Makes sure of the folder on every call instead of trusting an earlier one, so a temporary folder
// emptied in the meantime is created again. The returned copy is made while the lock is still
// held.
std::string PLXHTTPSessionManager::cacheDirectory() {
    static std::mutex mutex;
    static std::string directory;
    std::lock_guard<std::mutex> lock(mutex);
    std::string path =
        stringByAppendingPathComponent(AppContainer::temporaryPath(), "kPLXIncompleteDownLoadPath");
    if (!NSFileManager::defaultManager().createDirectoryAtPath(path, true)) {
        PLX_LOG("PLXNetWork creat directory failed:" + path);
        directory.clear();
        return {};
    }
    directory = path;
    return directory;
}

// A path that cannot be examined gives 0, so a missing partial file and an empty one are treated
// alike.
std::uint64_t PLXHTTPSessionManager::fileSizeForPath(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// Changes the request, so it has to run before the task is made from it. With 100 bytes on disk it
// asks for "bytes=99-". A partial file that already holds all 500 bytes of a 500-byte resource
// asks for "bytes=499-", which a server can still satisfy, while "bytes=500-" would lie past the
// end.
bool PLXHTTPSessionManager::shouldResumeAtPath(const std::string& path, NSURLRequest& request) {
    std::uint64_t size = fileSizeForPath(path);
    // Size 0 would wrap around in the subtraction below, and size 1 would ask for "bytes=0-",
    // which is the whole content anyway.
    if (size < 2) return false;
    // The last byte held is fetched again, so the answer always overlaps what is on disk.
    request.setValue("bytes=" + std::to_string(size - 1) + "-", "Range");
    return true;
}

// A null result means the task is not one of these downloads, and the overrides below then use the
// client's handling. The semaphore has a count of one and is not recursive: a thread that holds it
// must not call this or the other helpers that take it, or it waits forever.
std::shared_ptr<PLXResumeDownloadTask> PLXHTTPSessionManager::recordFor(unsigned long taskIdentifier) {
    semaphoreLock();
    auto it = plxResumeDownloadTaskDic_.find(taskIdentifier);
    auto record = it == plxResumeDownloadTaskDic_.end() ? nullptr : it->second;
    semaphoreUnlock();
    return record;
}

void PLXHTTPSessionManager::record(const std::shared_ptr<PLXResumeDownloadTask>& download) {
    semaphoreLock();
    plxResumeDownloadTaskDic_[download->taskIdentifier()] = download;
    semaphoreUnlock();
}

void PLXHTTPSessionManager::setDownloadedContentPath(const std::string& url, const std::string& path) {
    semaphoreLock();
    downloadedContentPath_[url] = path;
    semaphoreUnlock();
}

// The keys are the full URLs of the built requests, with base URL and query applied. The string
// given here is looked up as it stands, so a relative path is not resolved first. The value is
// copied out before the semaphore is released.
std::optional<std::string> PLXHTTPSessionManager::downloadedContentPathWithURLString(
    const std::string& URLString) {
    semaphoreLock();
    auto it = downloadedContentPath_.find(URLString);
    std::optional<std::string> path;
    if (it != downloadedContentPath_.end()) path = it->second;
    semaphoreUnlock();
    return path;
}

AFHTTPSessionManager::TaskPtr PLXHTTPSessionManager::GET(
    const std::string& URLString, const Value& parameters, const std::string& destinationPath,
    bool isProvidedETagOrLastModified, const Progress& progress, DownloadSuccess success,
    DownloadFailure failure, const TaskSerializers& serializers) {
    NSError buildError;
    auto requestSerializer = serializers.request ? serializers.request : this->requestSerializer();
    auto request =
        requestSerializer->requestWithMethod("GET", resolveURL(URLString), parameters, &buildError);
    std::string directory = cacheDirectory();
    if (!request || directory.empty()) {
        if (request) buildError = PLXDownloadFailures::noDirectory.error();
        // Queued even when GET is called on the main queue, so the failure block does not run
        // before GET has returned.
        DispatchQueue::main()->async([failure, buildError] {
            if (failure) failure(nullptr, buildError);
        });
        return nullptr;
    }
    auto download = std::make_shared<PLXResumeDownloadTask>();
    download->destinationPath = destinationPath;
    // The name depends on the URL alone, not on the destination, which is how a later GET for the
    // same URL finds what an earlier one left. Hashing also turns the slashes of a URL into a
    // usable file name.
    download->cachePath = stringByAppendingPathComponent(directory, plx_md5StringFromString(request->URL()));
    download->requestURL = request->URL();
    download->isProvidedETagOrLastModified = isProvidedETagOrLastModified;

    if (isProvidedETagOrLastModified) {
        // Capturing the record keeps it alive after it has left the map. Its own failure is
        // checked before the client's error, because it names the actual cause, such as a bad
        // status or a failed move.
        auto completion = [download, success, failure](const NSHTTPURLResponse&, const std::string&,
                                                       const NSError* error) {
            TaskPtr task = download->task.lock();
            if (download->failure) {
                if (failure) failure(task, *download->failure);
            } else if (error) {
                if (failure) failure(task, *error);
            } else if (success) {
                success(task, download->destinationPath);
            }
        };
        auto destination = [download](const std::string&, const NSHTTPURLResponse&) {
            return download->destinationPath;
        };
        DownloadTaskPtr task;
        auto resumeData = NSFileManager::defaultManager().contentsAtPath(download->cachePath);
        // Resume data carry their own request information, so the request built above is not
        // passed on in this branch.
        if (resumeData && !resumeData->empty()) {
            task = downloadTaskWithResumeData(*resumeData, progress, destination, completion);
        } else {
            task = downloadTaskWithRequest(*request, progress, destination, completion);
        }
        if (!task) return nullptr;
        download->task = task;
        download->setTaskIdentifier(task->taskIdentifier());
        // Must come before resume: a callback that found no record would be treated as an ordinary
        // task and bypass the file handling.
        record(download);
        task->resume();
        return task;
    }

    // A file download, though a data task: the download limits bound it, not those of an API answer.
    request->setResponseKind(NSURLResponseKind::Download);
    // Also decides how the stream opens: append when a range is asked for, start afresh otherwise.
    // The server may still ignore the range, which the response callback sorts out.
    bool append = shouldResumeAtPath(download->cachePath, *request);
    download->outputStream = std::make_unique<NSOutputStream>(download->cachePath, append);
    download->outputStream->open();
    auto completion = [download, success, failure](const NSHTTPURLResponse&, const Value&,
                                                   const NSError* error) {
        // When this class cancels the task itself, the client's error only says "cancelled", so
        // the recorded failure goes first. After that, finished alone decides: an end without
        // error but with bytes outstanding is reported as endedEarly. In this form the blocks
        // receive a null task.
        if (download->failure) {
            if (failure) failure(nullptr, *download->failure);
        } else if (!download->finished) {
            if (failure) failure(nullptr, error ? *error : PLXDownloadFailures::endedEarly.error());
        } else if (success) {
            success(nullptr, download->destinationPath);
        }
    };
    auto task = dataTaskWithRequest(*request, nullptr, progress, completion, serializers.response);
    if (!task) return nullptr;
    download->task = task;
    download->setTaskIdentifier(task->taskIdentifier());
    record(download);
    task->resume();
    return task;
}

// The client's handler runs first and its answer stands unless the download has to be refused. A
// refusal records the reason on the download's queue and returns Cancel; the completion step is
// queued behind it and therefore finds that reason.
NSURLSessionResponseDisposition PLXHTTPSessionManager::URLSession(NSURLSession& session,
                                                                  const DataTaskPtr& dataTask,
                                                                  const NSHTTPURLResponse& response) {
    auto disposition = AFHTTPSessionManager::URLSession(session, dataTask, response);
    auto download = dataTask ? recordFor(dataTask->taskIdentifier()) : nullptr;
    if (!download || download->isProvidedETagOrLastModified) return disposition;
    if (!isSuccessStatus(response)) {
        // An error page must not be appended to the partial file.
        download->queue()->async([download, response] { download->failure = badStatusError(response); });
        return NSURLSessionResponseDisposition::Cancel;
    }
    // A negative length means the server named none. The data-task form recognises its end by
    // counting bytes against this length, so it cannot go on without it.
    long long length = response.expectedContentLength();
    if (length < 0) {
        download->queue()->async([download] {
            const PLXDownloadFailure& failure = PLXDownloadFailures::noContentLength;
            Value info = Value::emptyDictionary();
            info.set(NSLocalizedDescriptionKey, failure.text);
            info.set(NSLocalizedFailureReasonErrorKey,
                     "Resume DownLoadTask must provide Content-Length in Http Header.");
            info.set(NSLocalizedRecoverySuggestionErrorKey, "Please provide Content_length in Http Header");
            download->failure = NSError{failure.domain, failure.code, info};
        });
        return NSURLSessionResponseDisposition::Cancel;
    }
    // Queued ahead of the steps that write chunks, so the partial file has the right length before
    // the first byte of this answer is written.
    download->queue()->async([download, response, length] {
        // This is the length of the answer's body, not of the whole file. Resuming a 500-byte file
        // at byte 99 gives 401, and totalBytesWritten likewise counts only what this answer
        // brings.
        download->totalBytesExpectedToWrite = static_cast<std::uint64_t>(length);
        std::uint64_t start = 0;
        std::string range = response.valueForHTTPHeaderField("Content-Range");
        // Only a 206 may continue the partial file. For any other success status start stays 0,
        // since the body then begins at the first byte.
        if (response.statusCode() == 206 && range.rfind("bytes", 0) == 0) {
            std::vector<std::string> parts;
            std::string part;
            for (char c : range) {
                if (c == ' ' || c == '-' || c == '/') {
                    parts.push_back(part);
                    part.clear();
                } else {
                    part += c;
                }
            }
            parts.push_back(part);
            if (parts.size() == 4) {
                long long value = std::atoll(parts[1].c_str());
                start = value > 0 ? static_cast<std::uint64_t>(value) : 0;
            }
        }
        // Normally true when resuming, because the request overlaps by one byte: 100 bytes on disk
        // against a start of 99. A new download has 0 on both sides and keeps the stream GET
        // opened.
        if (fileSizeForPath(download->cachePath) != start) {
            if (download->outputStream) download->outputStream->close();
            if (start == 0) {
                PLX_LOG(
                    "this is not a range http response, resume downloadTask will just download it again, "
                    "there is "
                    "no resume");
                download->outputStream = std::make_unique<NSOutputStream>(download->cachePath, false);
            } else {
                // Cuts off the overlapping byte so that it is not stored twice: the file shrinks
                // from 100 to 99 bytes and the answer's first byte takes the free place. The
                // stream was closed above and is reopened in append mode at the new end. If the
                // cut fails, the recorded failure makes the write step ignore the chunks that
                // follow.
                if (::truncate(download->cachePath.c_str(), static_cast<off_t>(start)) != 0) {
                    download->failure = PLXDownloadFailures::truncateFailed.error();
                }
                download->outputStream = std::make_unique<NSOutputStream>(download->cachePath, true);
            }
            download->outputStream->open();
        }
    });
    return disposition;
}

// For a recorded data-task download the client's handler is not called, so the body goes to the
// partial file instead of being handed to the client.
void PLXHTTPSessionManager::URLSession(NSURLSession& session, const DataTaskPtr& dataTask, Bytes data) {
    auto download = dataTask ? recordFor(dataTask->taskIdentifier()) : nullptr;
    if (!download || download->isProvidedETagOrLastModified) {
        AFHTTPSessionManager::URLSession(session, dataTask, std::move(data));
        return;
    }
    // The queued step holds the manager through this pointer, which requires the manager itself to
    // be owned by a shared_ptr.
    auto self = std::static_pointer_cast<PLXHTTPSessionManager>(shared_from_this());
    download->queue()->async([self, download, dataTask, data = std::move(data)] {
        // Chunks may still be queued after a failure or after the file has been moved away; they
        // are dropped here.
        if (download->failure || download->finished || !download->outputStream) return;
        std::size_t written = 0;
        // A write may accept only part of the data, so the loop continues from the first unwritten
        // byte. Zero or a negative result ends it and counts as a failure below.
        while (written < data.size()) {
            long n = download->outputStream->write(data.data() + written, data.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        if (written < data.size()) {
            const PLXDownloadFailure& failure = PLXDownloadFailures::writeFailed;
            download->failure = NSError::make(failure.domain, failure.code,
                                              failure.text + download->outputStream->streamError());
            // The failure is recorded before the cancel, so the caller learns of the write error
            // and not of the cancellation that follows from it.
            dataTask->cancel();
            return;
        }
        download->totalBytesWritten += written;
        if (download->totalBytesWritten >= download->totalBytesExpectedToWrite)
            self->finishDataTaskDownload(*download);
    });
}

// Runs on the download's queue, called from the step that writes the last bytes or from the
// completion step. It must not be called with the semaphore held, because setDownloadedContentPath
// takes it.
void PLXHTTPSessionManager::finishDataTaskDownload(PLXResumeDownloadTask& download) {
    // Closed before the move, so the stream no longer has the file open when it changes its place.
    if (download.outputStream) download.outputStream->close();
    auto& files = NSFileManager::defaultManager();
    // An old file at the destination has to go first. If it cannot be removed, the move is skipped
    // and the content stays in the partial file.
    bool moved = removeIfPresent(download.destinationPath, "PLXNetWork remove path failed:") &&
                 files.moveItemAtPath(download.cachePath, download.destinationPath);
    if (moved) {
        setDownloadedContentPath(download.requestURL, download.destinationPath);
        removeIfPresent(download.cachePath, "PLXNetWork remove path failed:");
        download.finished = true;
    } else {
        PLX_LOG("PLXNetWork move file to url failed:" + download.destinationPath);
        // The complete content is still at the partial path, and the map points there. A later GET
        // asks only for the last byte again and, once that is written, comes back here to try the
        // move anew.
        setDownloadedContentPath(download.requestURL, download.cachePath);
        download.failure = moveError(download.cachePath, download.destinationPath);
    }
}

// Moves the temporary file itself and does not call the client's version for a recorded download.
// Because it waits on the download's queue, it must not be called from a step already running on
// that queue.
void PLXHTTPSessionManager::URLSession(NSURLSession& session, const DownloadTaskPtr& downloadTask,
                                       const std::string& location) {
    auto download = downloadTask ? recordFor(downloadTask->taskIdentifier()) : nullptr;
    if (!download) {
        AFHTTPSessionManager::URLSession(session, downloadTask, location);
        return;
    }
    auto self = std::static_pointer_cast<PLXHTTPSessionManager>(shared_from_this());
    std::string temporary = pathOfLocation(location);
    auto response = downloadTask->response();
    // Synchronous: the temporary file is gone once this callback returns.
    download->queue()->sync([self, download, temporary, response] {
        auto& files = NSFileManager::defaultManager();
        // A download task stores an error page in the temporary file just as it would the real
        // content, so the status is checked before the destination is touched.
        if (!isSuccessStatus(response)) {
            download->failure = badStatusError(response);
            return;
        }
        if (removeIfPresent(download->destinationPath, "PLXNetWork remove path failed:")) {
            if (files.moveItemAtPath(temporary, download->destinationPath)) {
                self->setDownloadedContentPath(download->requestURL, download->destinationPath);
                removeIfPresent(download->cachePath, "PLXNetWork remove path failed:");
                download->finished = true;
                return;
            }
            PLX_LOG("PLXNetWork move file to url failed:" + download->destinationPath);
        }
        // Reached when the old file could not be removed as well as when the move itself failed.
        // The failure is set before the attempt to keep the content, so the download ends as
        // failed even if that attempt succeeds.
        NSError error = moveError(temporary, download->destinationPath);
        download->failure = error;
        NSNotificationCenter::defaultCenter().post(AFURLSessionDownloadTaskDidFailToMoveFileNotification,
                                                   self, error.userInfo);
        // Tries to keep the fetched content at the partial path. The map is updated only once the
        // file is really there.
        if (!removeIfPresent(download->cachePath, "PLXNetWork remove path failed:")) return;
        if (!files.moveItemAtPath(temporary, download->cachePath)) {
            PLX_LOG("PLXNetWork move file to url failed:" + download->cachePath);
            return;
        }
        self->setDownloadedContentPath(download->requestURL, download->cachePath);
    });
}

void PLXHTTPSessionManager::URLSession(NSURLSession& session, const TaskPtr& task, const NSError* error) {
    auto download = task ? recordFor(task->taskIdentifier()) : nullptr;
    if (!download) {
        AFHTTPSessionManager::URLSession(session, task, error);
        return;
    }
    auto self = std::static_pointer_cast<PLXHTTPSessionManager>(shared_from_this());
    // Copied because the queued step runs after this callback may have returned, when the pointer
    // can no longer be relied on.
    std::optional<NSError> failure;
    if (error) failure = *error;
    // Queued behind the response and chunk steps of this download, so by now the pending bytes are
    // written and the outcome is known.
    download->queue()->async([self, download, task, failure] {
        self->semaphoreLock();
        self->plxResumeDownloadTaskDic_.erase(download->taskIdentifier());
        // Released before finishDataTaskDownload below, which takes the semaphore again when it
        // stores the content path.
        self->semaphoreUnlock();
        if (download->outputStream) download->outputStream->close();
        // With "Content-Length: 0" no chunk arrives, and 0 written against 0 expected counts as
        // complete. If bytes are outstanding, nothing is moved and the partial file stays for the
        // next GET.
        if (!download->isProvidedETagOrLastModified && !failure && !download->finished &&
            !download->failure && download->totalBytesWritten >= download->totalBytesExpectedToWrite) {
            self->finishDataTaskDownload(*download);  // an empty body never reached the write step
        }
        // A failed download task may bring resume data in its error. They replace the file at the
        // partial path, where the next GET for this URL reads them; an error without such data
        // leaves that file as it is.
        if (download->isProvidedETagOrLastModified && failure) {
            if (const Value* resumeData = failure->userInfo.find(NSURLSessionDownloadTaskResumeData);
                resumeData && resumeData->isData() && !resumeData->bytes().empty()) {
                if (removeIfPresent(download->cachePath, "PLXNetWork remove directory failed:")) {
                    NSFileManager::defaultManager().writeAtomically(download->cachePath, resumeData->bytes());
                }
            }
        }
        // Back to the session's delegate queue (the main queue), where the client's completion and the
        // download's success and failure blocks run, as they do for every other task.
        auto session = self->session();
        if (!session) return;
        const auto queue = session->delegateQueue() ? session->delegateQueue() : DispatchQueue::main();
        queue->async([self, task, failure] {
            // Asked for again because the session may have gone away while this block was waiting;
            // without one, the client's completion is not run.
            auto session = self->session();
            if (!session) return;
            // Names the client's version explicitly, so this override is not entered a second
            // time. The pointer refers to the block's own copy of the error, or is null after an
            // end without error.
            self->AFHTTPSessionManager::URLSession(*session, task, failure ? &*failure : nullptr);
        });
    });
}
