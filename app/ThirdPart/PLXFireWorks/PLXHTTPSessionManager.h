#pragma once
// PLXHTTPSessionManager: the request framework's session manager — the HTTP client's manager plus
// resumable file downloads to a destination path, in two forms:
// - download-task form (isProvidedETagOrLastModified true): the client's download task; when it fails, its
//   resume data go to a partial-data file and the next download of the URL continues from them;
// - data-task form: the body is written into a partial file, and the next download of the URL asks for the
//   rest with "Range: bytes=<n-1>-".
// Partial files live in "<tmp>/kPLXIncompleteDownLoadPath/<md5 of the URL>". A download whose content
// cannot be moved to its destination ends as a failure (the content stays at the partial path, which
// downloadedContentPathWithURLString reports).
//
// Threading: start calls from any thread. Callbacks of a recorded download run on that download's serial
// queue; success and failure run on the main queue. A semaphore guards the two maps.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "AFHTTPSessionManager.h"
#include "NSError.h"
#include "PLXResumeDownloadTask.h"

class PLXHTTPSessionManager : public AFHTTPSessionManager {
public:
    using DownloadSuccess = std::function<void(const TaskPtr& task, const std::string& filePath)>;
    using DownloadFailure = std::function<void(const TaskPtr& task, const NSError& error)>;

    static std::shared_ptr<PLXHTTPSessionManager> manager() {
        return std::make_shared<PLXHTTPSessionManager>();
    }
    explicit PLXHTTPSessionManager(std::string baseURL = {},
                                   std::optional<NSURLSessionConfiguration> configuration = std::nullopt);

    using AFHTTPSessionManager::GET;
    // The started task, or none when the request cannot be built (failure then runs on the main queue).
    // Given serializers build the request (and read a data-task form's answer) instead of the manager's.
    TaskPtr GET(const std::string& URLString, const Value& parameters, const std::string& destinationPath,
                bool isProvidedETagOrLastModified, const Progress& progress, DownloadSuccess success,
                DownloadFailure failure, const TaskSerializers& serializers = {});
    std::optional<std::string> downloadedContentPathWithURLString(const std::string& URLString);

    // The partial-file folder, or "" when it cannot be created.
    static std::string cacheDirectory();
    static std::uint64_t fileSizeForPath(const std::string& path);
    // Sets "Range" when the partial file holds at least 2 bytes.
    static bool shouldResumeAtPath(const std::string& path, NSURLRequest& request);

    void semaphoreLock() { semaphore_.wait(); }
    void semaphoreUnlock() { semaphore_.signal(); }

    using AFHTTPSessionManager::URLSession;
    NSURLSessionResponseDisposition URLSession(NSURLSession& session, const DataTaskPtr& dataTask,
                                               const NSHTTPURLResponse& response) override;
    void URLSession(NSURLSession& session, const DataTaskPtr& dataTask, Bytes data) override;
    void URLSession(NSURLSession& session, const DownloadTaskPtr& downloadTask,
                    const std::string& location) override;
    void URLSession(NSURLSession& session, const TaskPtr& task, const NSError* error) override;

private:
    std::shared_ptr<PLXResumeDownloadTask> recordFor(unsigned long taskIdentifier);
    void record(const std::shared_ptr<PLXResumeDownloadTask>& download);
    void setDownloadedContentPath(const std::string& url, const std::string& path);
    void finishDataTaskDownload(PLXResumeDownloadTask& download);

    DispatchSemaphore semaphore_{1};
    std::map<unsigned long, std::shared_ptr<PLXResumeDownloadTask>> plxResumeDownloadTaskDic_;
    std::map<std::string, std::string> downloadedContentPath_;
};
