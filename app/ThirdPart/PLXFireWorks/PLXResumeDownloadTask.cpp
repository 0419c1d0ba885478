/*
 * Builds the download's serial queue on the first queue() call, so a later setTaskIdentifier no
 * longer changes its label, and closes any remaining stream on destruction.
 */
#include "PLXResumeDownloadTask.h"

PLXResumeDownloadTask::PLXResumeDownloadTask(unsigned long taskIdentifier)
    : taskIdentifier_(taskIdentifier) {}

const std::shared_ptr<DispatchQueue>& PLXResumeDownloadTask::queue() {
    std::call_once(queueOnce_, [this] {
        queue_ = DispatchQueue::serial("come.plx.http.session.manager.resume.delegate " +
                                       std::to_string(taskIdentifier_));
    });
    return queue_;
}

PLXResumeDownloadTask::~PLXResumeDownloadTask() {
    if (outputStream) outputStream->close();
}
