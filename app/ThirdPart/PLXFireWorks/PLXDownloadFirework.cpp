/*
 * Extends the request with a destination path, a choice between two kinds of task, and progress
 * guarded by its own mutex, while sending still goes through PLXFireworkHost.
 */
#include "PLXDownloadFirework.h"

#include "PLXFireworkHost.h"

// The base class copies the URL first; only then is the parameter moved into downloadUrlStr_.
PLXDownloadFirework::PLXDownloadFirework(std::string downloadUrl, Value parameters,
                                         std::string destinationPath)
    : PLXFirework(downloadUrl, std::move(parameters), PLXRequestMethodGET),
      downloadUrlStr_(std::move(downloadUrl)),
      destinationPath_(std::move(destinationPath)) {}

// The flag decides which task resume, suspend and the inherited status accessors see, so changing
// it after sending would point them at the other task.
std::shared_ptr<NSURLSessionTask> PLXDownloadFirework::currentTask() const {
    if (isProvideETagOrLastModified_) return downLoadTask();
    return dataTask();
}

void PLXDownloadFirework::resume() {
    auto task = currentTask();
    if (task && task->state() == NSURLSessionTaskState::Suspended) {
        task->resume();
        return;
    }
    PLXFireworkHost::sharedInstance().resumeFirework(shared_from_this());
}

void PLXDownloadFirework::suspend() {
    if (auto task = currentTask()) task->suspend();
}

NSProgress PLXDownloadFirework::downloadProgress() const {
    std::lock_guard<std::mutex> lock(progressMutex_);
    return downloadProgress_;
}

void PLXDownloadFirework::setDownloadProgress(const NSProgress& progress) {
    std::lock_guard<std::mutex> lock(progressMutex_);
    downloadProgress_ = progress;
}

std::optional<std::string> PLXDownloadFirework::downloadedContentPath() {
    return PLXFireworkHost::sharedInstance().downloadedContentPathWithFirework(shared_from_this());
}
