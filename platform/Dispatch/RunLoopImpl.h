#pragma once
// Private to the Dispatch sources: the main run loop's state. It owns the main queue's blocks and the one
// timer list (every queue's `after` blocks and every NSTimer, ordered by due time on Clock::current()).
// Main-queue entries run on the main run loop; background entries go to their queue when due, handed over
// by a small timer thread on the real clock and by ManualClock::advance on the manual clock.
//
// The loop sleeps in epoll on `wakeFd` (an eventfd written only while the loop sleeps) and the watched
// descriptors, until a post, the next main timer, the next source deadline or the caller's deadline. The
// epoll set lives as long as the loop: watching and unwatching change it, a wait does not rebuild it.
//
// Threading: post, addAfter, schedule, unschedule and wake are safe from any thread; the run* and advance
// calls run blocks on the calling thread (the main thread), which alone owns the descriptor watches and
// the source deadlines.
#include <chrono>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Dispatch.h"

struct RunLoop::Impl {
    // The run loop without marking the caller as the main thread.
    static Impl& shared();
    static RunLoop& loop();

    // The main queue. `deferrable` lets a WakeBatch on the posting thread hold back the wake-up.
    void post(Block block, bool deferrable = true);
    void wake();
    // Wakes a sleeping loop after the caller released `mutex` (a woken sleeper then need not wait for it).
    void notifySleepers(int sleeping);
    bool runReadyBlocks();
    bool runDueTimers();
    // Source deadlines that have passed, and (with `askDescriptors`) watched descriptors that are ready
    // now (without waiting).
    bool runSources(bool askDescriptors);
    // One round: due timers, ready sources, then ready blocks, then the idle observer when anything ran.
    bool runRound(bool askDescriptors = true);
    // Whether a round would find work besides the descriptors: a queued block, a passed source deadline
    // or a due main timer. `seen` gets the wake-up count read with the queue.
    bool workWaiting(std::uint64_t& seen);
    // Sleeps in poll until `until` (or a post), stops counting as a sleeper, then runs the handlers of the
    // descriptors that got ready (their posts then need not write the wake-up descriptor).
    void waitForEvents(std::chrono::steady_clock::time_point until);
    // Waits on the epoll set (the wake-up descriptor and the watches) for at most `timeout` (nullptr: no
    // limit) and runs the handlers of the ready watches; true when one ran. `sleeping`: the caller counted
    // itself among the sleepers and stops counting once the wait returns.
    bool pollDescriptors(const timespec* timeout, bool sleeping = false);
    std::optional<std::chrono::steady_clock::time_point> nextSourceDeadline() const;
    // Runs rounds until `done` holds, waiting for posts and timers in between; gives up at `deadline`.
    // `withTimers` false runs only main-queue blocks (advance uses it while the clock stands at a due point).
    // `poll` re-checks `done` every few milliseconds, for conditions other threads change without posting.
    bool pumpUntil(const std::function<bool()>& done,
                   std::optional<std::chrono::steady_clock::time_point> deadline, bool withTimers = true,
                   bool poll = false);

    // The timer list.
    void addAfter(TimeInterval seconds, std::shared_ptr<DispatchQueue> queue, Block block);
    void schedule(const std::shared_ptr<NSTimer>& timer);
    void unschedule(const NSTimer* timer);
    // ManualClock::advance: runs everything due up to `target`, stepping time with `setNow`.
    void advance(TimeInterval target, const std::function<void(TimeInterval)>& setNow);
    // Runs `swap` (which installs another clock) under the timer lock and moves the pending due times
    // onto the new clock's scale, keeping the time left for each.
    void switchClock(const Clock& from, const Clock& to, const std::function<void()>& swap);
    // Drops the pending entries scheduled while `clock` was in force (a manual clock going away).
    void dropTimers(const Clock* clock);

    // Fires a timer taken from the list at its due time `due`, re-arming a repeating one first.
    // `scheduledUnder` is the clock in force when the timer was first scheduled; re-arming keeps it.
    void fireScheduled(const std::shared_ptr<NSTimer>& timer, TimeInterval due, const Clock* scheduledUnder);

    struct Entry {
        std::shared_ptr<DispatchQueue> queue;  // for `after` blocks
        Block block;
        std::shared_ptr<NSTimer> timer;         // for timers
        const Clock* scheduledUnder = nullptr;  // set on insertion when not given
        bool onMain() const { return timer || queue->kind() == DispatchQueue::Kind::Main; }
    };
    using Key = std::pair<TimeInterval, std::uint64_t>;  // due time, then order of scheduling

    void runEntry(const Key& key, Entry& entry, bool onMainThread);
    std::optional<std::pair<Key, Entry>> takeDue(TimeInterval now, bool mainOnly);
    std::optional<TimeInterval> nextMainDue();
    void insertLocked(TimeInterval due, Entry entry);
    void startTimerThreadLocked();
    void timerThreadLoop();

    Impl();

    // Main queue state.
    std::mutex mutex;
    std::deque<Block> blocks;
    // Bumped by every post and wake, so a loop about to sleep sees what came since it last looked.
    std::uint64_t wakeups = 0;
    void bumpWakeupsLocked() { ++wakeups; }
    std::uint64_t wakeupsSeen() {
        std::lock_guard lock(mutex);
        return wakeups;
    }
    int sleepers = 0;  // 1 while the loop sleeps in poll: posts write `wakeFd` only then
    bool stopRequested = false;
    Block idleObserver;
    int wakeFd = -1;
    int epollFd = -1;

    // Sources (main thread only).
    struct Watch {
        short events;
        // Tells this watch from an earlier one of the same descriptor number: an event waited for under
        // the earlier one is not handed to the later.
        std::uint32_t serial;
        std::shared_ptr<DescriptorHandler> handler;  // shared: a handler may unwatch itself while running
    };
    std::unordered_map<int, Watch> watches;
    std::uint32_t nextWatchSerial = 1;
    struct Deadline {
        const void* owner;
        SteadyTime when;
        Block handler;
    };
    std::vector<Deadline> deadlines;

    // Timer state.
    std::mutex timerMutex;
    std::condition_variable timerCv;
    std::map<Key, Entry> timers;
    std::uint64_t nextSequence = 0;
    bool timerThreadStarted = false;
};
