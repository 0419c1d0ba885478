#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <thread>

#include "DispatchInternal.h"
#include "RunLoopImpl.h"

using namespace dispatch_detail;
using SteadyClock = std::chrono::steady_clock;

namespace {
thread_local int tlsWakeBatchDepth = 0;
thread_local bool tlsWakeBatchPosted = false;

// An epoll event's tag: the watch's serial above its descriptor; the wake-up descriptor has its own.
constexpr std::uint64_t wakeTag = ~std::uint64_t{0};
std::uint64_t tagOf(int fd, std::uint32_t serial) {
    return (std::uint64_t{serial} << 32) | static_cast<std::uint32_t>(fd);
}

// Adds or changes `fd` in the set, whichever it needs: a descriptor closed without being unwatched has
// left the set by itself, and its number may come back as another descriptor.
void registerDescriptor(int epollFd, int fd, short events, std::uint32_t serial, bool known) {
    epoll_event event{};
    event.events = static_cast<std::uint32_t>(events);
    event.data.u64 = tagOf(fd, serial);
    if (known && epoll_ctl(epollFd, EPOLL_CTL_MOD, fd, &event) == 0) return;
    if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0) return;
    if (errno == EEXIST) epoll_ctl(epollFd, EPOLL_CTL_MOD, fd, &event);
}
}  // namespace

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

RunLoop::Impl::Impl()
    : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), epollFd(epoll_create1(EPOLL_CLOEXEC)) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = wakeTag;
    epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &event);
}

RunLoop& RunLoop::main() {
    latchMainThread();
    return Impl::loop();
}

RunLoop& RunLoop::Impl::loop() {
    static RunLoop* loop = new RunLoop();  // immortal: pool threads may post to it during exit
    return *loop;
}

RunLoop::Impl& RunLoop::Impl::shared() {
    static Impl* impl = &loop().impl();
    return *impl;
}

void RunLoop::run() {
    Impl& impl = *impl_;
    impl.pumpUntil(
        [&impl] {
            std::lock_guard lock(impl.mutex);
            return impl.stopRequested;
        },
        std::nullopt);
    std::lock_guard lock(impl.mutex);
    impl.stopRequested = false;
}

void RunLoop::stop() {
    int sleeping;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopRequested = true;
        impl_->bumpWakeupsLocked();
        sleeping = impl_->sleepers;
    }
    impl_->notifySleepers(sleeping);
}

bool RunLoop::runUntilIdle() {
    bool ran = false;
    while (impl_->runRound()) ran = true;
    return ran;
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, TimeInterval timeout) {
    auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, timeout)));
    return impl_->pumpUntil(predicate, deadline, true, true);
}

void RunLoop::setIdleObserver(Block observer) {
    std::lock_guard lock(impl_->mutex);
    impl_->idleObserver = std::move(observer);
}

void RunLoop::watchDescriptor(int fd, short events, DescriptorHandler handler) {
    auto shared = std::make_shared<DescriptorHandler>(std::move(handler));
    auto [watch, added] = impl_->watches.try_emplace(fd);
    if (added) watch->second.serial = impl_->nextWatchSerial++;
    watch->second.events = events;
    watch->second.handler = std::move(shared);
    registerDescriptor(impl_->epollFd, fd, events, watch->second.serial, !added);
}

void RunLoop::unwatchDescriptor(int fd) {
    if (impl_->watches.erase(fd) == 0) return;
    // Fails harmlessly when the descriptor was closed first (it then left the set by itself).
    epoll_ctl(impl_->epollFd, EPOLL_CTL_DEL, fd, nullptr);
}

void RunLoop::setDeadline(const void* owner, std::optional<SteadyTime> when, Block handler) {
    auto& deadlines = impl_->deadlines;
    // An owner has one deadline at most: moved in place, as owners move theirs often.
    auto found =
        std::find_if(deadlines.begin(), deadlines.end(), [owner](const auto& d) { return d.owner == owner; });
    if (found == deadlines.end()) {
        if (when) deadlines.push_back({owner, *when, std::move(handler)});
    } else if (when) {
        found->when = *when;
        found->handler = std::move(handler);
    } else {
        deadlines.erase(found);
    }
}

