#include "DispatchInternal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace dispatch_detail {

namespace {
thread_local ThreadPool* tlsPool = nullptr;

// Whether the thread is running or ready to run, from its state in /proc ("R"); a thread that has
// ended or cannot be read counts as not running.
bool threadRuns(int id) {
    std::FILE* file = std::fopen(("/proc/self/task/" + std::to_string(id) + "/stat").c_str(), "r");
    if (!file) return false;
    char text[512];
    const std::size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[n] = '\0';
    // "id (name) S ...": the name may hold spaces and parentheses, the state follows the last ')'.
    const char* close = std::strrchr(text, ')');
    return close && close[1] == ' ' && close[2] == 'R';
}

thread_local DispatchQueue* tlsCurrent = nullptr;
thread_local const HeldQueue* tlsHeld = nullptr;
}  // namespace

ThreadStarts& ThreadStarts::process() {
    static ThreadStarts* starts = new ThreadStarts();  // immortal: its exit handler runs after main()
    return *starts;
}

ThreadStarts::ThreadStarts() : pid_(getpid()) {
    // Registered after the sanitizers' own exit handlers, so it runs before their leak check.
    std::atexit([] { process().waitAtExit(); });
}

std::thread ThreadStarts::start(std::function<void()> body) {
    {
        std::lock_guard lock(mutex_);
        if (exiting_) return {};
        ++starting_;
    }
    try {
        return std::thread([this, body = std::move(body)] {
            {
                std::lock_guard lock(mutex_);
                --starting_;
            }
            cv_.notify_all();
            body();
        });
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            --starting_;
        }
        cv_.notify_all();
        throw;
    }
}

void ThreadStarts::waitAtExit() {
    if (getpid() != pid_) return;
    std::unique_lock lock(mutex_);
    exiting_ = true;
    cv_.wait(lock, [this] { return starting_ == 0; });
}

ThreadPool& ThreadPool::shared() {
    // Up to one worker per core at work; at most max(64, 4 × cores) threads while workers wait on each
    // other's jobs.
    static ThreadPool* pool =
        new ThreadPool(std::max<std::size_t>(2, std::thread::hardware_concurrency()),
                       std::max<std::size_t>(64, 4 * std::thread::hardware_concurrency()));  // immortal
    return *pool;
}

ThreadPool::ThreadPool(std::size_t usual, std::size_t most, std::chrono::milliseconds stallCheck)
    : usual_(std::max<std::size_t>(1, usual)), most_(std::max(usual_, most)), stallCheck_(stallCheck) {}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;  // no thread is started from here on, so `threads_` stays as it is
    }
    cv_.notify_all();
    monitorCv_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    if (monitor_.joinable()) monitor_.join();
}

std::size_t ThreadPool::jobsInProgress() const {
    std::lock_guard lock(mutex_);
    return inProgress_;
}

std::size_t ThreadPool::threadsStarted() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void ThreadPool::submit(Block job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ++inProgress_;
    startWorkerIfNeeded();
    if (idle_ > 0) cv_.notify_one();
}

void ThreadPool::startWorkerIfNeeded() {
    if (stopping_) return;
    if (!jobsWaitForAWorker()) return;  // a worker is free, or about to be, for each job
    const std::size_t atWork = threads_.size() - waiting_;
    if (atWork >= usual_ || threads_.size() >= most_) {
        // The workers at work may be blocked: the monitor looks.
        if (threads_.size() < most_) {
            if (!monitor_.joinable()) {
                try {
                    monitor_ = ThreadStarts::process().start([this] { monitor(); });
                } catch (const std::system_error& error) {
                    logError(std::string("Dispatch: could not start the pool's monitor: ") + error.what());
                }
            }
            monitorCv_.notify_one();
        }
        return;
    }
    startWorker();
}

void ThreadPool::startWorker() {
    if (stopping_ || threads_.size() >= most_) return;
    try {
        std::thread thread = ThreadStarts::process().start([this] { work(); });
        if (!thread.joinable()) return;  // the process is ending
        threads_.push_back(std::move(thread));
        ++starting_;  // the worker counts itself out once it holds `mutex_`, which this caller holds
    } catch (const std::system_error& error) {
        logError(std::string("Dispatch: could not start a pool thread: ") + error.what());
    }
}

void ThreadPool::work() {
    tlsPool = this;
    std::unique_lock lock(mutex_);
    --starting_;
    workerIds_.push_back(static_cast<int>(gettid()));
    for (;;) {
        while (jobs_.empty()) {
            if (stopping_) return;
            ++idle_;
            cv_.wait(lock);
            --idle_;
        }
        Block job = std::move(jobs_.front());
        jobs_.pop_front();
        ++taken_;
        lock.unlock();
        job();
        job = nullptr;  // release what the block captured before waiting again
        lock.lock();
        --inProgress_;
    }
}

void ThreadPool::monitor() {
    std::unique_lock lock(mutex_);
    bool jobsWaited = false;  // at the last look
    std::size_t takenAtLastLook = 0;
    while (!stopping_) {
        if (!jobsWaitForAWorker() || threads_.size() >= most_) {
            jobsWaited = false;
            monitorCv_.wait(lock);
            continue;
        }
        // Stalled: jobs waited at the last look and still do, and none was taken in between.
        if (jobsWaited && taken_ == takenAtLastLook) {
            const std::vector<int> ids = workerIds_;
            lock.unlock();
            std::size_t runnable = 0;
            for (int id : ids) runnable += threadRuns(id) ? 1 : 0;
            lock.lock();
            if (stopping_) break;
            if (jobsWaitForAWorker() && taken_ == takenAtLastLook && runnable < usual_) startWorker();
        }
        jobsWaited = true;
        takenAtLastLook = taken_;
        const auto nextLook = std::chrono::steady_clock::now() + stallCheck_;
        monitorCv_.wait_until(lock, nextLook,
                              [&] { return stopping_ || std::chrono::steady_clock::now() >= nextLook; });
    }
}

ThreadPool::WaitScope::WaitScope() : pool_(tlsPool) {
    if (!pool_) return;
    std::lock_guard lock(pool_->mutex_);
    ++pool_->waiting_;
    // The job this worker waits for may be one of those queued: let another worker take it.
    pool_->startWorkerIfNeeded();
}

ThreadPool::WaitScope::~WaitScope() {
    if (!pool_) return;
    std::lock_guard lock(pool_->mutex_);
    --pool_->waiting_;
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
    return tlsPool != nullptr;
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
    if (open_) return;
    lock.unlock();
    ThreadPool::WaitScope waiting;
    lock.lock();
    cv_.wait(lock, [this] { return open_; });
}

void Latch::rethrowIfFailed() {
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
}

}  // namespace dispatch_detail
