#pragma once
// Queues, the main run loop and the clock.
//
// Model: one main queue, drained by the main run loop on the thread that calls RunLoop::main().run*
// (the app's main thread; in tests the test's thread). Serial and concurrent queues run their blocks on
// one shared thread pool. Everything timed (after, timers, animations, notifications' fire dates) reads
// the one Clock: the real monotonic clock, or a ManualClock in tests, where `advance(d)` runs every due
// block in due order without sleeping.
//
// Threading: every call here is safe from any thread, except RunLoop's run* calls (main thread only).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Block = std::function<void()>;
// Seconds, as the app writes its delays ("0.25", "2").
using TimeInterval = double;

// ---------------------------------------------------------------------------------------------
// The clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale; only differences mean anything.
    virtual TimeInterval now() const = 0;
    // Seconds since 1970 (the wall clock); the manual clock moves it together with `now`.
    virtual TimeInterval wallNow() const = 0;
    virtual bool isManual() const { return false; }

    // The clock in force. Tests install a ManualClock (and must restore the real one when done).
    static Clock& current();
    static void setCurrent(std::shared_ptr<Clock> clock);  // nullptr restores the real clock
};

class ManualClock : public Clock {
public:
    explicit ManualClock(TimeInterval wallStart = 1.7e9);
    TimeInterval now() const override;
    TimeInterval wallNow() const override;
    bool isManual() const override { return true; }
    // Moves time forward by `seconds`, running every timer and `after` block that falls due, in due
    // order, each at its due time (the main queue's blocks run on the calling thread, which must be
    // the main thread; background queues' blocks are handed to their queues and waited for). A repeating
    // timer fires once per period crossed. Main-queue blocks already posted, or posted by what runs,
    // run too, at the time they were posted.
    void advance(TimeInterval seconds);

private:
    mutable std::mutex mutex_;
    TimeInterval now_ = 0;
    TimeInterval wallStart_;
};

// Installs a ManualClock for the life of the object, restores the real clock after. Timers and `after`
// blocks scheduled under it and still pending at the end are dropped (timers invalidated): they belong
// to the test that is ending and must not fire in the next one.
class ScopedManualClock {
public:
    explicit ScopedManualClock(TimeInterval wallStart = 1.7e9);
    ~ScopedManualClock();
    ManualClock& clock() { return *clock_; }
    void advance(TimeInterval seconds) { clock_->advance(seconds); }

private:
    std::shared_ptr<ManualClock> clock_;
};

// ---------------------------------------------------------------------------------------------
// Queues.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { Main, Serial, Concurrent };
    // Quality-of-service classes by the platform's numbers (33 user-interactive … 9 background, -1 default).
    // Kept as a property only: every queue shares one pool, without priorities.
    static constexpr int QoSDefault = -1;

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global(int qos = QoSDefault);
    static std::shared_ptr<DispatchQueue> serial(std::string label, int qos = QoSDefault);
    static std::shared_ptr<DispatchQueue> concurrent(std::string label, int qos = QoSDefault);
    // The queue running the current block (the main queue on the main thread), or nullptr on a thread
    // that is not running one.
    static std::shared_ptr<DispatchQueue> current();
    // The main thread is the first thread to call RunLoop::main() (before any does, the process's first
    // thread).
    static bool isMainThread();
    // The background queues' jobs on the shared threads not yet finished (about one per busy queue, each
    // running its queue's blocks): 0 exactly when no background block is queued or running, which the
    // tour waits for before a picture.
    static std::size_t backgroundBlocksInProgress();

    virtual ~DispatchQueue();
    Kind kind() const { return kind_; }
    const std::string& label() const { return label_; }
    int qos() const { return qos_; }

    void async(Block block);
    // Runs the block and waits for it; an exception it throws reaches the caller. Calling sync on a serial
    // (or the main) queue from a block of that same queue, directly or through other queues' sync, would
    // dead-lock: it is a programming error and aborts with a message naming the queue.
    void sync(const Block& block);
    // The dead-lock-safe form: runs the block inline when already on this queue.
    void syncSafe(const Block& block);
    // Runs the block on this queue `seconds` from now on the current clock.
    void after(TimeInterval seconds, Block block);
    // A barrier on a concurrent queue: waits for the running blocks, runs alone.
    void barrierAsync(Block block);
    void barrierSync(const Block& block);
    // True when the calling thread is running a block of this queue, or a block that a block of this
    // queue waits for through sync (or, for main, is the main thread).
    bool isCurrent() const;

    // Queue-specific values (the platform's set/get-specific).
    void setSpecific(const void* key, std::shared_ptr<void> value);
    std::shared_ptr<void> getSpecific(const void* key) const;
    // The value for `key` of the queue running the current block (nullptr when none).
    static std::shared_ptr<void> getCurrentSpecific(const void* key);

    struct Impl;

protected:
    DispatchQueue(Kind kind, std::string label, int qos);

private:
    Kind kind_;
    std::string label_;
    int qos_;
    std::unique_ptr<Impl> impl_;
    friend struct Impl;
};

// Runs the block once per token, whatever the threads (the platform's dispatch_once).
using DispatchOnceToken = std::once_flag;
template <class F>
void dispatchOnce(DispatchOnceToken& token, F&& f) {
    std::call_once(token, std::forward<F>(f));
}