// ---------------------------------------------------------------------------------------------
// The main queue.

void RunLoop::Impl::notifySleepers(int sleeping) {
    // The loop is immortal, so writing after the unlock is safe; skipping it when nobody sleeps saves
    // the system call on every post made while the loop is busy.
    if (sleeping == 0) return;
    std::uint64_t one = 1;
    // Fails only when the counter is full, and then the loop wakes anyway.
    [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
}

void RunLoop::Impl::post(Block block, bool deferrable) {
    int sleeping;
    {
        std::lock_guard lock(mutex);
        blocks.push_back(std::move(block));
        bumpWakeupsLocked();  // a loop about to sleep sees this even when the notification is held back
        sleeping = sleepers;
    }
    if (deferrable && tlsWakeBatchDepth > 0) {
        tlsWakeBatchPosted = true;
        return;
    }
    notifySleepers(sleeping);
}

RunLoop::WakeBatch::WakeBatch() {
    ++tlsWakeBatchDepth;
}

RunLoop::WakeBatch::~WakeBatch() {
    if (--tlsWakeBatchDepth > 0 || !tlsWakeBatchPosted) return;
    tlsWakeBatchPosted = false;
    Impl& impl = Impl::shared();
    int sleeping;
    {
        std::lock_guard lock(impl.mutex);
        sleeping = impl.sleepers;
    }
    impl.notifySleepers(sleeping);
}

void RunLoop::Impl::wake() {
    int sleeping;
    {
        std::lock_guard lock(mutex);
        bumpWakeupsLocked();
        sleeping = sleepers;
    }
    notifySleepers(sleeping);
}

bool RunLoop::Impl::runReadyBlocks() {
    // One block at a time, so a block that runs the loop itself keeps the order.
    bool ran = false;
    DispatchQueue* mainQueue = DispatchQueue::main().get();
    for (;;) {
        Block block;
        {
            std::lock_guard lock(mutex);
            if (blocks.empty()) break;
            block = std::move(blocks.front());
            blocks.pop_front();
        }
        HeldQueueScope scope(mainQueue, nullptr);
        block();
        ran = true;
    }
    return ran;
}

bool RunLoop::Impl::runDueTimers() {
    {
        std::lock_guard lock(timerMutex);
        if (timers.empty()) return false;
    }
    // Timers re-armed while running fall after `now`, so this ends.
    TimeInterval now = Clock::current().now();
    bool ran = false;
    while (auto due = takeDue(now, true)) {
        runEntry(due->first, due->second, true);
        ran = true;
    }
    return ran;
}

bool RunLoop::Impl::runSources(bool askDescriptors) {
    bool ran = false;
    if (!deadlines.empty()) {
        auto now = SteadyClock::now();
        // One at a time: a handler may set or clear deadlines, its own among them.
        for (;;) {
            auto due = std::find_if(deadlines.begin(), deadlines.end(),
                                    [now](const Deadline& d) { return d.when <= now; });
            if (due == deadlines.end()) break;
            Block handler = std::move(due->handler);
            deadlines.erase(due);
            if (handler) handler();
            ran = true;
        }
    }
    if (askDescriptors && !watches.empty()) {
        timespec zero{0, 0};
        ran = pollDescriptors(&zero) || ran;
    }
    return ran;
}

bool RunLoop::Impl::runRound(bool askDescriptors) {
    bool ran = runDueTimers();
    ran = runSources(askDescriptors) || ran;
    ran = runReadyBlocks() || ran;
    if (ran) {
        Block observer;
        {
            std::lock_guard lock(mutex);
            observer = idleObserver;
        }
        if (observer) observer();
    }
    return ran;
}

std::optional<SteadyClock::time_point> RunLoop::Impl::nextSourceDeadline() const {
    std::optional<SteadyClock::time_point> next;
    for (const auto& d : deadlines)
        if (!next || d.when < *next) next = d.when;
    return next;
}

bool RunLoop::Impl::pollDescriptors(const timespec* timeout, bool sleeping) {
    // On the stack: a handler may run the loop again, which waits here too.
    epoll_event events[64];
    int ready = epoll_pwait2(epollFd, events, 64, timeout, nullptr);
    if (ready < 0 && errno == ENOSYS) {
        // Kernels before 5.11: milliseconds, rounded up so that a deadline is never missed.
        int ms = -1;
        if (timeout) {
            const long long total =
                static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_nsec + 999999) / 1000000;
            ms = static_cast<int>(std::min<long long>(total, 86400000));
        }
        ready = epoll_wait(epollFd, events, 64, ms);
    }
    if (sleeping) {
        std::lock_guard lock(mutex);
        --sleepers;
    }
    bool ran = false;
    // Handlers may watch and unwatch (their own descriptor too): each runs only while its watch is
    // still the one the event was waited for under.
    for (int i = 0; i < ready; ++i) {
        const std::uint64_t tag = events[i].data.u64;
        if (tag == wakeTag) {
            std::uint64_t count;
            [[maybe_unused]] auto read = ::read(wakeFd, &count, sizeof count);
            continue;
        }
        const int fd = static_cast<int>(static_cast<std::uint32_t>(tag));
        auto watch = watches.find(fd);
        if (watch == watches.end() || tagOf(fd, watch->second.serial) != tag) continue;
        std::shared_ptr<DescriptorHandler> handler = watch->second.handler;
        (*handler)(static_cast<short>(events[i].events & 0xFFFF));
        ran = true;
    }
    return ran;
}

