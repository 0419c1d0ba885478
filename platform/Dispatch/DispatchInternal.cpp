#include "DispatchInternal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace dispatch_detail {

namespace {
thread_local bool tlsWorker = false;
thread_local DispatchQueue* tlsCurrent = nullptr;
thread_local const HeldQueue* tlsHeld = nullptr;

// A bound high enough for blocks that wait on each other, low enough to stop a runaway.
std::size_t maxThreads() {
    return std::max<std::size_t>(64, 4 * std::thread::hardware_concurrency());
}
}  // namespace

ThreadPool& ThreadPool::shared() {
    static ThreadPool* pool = new ThreadPool();  // immortal: detached workers use it until exit
    return *pool;
}

void ThreadPool::submit(Block job) {
    bool spawn = false;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++inProgress_;
        if (jobs_.size() > idle_ && threads_ < maxThreads()) {
            spawn = true;
            ++threads_;
        }
    }
    if (spawn) {
        try {
            std::thread([this] { work(); }).detach();
            return;
        } catch (const std::system_error& error) {
            std::lock_guard lock(mutex_);
            --threads_;
            logError(std::string("Dispatch: could not start a pool thread: ") + error.what());
        }
    }
    cv_.notify_one();
}

std::size_t ThreadPool::jobsInProgress() {
    std::lock_guard lock(mutex_);
    return inProgress_;
}

void ThreadPool::work() {
    tlsWorker = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (jobs_.empty()) {
            ++idle_;
            cv_.wait(lock);
            --idle_;
        }
        Block job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // release what the block captured before waiting again
        lock.lock();
        --inProgress_;
    }
}

HeldQueueScope::HeldQueueScope(DispatchQueue* queue, const HeldQueue* outer)
    : node_{queue, outer}, savedCurrent_(tlsCurrent), savedHeld_(tlsHeld) {
    tlsCurrent = queue;
    tlsHeld = &node_;
}

HeldQueueScope::~HeldQueueScope() {
    tlsCurrent = savedCurrent_;
    tlsHeld = savedHeld_;
}

const HeldQueue* heldQueues() {
    return tlsHeld;
}
DispatchQueue* runningQueue() {
    return tlsCurrent;
}

bool holds(const DispatchQueue* queue) {
    if (queue->kind() == DispatchQueue::Kind::Main && DispatchQueue::isMainThread()) return true;
    for (const HeldQueue* link = tlsHeld; link; link = link->outer) {
        if (link->queue == queue) return true;
    }
    return false;
}

const HeldQueue* chainForWaiter(HeldQueue& mainLink) {
    if (!DispatchQueue::isMainThread()) return tlsHeld;
    mainLink = {DispatchQueue::main().get(), tlsHeld};
    return &mainLink;
}

bool isWorkerThread() {
    return tlsWorker;
}

void logError(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

void fatal(const std::string& message) {
    logError(message);
    std::abort();
}

void Latch::open(std::exception_ptr error) {
    // Notified under the lock: the waiter may destroy the latch as soon as it sees it open.
    std::lock_guard lock(mutex_);
    open_ = true;
    error_ = std::move(error);
    cv_.notify_all();
}

bool Latch::isOpen() {
    std::lock_guard lock(mutex_);
    return open_;
}

void Latch::wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
}

void Latch::rethrowIfFailed() {
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
}

}  // namespace dispatch_detail
