/*
 * Runs a list of requests in sequence, using nextFireworkIndex_ as the cursor. Each success
 * reaches fireworkFinished, which asks fireNextFirework for the next member and reports success
 * when there is none. A failure goes to fireworkFailed, which reports it and starts nothing more.
 * The mutex guards the list, the cursor and the blocks, and is released before members, blocks or
 * the observer are called.
 */
#include "PLXChainFirework.h"

PLXChainFirework::PLXChainFirework(std::vector<std::shared_ptr<PLXFirework>> fireworks)
    : internalFireworkArr_(std::move(fireworks)) {}

void PLXChainFirework::resume() {
    fireNextFirework();
}

void PLXChainFirework::cancel() {
    cancelAllFirework();
}

std::shared_ptr<PLXFirework> PLXChainFirework::runningFirework() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The cursor points past the member started last: after the second start it is 2 and this
    // gives 1. Before any start it gives -1, and a cleared list fails the upper check, so both
    // return null.
    long index = nextFireworkIndex_ - 1;
    if (index < 0 || index >= static_cast<long>(internalFireworkArr_.size())) return nullptr;
    return internalFireworkArr_[index];
}

void PLXChainFirework::suspend() {
    if (auto firework = runningFirework()) firework->suspend();
}

bool PLXChainFirework::fireNextFirework() {
    std::shared_ptr<PLXFirework> next;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Also true once a cancel has cleared the list, which is how cancelling stops the chain.
        if (nextFireworkIndex_ >= static_cast<long>(internalFireworkArr_.size())) return false;
        next = internalFireworkArr_[nextFireworkIndex_++];
    }
    // Outside the lock, because an outcome delivered during resume would come back here and lock
    // the mutex again.
    next->setInternalDelegate(shared_from_this());
    next->resume();
    return true;
}

void PLXChainFirework::cancelAfterwardFirework() {
    std::lock_guard<std::mutex> lock(mutex_);
    internalFireworkArr_.clear();
    successBlock_ = nullptr;
    failureBlock_ = nullptr;
}

void PLXChainFirework::cancelAllFirework() {
    // Fetched before the list is cleared, and before the lock, which runningFirework takes itself.
    auto running = runningFirework();
    if (running) running->cancel();
    std::lock_guard<std::mutex> lock(mutex_);
    internalFireworkArr_.clear();
}

void PLXChainFirework::resumeWithSuccessBlock(SuccessBlock success, FailureBlock failure) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        successBlock_ = std::move(success);
        failureBlock_ = std::move(failure);
    }
    resume();
}

void PLXChainFirework::cleanRetainCycle() {
    std::lock_guard<std::mutex> lock(mutex_);
    successBlock_ = nullptr;
    failureBlock_ = nullptr;
}

void PLXChainFirework::fireworkFinished(const std::shared_ptr<PLXFirework>&) {
    auto self = shared_from_this();  // a member may hold the last reference
    if (fireNextFirework()) return;
    SuccessBlock success;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        success = successBlock_;
    }
    if (success) success(self);
    // Frees blocks that may have captured the chain and would keep it alive.
    cleanRetainCycle();
    if (auto observer = delegate()) observer->chainFireworkFinished(self);
}

void PLXChainFirework::fireworkFailed(const std::shared_ptr<PLXFirework>& firework) {
    auto self = shared_from_this();
    FailureBlock failure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failure = failureBlock_;
    }
    if (failure) failure(self, firework);
    cleanRetainCycle();
    if (auto observer = delegate()) observer->chainFireworkFailed(self, firework);
}

std::vector<std::shared_ptr<PLXFirework>> PLXChainFirework::fireworkArr() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return internalFireworkArr_;
}

long PLXChainFirework::nextFireworkIndex() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nextFireworkIndex_;
}