void RunLoop::Impl::waitForEvents(SteadyClock::time_point until) {
    if (until == SteadyClock::time_point::max()) {
        pollDescriptors(nullptr, true);
        return;
    }
    auto left = std::max(SteadyClock::duration::zero(), until - SteadyClock::now());
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    timespec timeout{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
    pollDescriptors(&timeout, true);
}

bool RunLoop::Impl::workWaiting(std::uint64_t& seen) {
    {
        std::lock_guard lock(mutex);
        seen = wakeups;
        if (!blocks.empty()) return true;
    }
    if (!deadlines.empty()) {
        const auto now = SteadyClock::now();
        for (const auto& d : deadlines)
            if (d.when <= now) return true;
    }
    const std::optional<TimeInterval> due = nextMainDue();  // the clock is read outside the timer lock
    return due && *due <= Clock::current().now();
}

bool RunLoop::Impl::pumpUntil(const std::function<bool()>& done,
                              std::optional<SteadyClock::time_point> deadline, bool withTimers, bool poll) {
    // The descriptors are asked once between two rounds of work, not twice: a round right after a wait
    // leaves them out (the wait has just run the handlers of those that were ready), and when nothing
    // else waits the loop goes straight to its wait, which asks them as a round would and returns at
    // once when one is ready (bench_net BM_KeepAliveGET: two epoll calls a GET instead of three or four).
    bool justWaited = false;
    for (;;) {
        if (done()) return true;
        std::uint64_t seen = 0;
        bool ran = false;
        if (!withTimers) {
            seen = wakeupsSeen();
            const bool sources = runSources(true);  // both run, sources first
            ran = runReadyBlocks() || sources;
        } else if (justWaited || workWaiting(seen) || (deadline && SteadyClock::now() >= *deadline)) {
            // (A last round before giving up still asks the descriptors.)
            if (justWaited) seen = wakeupsSeen();
            ran = runRound(!justWaited);
        }
        justWaited = false;
        if (ran) continue;
        if (done()) return true;
        SteadyClock::time_point now = SteadyClock::now();
        if (deadline && now >= *deadline) return false;
        // Sleep until something is posted, a watched descriptor gets ready, a source deadline passes, the
        // next main timer is due (real clock only: manual time moves only through advance) or the deadline.
        SteadyClock::time_point until = deadline.value_or(SteadyClock::time_point::max());
        if (auto source = nextSourceDeadline()) until = std::min(until, *source);
        const Clock& clock = Clock::current();
        if (withTimers && !clock.isManual()) {
            if (auto due = nextMainDue()) {
                double wait = std::max(0.0, *due - clock.now());
                auto timerAt = now + std::chrono::duration_cast<SteadyClock::duration>(
                                         std::chrono::duration<double>(std::min(wait, 86400.0)));
                until = std::min(until, timerAt);
            }
        }
        if (poll) until = std::min(until, now + std::chrono::milliseconds(5));
        {
            std::lock_guard lock(mutex);
            if (wakeups != seen) continue;
            // Counted under the same lock posts take: a post either sees the sleeper and writes the
            // eventfd, or came first and bumped `wakeups`, which the check above caught.
            ++sleepers;
        }
        waitForEvents(until);  // counts itself out of the sleepers
        justWaited = true;
    }
}

// ---------------------------------------------------------------------------------------------
// The timer list.

void RunLoop::Impl::insertLocked(TimeInterval due, Entry entry) {
    if (!entry.scheduledUnder) entry.scheduledUnder = &Clock::current();
    timers.emplace(Key{due, nextSequence++}, std::move(entry));
}

void RunLoop::Impl::addAfter(TimeInterval seconds, std::shared_ptr<DispatchQueue> queue, Block block) {
    if (!(seconds > 0)) {  // also catches NaN
        queue->async(std::move(block));
        return;
    }
    bool onMain = queue->kind() == DispatchQueue::Kind::Main;
    TimeInterval due = Clock::current().now() + seconds;
    {
        std::lock_guard lock(timerMutex);
        insertLocked(due, Entry{std::move(queue), std::move(block), nullptr});
        if (!onMain) {
            startTimerThreadLocked();
            timerCv.notify_one();
        }
    }
    if (onMain) wake();
}

void RunLoop::Impl::schedule(const std::shared_ptr<NSTimer>& timer) {
    TimeInterval due = Clock::current().now() + timer->interval_;
    {
        std::lock_guard lock(timerMutex);
        if (!timer->valid_.load()) return;
        timer->fireDate_ = due;
        insertLocked(due, Entry{nullptr, nullptr, timer});
    }
    wake();
}

void RunLoop::Impl::unschedule(const NSTimer* timer) {
    std::vector<Entry> removed;  // destroyed outside the lock
    std::lock_guard lock(timerMutex);
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second.timer.get() == timer) {
            removed.push_back(std::move(it->second));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<std::pair<RunLoop::Impl::Key, RunLoop::Impl::Entry>> RunLoop::Impl::takeDue(TimeInterval now,
                                                                                          bool mainOnly) {
    std::lock_guard lock(timerMutex);
    for (auto it = timers.begin(); it != timers.end() && it->first.first <= now; ++it) {
        if (mainOnly && !it->second.onMain()) continue;
        std::pair<Key, Entry> taken{it->first, std::move(it->second)};
        timers.erase(it);
        return taken;
    }
    return std::nullopt;
}

std::optional<TimeInterval> RunLoop::Impl::nextMainDue() {
    std::lock_guard lock(timerMutex);
    for (const auto& [key, entry] : timers) {
        if (entry.onMain()) return key.first;
    }
    return std::nullopt;
}

void RunLoop::Impl::runEntry(const Key& key, Entry& entry, bool onMainThread) {
    if (entry.timer) {
        if (onMainThread) {
            fireScheduled(entry.timer, key.first, entry.scheduledUnder);
        } else {
            post([this, timer = std::move(entry.timer), due = key.first, clock = entry.scheduledUnder] {
                fireScheduled(timer, due, clock);
            });
        }
    } else if (onMainThread) {
        HeldQueueScope scope(entry.queue.get(), nullptr);
        entry.block();
    } else {
        entry.queue->async(std::move(entry.block));
    }
}

void RunLoop::Impl::fireScheduled(const std::shared_ptr<NSTimer>& timer, TimeInterval due,
                                  const Clock* scheduledUnder) {
    if (!timer->valid_.load()) return;
    if (timer->repeats_) {
        // Re-armed before the block runs, so the block may invalidate it. Periods missed while the loop
        // was busy are skipped, not made up.
        TimeInterval interval = timer->interval_;
        TimeInterval now = Clock::current().now();
        TimeInterval next = due + interval;
        if (next <= now) next = due + (std::floor((now - due) / interval) + 1) * interval;
        if (next <= now) next = now + interval;
        std::lock_guard lock(timerMutex);
        if (timer->valid_.load()) {
            timer->fireDate_ = next;
            insertLocked(next, Entry{nullptr, nullptr, timer, scheduledUnder});
        }
    }
    if (timer->block_) timer->block_(*timer);
    if (!timer->repeats_) timer->invalidate();
}

void RunLoop::Impl::advance(TimeInterval target, const std::function<void(TimeInterval)>& setNow) {
    bool onMainThread = DispatchQueue::isMainThread();
    for (;;) {
        if (onMainThread) runReadyBlocks();
        auto due = takeDue(target, false);
        if (!due) break;
        setNow(due->first.first);
        Entry& entry = due->second;
        if (entry.onMain()) {
            runEntry(due->first, entry, onMainThread);
            continue;
        }
        // A background block: hand it to its queue and wait, so the test sees its effect. Main-queue
        // blocks it waits on keep running meanwhile.
        auto latch = std::make_shared<Latch>();
        entry.queue->async([this, block = std::move(entry.block), latch]() mutable {
            struct Done {
                RunLoop::Impl* loop;
                Latch* latch;
                ~Done() {
                    latch->open();
                    loop->wake();
                }
            } done{this, latch.get()};
            block();
        });
        if (onMainThread) {
            pumpUntil([&latch] { return latch->isOpen(); }, std::nullopt, false);
        } else {
            latch->wait();
        }
    }
    setNow(target);
    if (onMainThread) runReadyBlocks();
}

void RunLoop::Impl::switchClock(const Clock& from, const Clock& to, const std::function<void()>& swap) {
    {
        std::lock_guard lock(timerMutex);
        TimeInterval shift = to.now() - from.now();
        swap();
        std::map<Key, Entry> moved;
        for (auto& [key, entry] : timers) {
            TimeInterval due = key.first + shift;
            if (entry.timer) entry.timer->fireDate_ = due;
            moved.emplace(Key{due, key.second}, std::move(entry));
        }
        timers.swap(moved);
        timerCv.notify_all();
    }
    wake();
}

void RunLoop::Impl::dropTimers(const Clock* clock) {
    std::vector<Entry> dropped;  // destroyed outside the lock
    {
        std::lock_guard lock(timerMutex);
        for (auto it = timers.begin(); it != timers.end();) {
            if (it->second.scheduledUnder == clock) {
                dropped.push_back(std::move(it->second));
                it = timers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Entry& entry : dropped) {
        if (entry.timer) entry.timer->valid_.store(false);
    }
}

void RunLoop::Impl::startTimerThreadLocked() {
    if (timerThreadStarted) return;
    // Immortal, like the loop; the process does not end while it is starting.
    std::thread thread = ThreadStarts::process().start([this] { timerThreadLoop(); });
    if (!thread.joinable()) return;  // the process is ending
    timerThreadStarted = true;
    thread.detach();
}

void RunLoop::Impl::timerThreadLoop() {
    // Hands background `after` blocks to their queues when due on the real clock. On the manual clock
    // ManualClock::advance does it, so this thread only waits.
    std::unique_lock lock(timerMutex);
    for (;;) {
        const Clock& clock = Clock::current();
        if (clock.isManual()) {
            timerCv.wait(lock);
            continue;
        }
        auto next = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (!it->second.onMain()) {
                next = it;
                break;
            }
        }
        if (next == timers.end()) {
            timerCv.wait(lock);
            continue;
        }
        TimeInterval wait = next->first.first - clock.now();
        if (wait > 0) {
            timerCv.wait_for(lock, std::chrono::duration<double>(std::min(wait, 86400.0)));
            continue;
        }
        Entry entry = std::move(next->second);
        timers.erase(next);
        lock.unlock();
        entry.queue->async(std::move(entry.block));
        entry = {};
        lock.lock();
    }
}
