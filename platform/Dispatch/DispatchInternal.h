#pragma once
// Private to the Dispatch sources (and their tests): the thread pool and its thread starts, the record
// of the queues a thread of control holds (for catching sync dead-locks), the main-thread test, and a
// one-shot latch.
//
// Threading: ThreadStarts, ThreadPool and Latch are safe from any thread; HeldQueueScope and
// ThreadPool::WaitScope are per thread.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch.h"

namespace dispatch_detail {

// Starts the Dispatch layer's own threads (the pool's workers, the timer thread) and keeps the process
// from ending while one of them is still starting: exit() waits until each has begun running its body,
// so no thread is half set up (its stack and attributes still being looked up) when the program ends.
// After exit() has begun, no thread is started.
class ThreadStarts {
public:
    static ThreadStarts& process();
    // The started thread, or a thread that is not joinable once the process is ending. Throws
    // std::system_error when the system refuses a thread.
    std::thread start(std::function<void()> body);

private:
    ThreadStarts();
    void waitAtExit();
    std::mutex mutex_;
    std::condition_variable cv_;
    std::size_t starting_ = 0;
    bool exiting_ = false;
    int pid_;  // a forked child has none of the threads its parent was starting
};

// The pool serial and concurrent queues run on. Workers are started as jobs wait for one, up to
// `usual` (the number of cores) at work at once, and are kept and reused afterwards. A worker that
// waits inside a Dispatch wait (sync, a semaphore, a group, an operation queue) may be waiting for
// another job, so it does not count against `usual`: while workers wait, more are started, up to
// `most` threads in all. A worker blocked outside Dispatch (a blocking read, a lock, a static being
// initialised by another thread) may wait for a queued job just the same: while jobs wait with no
// worker free, a monitor looks every `stallCheck` at the workers' threads, and when no job was taken
// since its last look and fewer than `usual` of them can run, it starts one more worker (within
// `most`). The shared pool is immortal (its threads outlive main()); another one joins its threads
// when destroyed, after they have run every job given to it.
class ThreadPool {
public:
    static ThreadPool& shared();
    ThreadPool(std::size_t usual, std::size_t most,
               std::chrono::milliseconds stallCheck = std::chrono::milliseconds(50));
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void submit(Block job);
    std::size_t usualWorkers() const { return usual_; }
    // Threads this pool has started so far.
    std::size_t threadsStarted() const;
    // Jobs submitted and not yet finished (waiting or running).
    std::size_t jobsInProgress() const;

    // Around a wait on a worker of a pool (no effect on other threads): the worker counts as waiting.
    class WaitScope {
    public:
        WaitScope();
        ~WaitScope();
        WaitScope(const WaitScope&) = delete;
        WaitScope& operator=(const WaitScope&) = delete;

    private:
        ThreadPool* pool_;
    };

private:
    void work();
    // Starts a worker when a job waits for one and the bounds allow; called with `mutex_` held.
    void startWorkerIfNeeded();
    // Starts one worker within `most_`; called with `mutex_` held.
    void startWorker();
    // Jobs wait and no worker is free or on its way.
    bool jobsWaitForAWorker() const { return jobs_.size() > idle_ + starting_; }
    // Runs while the pool lives, from the first job that found every worker busy.
    void monitor();
    const std::size_t usual_;
    const std::size_t most_;
    const std::chrono::milliseconds stallCheck_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Block> jobs_;
    std::vector<std::thread> threads_;
    std::vector<int> workerIds_;  // the kernel's ids of the workers' threads, as they start
    std::thread monitor_;         // started with the first job that finds no worker free
    std::condition_variable monitorCv_;
    std::size_t taken_ = 0;     // jobs taken by workers so far
    std::size_t starting_ = 0;  // started, not yet taking jobs
    std::size_t idle_ = 0;      // waiting for a job
    std::size_t waiting_ = 0;   // in a job, inside a Dispatch wait
    bool stopping_ = false;
    std::size_t inProgress_ = 0;  // submitted, not yet finished
};

// One link of the chain of queues the current code holds: the queue whose block runs here, then the
// queues of whoever waits on it through sync (they are blocked until it finishes).
struct HeldQueue {
    const DispatchQueue* queue;
    const HeldQueue* outer;
};

const HeldQueue* heldQueues();

class HeldQueueScope {
public:
    HeldQueueScope(DispatchQueue* queue, const HeldQueue* outer);
    ~HeldQueueScope();
    HeldQueueScope(const HeldQueueScope&) = delete;
    HeldQueueScope& operator=(const HeldQueueScope&) = delete;

private:
    HeldQueue node_;
    DispatchQueue* savedCurrent_;
    const HeldQueue* savedHeld_;
};

// The queue whose block runs on this thread (nullptr when none).
DispatchQueue* runningQueue();
// True when the calling code holds `queue` (the main thread always holds the main queue).
bool holds(const DispatchQueue* queue);
// The chain to hand to a block the caller will wait for; on the main thread it includes the main queue,
// stored in `mainLink`.
const HeldQueue* chainForWaiter(HeldQueue& mainLink);

bool isWorkerThread();
// Marks the calling thread as the main thread if none is yet (RunLoop::main() calls it).
void latchMainThread();
// Logs the message to stderr and aborts: for programming errors that would otherwise hang.
[[noreturn]] void fatal(const std::string& message);
void logError(const std::string& message);

// Set once by the block a caller waits for; carries the block's exception back to the caller.
class Latch {
public:
    void open(std::exception_ptr error = nullptr);
    bool isOpen();
    void wait();
    void rethrowIfFailed();

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
    std::exception_ptr error_;
};

}  // namespace dispatch_detail
