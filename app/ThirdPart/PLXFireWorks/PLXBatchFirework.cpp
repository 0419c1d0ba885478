/*
 * Counts the outcomes of a group of requests and turns them into a single success or failure
 * report. Each member gets the batch as its internal delegate before it starts, and its outcome
 * comes back through fireworkFinished or fireworkFailed. Those update the counters under the
 * mutex, then hand over to reportIfDone or reportFailure, where reported_ lets one report through.
 * The observer and the blocks are called with the mutex released.
 */
#include "PLXBatchFirework.h"

PLXBatchFirework::PLXBatchFirework(FireworkList fireworks, bool shouldCancelAllFireworkIfOneFireworkFailed)
    : internalFireworkArr_(std::move(fireworks)),
      shouldCancelAllFirework_(shouldCancelAllFireworkIfOneFireworkFailed) {}

PLXBatchFirework::~PLXBatchFirework() {
    // Members no longer hold the batch once it can be destroyed; cancelling keeps stray requests from running
    // on.
    for (const auto& firework : internalFireworkArr_) firework->cancel();
}

void PLXBatchFirework::resume() {
    for (const auto& firework : internalFireworkArr_) {
        // Set before the start, so an early outcome already finds the batch.
        firework->setInternalDelegate(shared_from_this());
        firework->resume();
    }
}

void PLXBatchFirework::cancel() {
    for (const auto& firework : internalFireworkArr_) firework->cancel();
    cleanRetainCycle();
}

void PLXBatchFirework::suspend() {
    for (const auto& firework : internalFireworkArr_) firework->suspend();
}

void PLXBatchFirework::resumeWithSuccessBlock(SuccessBlock success, FailureBlock failure) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        successBlock_ = std::move(success);
        failureBlock_ = std::move(failure);
    }
    resume();
}

void PLXBatchFirework::cleanRetainCycle() {
    std::lock_guard<std::mutex> lock(mutex_);
    successBlock_ = nullptr;
    failureBlock_ = nullptr;
}

void PLXBatchFirework::fireworkFinished(const std::shared_ptr<PLXFirework>&) {
    // Keeps the batch alive to the end of the call, even if a callback releases the other
    // references.
    auto self = shared_from_this();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++excutedCount_;
        ++finishedCount_;
    }
    reportIfDone();
}

void PLXBatchFirework::fireworkFailed(const std::shared_ptr<PLXFirework>& firework) {
    auto self = shared_from_this();
    bool failNow = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++excutedCount_;
        failedFireworks_.push_back(firework);
        failNow = shouldCancelAllFirework_ && !reported_;
    }
    if (failNow) {
        reportFailure();
        return;
    }
    reportIfDone();
}

void PLXBatchFirework::reportFailure() {
    auto self = shared_from_this();
    FireworkList failed;
    FailureBlock failure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked and set under one lock, so of two failures arriving together only the first
        // reports.
        if (reported_) return;
        reported_ = true;
        failed = failedFireworks_;
        failure = failureBlock_;
    }
    if (auto observer = delegate()) observer->batchFireworkFailed(self, failed);
    // reported_ is already set, so failures caused by these cancels cannot start a second report.
    if (shouldCancelAllFirework_) {
        for (const auto& firework : internalFireworkArr_) firework->cancel();
    }
    if (failure) failure(self, failed);
    cleanRetainCycle();
}

void PLXBatchFirework::reportIfDone() {
    auto self = shared_from_this();
    SuccessBlock success;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (reported_ || excutedCount_ != static_cast<long>(internalFireworkArr_.size())) return;
        // reported_ stays false on this path because reportFailure sets it itself and would return
        // at once if it were true. With three members and one failure, excutedCount_ is 3 and
        // failedFireworks_ holds one, so the batch fails.
        if (!failedFireworks_.empty()) {
            success = nullptr;
        } else {
            reported_ = true;
            success = successBlock_;
        }
    }
    if (!failedFireworks().empty()) {
        reportFailure();
        return;
    }
    if (auto observer = delegate()) observer->batchFireworkFinished(self);
    if (success) success(self);
    cleanRetainCycle();
}

PLXBatchFirework::FireworkList PLXBatchFirework::failedFireworks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failedFireworks_;
}

long PLXBatchFirework::excutedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return excutedCount_;
}

long PLXBatchFirework::finishedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finishedCount_;
}