// ---------------------------------------------------------------------------------------------
// Groups and semaphores.
class DispatchGroup : public std::enable_shared_from_this<DispatchGroup> {
public:
    static std::shared_ptr<DispatchGroup> create();
    void enter();
    void leave();
    void async(const std::shared_ptr<DispatchQueue>& queue, Block block);
    // Runs the block on the queue once every enter has been matched by a leave (at once if none pending).
    void notify(const std::shared_ptr<DispatchQueue>& queue, Block block);
    // Waits up to `timeout` seconds of real time (negative: forever). True when the group emptied.
    bool wait(TimeInterval timeout = -1);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    long pending_ = 0;
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, Block>> notifications_;
};

class DispatchSemaphore {
public:
    explicit DispatchSemaphore(long value = 0);
    void signal();
    // Waits up to `timeout` seconds of real time (negative: forever). True when it got a unit.
    bool wait(TimeInterval timeout = -1);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    long value_;
};

// ---------------------------------------------------------------------------------------------
// The main run loop.
class RunLoop {
public:
    static RunLoop& main();

    // Runs the app: main-queue blocks and due timers until stop().
    void run();
    void stop();
    // Runs every main-queue block that is ready now (and the blocks they post), and every timer already
    // due on the current clock; returns when nothing is ready. True when it ran anything.
    bool runUntilIdle();
    // Runs until `predicate` holds or `timeout` seconds of real time pass, waiting for blocks that
    // background work posts (and re-checking the predicate every few milliseconds, for conditions other
    // threads change without posting). True when the predicate held.
    bool runUntil(const std::function<bool()>& predicate, TimeInterval timeout = 5);
    // A hook run after each round of work (the window front end redraws from it).
    void setIdleObserver(Block observer);

    // Sources besides the main queue and the timers (main thread only). The loop waits in epoll on an
    // eventfd that posts from other threads write while it sleeps, plus the descriptors watched here (a set
    // kept from one wait to the next), so socket I/O is handled on the main thread without a hop through
    // another thread.
    using DescriptorHandler = std::function<void(short revents)>;
    // Watches `fd` (a socket, pipe or eventfd: what epoll can watch) for poll's `events` (POLLIN,
    // POLLOUT); the handler gets the events that occurred (POLLERR and POLLHUP included). Replaces an
    // earlier watch of the same descriptor.
    void watchDescriptor(int fd, short events, DescriptorHandler handler);
    void unwatchDescriptor(int fd);
    // Runs `handler` once when the steady clock reaches `when`, replacing the deadline `owner` set before
    // (nullopt clears it). Real time also under a ManualClock: these are I/O timeouts, which a test
    // waiting for a network answer must see expire without advancing the manual clock.
    using SteadyTime = std::chrono::steady_clock::time_point;
    void setDeadline(const void* owner, std::optional<SteadyTime> when, Block handler = nullptr);

    // While one is alive on a thread, the main-queue blocks that thread posts wake a sleeping main loop
    // once, when the outermost batch ends, instead of once each: a producer posting a burst (a network
    // answer's head, body and end) then costs the main thread one wake-up. The blocks are queued at
    // once; only the wake-up waits. Meanwhile the thread must not wait for the main queue other than
    // through sync (which wakes the loop at once).
    class WakeBatch {
    public:
        WakeBatch();
        ~WakeBatch();
        WakeBatch(const WakeBatch&) = delete;
        WakeBatch& operator=(const WakeBatch&) = delete;
    };

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    RunLoop();
    std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------------------------
// Timers on the main run loop (the platform's NSTimer in the default mode).
class NSTimer : public std::enable_shared_from_this<NSTimer> {
public:
    using TimerBlock = std::function<void(NSTimer&)>;
    // Scheduled at once on the main run loop; the loop keeps it alive until it is invalidated
    // (a one-shot timer invalidates itself after firing).
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(TimeInterval interval, bool repeats,
                                                                   TimerBlock block);
    void fire();        // runs the block now; a repeating timer keeps its schedule
    void invalidate();  // safe from inside the block
    bool isValid() const { return valid_.load(); }
    TimeInterval timeInterval() const { return interval_; }
    TimeInterval fireDate() const { return fireDate_; }  // on Clock::current().now()

    NSTimer(TimeInterval interval, bool repeats, TimerBlock block);  // use scheduledTimerWithTimeInterval

private:
    friend struct RunLoop::Impl;
    TimeInterval interval_;
    bool repeats_;
    TimerBlock block_;
    std::atomic<bool> valid_{true};
    TimeInterval fireDate_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Operation queues (the platform's NSOperationQueue with block operations).
class NSOperationQueue {
public:
    NSOperationQueue();
    ~NSOperationQueue();
    // The queue whose operations run on the main queue.
    static NSOperationQueue& mainQueue();

    void setMaxConcurrentOperationCount(int count);  // -1: no bound
    int maxConcurrentOperationCount() const;
    void setName(std::string name);
    const std::string& name() const;
    void addOperationWithBlock(Block block);
    // Operations added but not yet finished.
    std::size_t operationCount() const;
    void waitUntilAllOperationsAreFinished();
    void cancelAllOperations();  // drops the operations that have not started

    struct Impl;

private:
    explicit NSOperationQueue(bool main);
    std::unique_ptr<Impl> impl_;
};
