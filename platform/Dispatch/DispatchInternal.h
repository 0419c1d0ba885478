#pragma once
// Private to the Dispatch sources: the shared thread pool, the record of the queues a thread of control
// holds (for catching sync dead-locks), the main-thread test, and a one-shot latch.
//
// Threading: ThreadPool::submit and Latch are safe from any thread; HeldQueueScope is per thread.
#include <deque>
#include <exception>
#include <string>

#include "Dispatch.h"

namespace dispatch_detail {

// The shared pool every serial and concurrent queue runs on. It grows when all its threads are busy
// (a block may wait on another queue's block), up to a bound. Immortal: its threads outlive main().
class ThreadPool {
public:
    static ThreadPool& shared();
    void submit(Block job);
    // Jobs submitted and not yet finished (waiting or running).
    std::size_t jobsInProgress();

private:
    void work();
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Block> jobs_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;
    std::size_t inProgress_ = 0;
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
