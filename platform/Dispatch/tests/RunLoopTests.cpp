// The main run loop, the clock and the timers: order of blocks, due order under the manual clock,
// repeating timers, cancelling, blocks arriving from other threads, and descriptors and deadlines the loop
// waits on.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch.h"

namespace {

// Records events from any thread, in the order they happen.
class Recorder {
public:
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().runUntilIdle(); }  // nothing left over from another test
    RunLoop& loop = RunLoop::main();
    Recorder recorder;
};

TEST_F(RunLoopTest, MainQueueBlocksRunInOrderTheyWerePosted) {
    auto main = DispatchQueue::main();
    main->async([&] {
        recorder.add("a");
        main->async([&] { recorder.add("c"); });  // posted while running: after what was queued
    });
    main->async([&] { recorder.add("b"); });
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(loop.runUntilIdle());
}

TEST_F(RunLoopTest, AfterBlocksAndTimersFireInDueOrderEachAtItsTime) {
    ScopedManualClock clock;
    auto main = DispatchQueue::main();
    auto background = DispatchQueue::serial("test.background");
    auto stamp = [&](const std::string& name) {
        recorder.add(name + "@" + std::to_string(Clock::current().now()).substr(0, 4));
    };
    main->after(0.3, [&] { stamp("main"); });
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, false, [&](NSTimer&) { stamp("timer"); });
    background->after(0.25, [&] { stamp("background"); });
    main->after(0.2, [&] { stamp("main"); });

    clock.advance(0.05);
    EXPECT_TRUE(recorder.events().empty());
    clock.advance(0.1);
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"timer@0.10"}));
    EXPECT_FALSE(timer->isValid());  // a one-shot timer is done once it fired
    clock.advance(1);
    EXPECT_EQ(recorder.events(),
              (std::vector<std::string>{"timer@0.10", "main@0.20", "background@0.25", "main@0.30"}));
    EXPECT_DOUBLE_EQ(Clock::current().now(), 1.15);
}

TEST_F(RunLoopTest, BackgroundAfterBlockMayWaitOnTheMainQueue) {
    ScopedManualClock clock;
    bool ranOnMain = false;
    DispatchQueue::serial("test.waiter")->after(1, [&] {
        DispatchQueue::main()->sync([&] { ranOnMain = true; });
    });
    clock.advance(1);  // hands the block over and runs the main queue while waiting for it
    EXPECT_TRUE(ranOnMain);
}

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerPeriod) {
    struct Case {
        TimeInterval interval;
        std::vector<TimeInterval> steps;
        int fires;
    };
    const Case cases[] = {
        {0.25, {1.0}, 4},            // one big step covers four periods
        {0.25, {0.1, 0.1, 0.1}, 1},  // small steps: fires when a step crosses 0.25
        {1.0, {0.999}, 0},           // not yet due
        {0.5, {2.25, 0.25}, 5},      // a step landing exactly on a due time fires it
    };
    for (const Case& c : cases) {
        ScopedManualClock clock;
        std::vector<TimeInterval> firedAt;
        auto timer = NSTimer::scheduledTimerWithTimeInterval(
            c.interval, true, [&](NSTimer&) { firedAt.push_back(Clock::current().now()); });
        for (TimeInterval step : c.steps) clock.advance(step);
        SCOPED_TRACE(c.interval);
        ASSERT_EQ(static_cast<int>(firedAt.size()), c.fires);
        for (int i = 0; i < c.fires; ++i) EXPECT_DOUBLE_EQ(firedAt[i], c.interval * (i + 1));
        EXPECT_DOUBLE_EQ(timer->fireDate(), c.interval * (c.fires + 1));
        timer->invalidate();
    }
}

TEST_F(RunLoopTest, CancelledWorkDoesNotRun) {
    ScopedManualClock clock;
    int neverFired = 0;
    int selfCancelling = 0;
    auto before = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](NSTimer&) { ++neverFired; });
    auto inside = NSTimer::scheduledTimerWithTimeInterval(0.5, true, [&](NSTimer& timer) {
        ++selfCancelling;
        timer.invalidate();
    });
    before->invalidate();
    clock.advance(5);
    EXPECT_EQ(neverFired, 0);
    EXPECT_EQ(selfCancelling, 1);
    EXPECT_FALSE(before->isValid());
    EXPECT_FALSE(inside->isValid());

    // fire() runs a repeating timer's block now and keeps its schedule.
    int fired = 0;
    auto manual = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](NSTimer&) { ++fired; });
    manual->fire();
    EXPECT_EQ(fired, 1);
    clock.advance(1);
    EXPECT_EQ(fired, 2);
    manual->invalidate();
    manual->fire();
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, PendingTimersEndWithTheManualClock) {
    int fired = 0;
    std::shared_ptr<NSTimer> timer;
    auto older = NSTimer::scheduledTimerWithTimeInterval(1000, false, [](NSTimer&) {});
    {
        ScopedManualClock clock;
        timer = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](NSTimer&) { ++fired; });
        DispatchQueue::main()->after(1, [&] { ++fired; });
    }
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(older->isValid());  // scheduled before the manual clock: not the test's to drop
    older->invalidate();
    EXPECT_FALSE(Clock::current().isManual());
    ScopedManualClock clock;
    clock.advance(10);
    EXPECT_EQ(fired, 0);
}

TEST_F(RunLoopTest, ManualClockMovesWallTimeWithIt) {
    ScopedManualClock clock(1000);
    EXPECT_TRUE(Clock::current().isManual());
    EXPECT_DOUBLE_EQ(Clock::current().wallNow(), 1000);
    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(Clock::current().now(), 2.5);
    EXPECT_DOUBLE_EQ(Clock::current().wallNow(), 1002.5);
}

TEST_F(RunLoopTest, BlocksPostedFromBackgroundThreadsArrive) {
    constexpr int count = 200;
    int arrived = 0;  // touched only on the main thread
    auto group = DispatchGroup::create();
    for (int i = 0; i < count; ++i) {
        group->async(DispatchQueue::global(), [&] {
            DispatchQueue::main()->async([&] {
                EXPECT_TRUE(DispatchQueue::isMainThread());
                ++arrived;
            });
        });
    }
    EXPECT_TRUE(loop.runUntil([&] { return arrived == count; }, 30));
    EXPECT_TRUE(group->wait());
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.01));
}

TEST_F(RunLoopTest, MainSyncFromBackgroundWaitsForTheLoop) {
    std::atomic<bool> done{false};
    int value = 0;
    DispatchQueue::global()->async([&] {
        DispatchQueue::main()->sync([&] { value = 42; });
        EXPECT_EQ(value, 42);
        done = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 30));
}

TEST_F(RunLoopTest, RunReturnsAfterStop) {
    int observed = 0;
    loop.setIdleObserver([&] { ++observed; });
    DispatchQueue::global()->async([] { DispatchQueue::main()->async([] { RunLoop::main().stop(); }); });
    loop.run();
    EXPECT_GE(observed, 1);
    loop.setIdleObserver(nullptr);

    loop.stop();  // a stop before run ends the next run at once
    loop.run();
}

// Ends a hung RunLoop::run after a generous while, so a lost wake-up fails the test instead of hanging it.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (!cv_.wait_for(lock, std::chrono::seconds(30), [this] { return done_; })) {
                  fired = true;
                  RunLoop::main().stop();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    std::atomic<bool> fired{false};

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

TEST_F(RunLoopTest, PostFromAnotherThreadWakesALoopGoingToSleep) {
    // run() has no periodic re-check: only the post's wake-up can end each round. The posts race the
    // loop's way into its wait, landing before, during and after it.
    Watchdog watchdog;
    for (int round = 0; round < 300 && !watchdog.fired; ++round) {
        std::atomic<bool> ran{false};
        std::thread poster([&ran, round] {
            for (int i = 0; i < round % 7; ++i) std::this_thread::yield();
            DispatchQueue::main()->async([&ran] {
                ran = true;
                RunLoop::main().stop();
            });
        });
        loop.run();
        poster.join();
        EXPECT_TRUE(ran.load()) << "round " << round;
    }
    EXPECT_FALSE(watchdog.fired.load());
    loop.runUntilIdle();
}

TEST_F(RunLoopTest, CompletionPostedFromAnotherThreadEndsRunUntil) {
    for (int round = 0; round < 200; ++round) {
        bool done = false;  // set on the main thread only
        std::thread poster([&done] { DispatchQueue::main()->async([&done] { done = true; }); });
        EXPECT_TRUE(loop.runUntil([&] { return done; }, 30));
        poster.join();
    }
}

TEST_F(RunLoopTest, WakeBatchWakesTheLoopOnceItEnds) {
    Watchdog watchdog;
    int ran = 0;  // main thread only
    int value = 0;
    std::thread producer([&] {
        {
            RunLoop::WakeBatch batch;
            for (int i = 0; i < 3; ++i) DispatchQueue::main()->async([&ran] { ++ran; });
            // A sync inside the batch is not held back: the loop must run it while the batch is open.
            DispatchQueue::main()->sync([&value] { value = 7; });
        }
        RunLoop::WakeBatch outer;
        {
            RunLoop::WakeBatch inner;  // nested: only the end of the outermost one wakes the loop
            DispatchQueue::main()->async([] { RunLoop::main().stop(); });
        }
    });
    loop.run();
    producer.join();
    loop.runUntilIdle();
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(watchdog.fired.load());
}

// A clock whose time the test sets, without advance's running of what falls due: the loop sees time
// jump as it does after a long block.
class SteppedClock : public Clock {
public:
    TimeInterval now() const override { return now_; }
    TimeInterval wallNow() const override { return 1.7e9 + now_; }
    TimeInterval now_ = 0;
};

// A pipe whose read end the loop watches; the handler drains it and counts the wake-ups.
struct WatchedPipe {
    int fds[2] = {-1, -1};
    int readable = 0;  // main thread only
    WatchedPipe() {
        EXPECT_EQ(::pipe(fds), 0);
        RunLoop::main().watchDescriptor(fds[0], POLLIN, [this](short revents) {
            if (!(revents & POLLIN)) return;
            char buffer[16];
            [[maybe_unused]] auto got = ::read(fds[0], buffer, sizeof buffer);
            ++readable;
        });
    }
    ~WatchedPipe() {
        RunLoop::main().unwatchDescriptor(fds[0]);
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void write() { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
};

TEST_F(RunLoopTest, ReadableDescriptorWakesASleepingLoop) {
    // run() waits without a periodic re-check, so only the descriptor can wake it.
    Watchdog watchdog;
    WatchedPipe pipe;
    RunLoop::main().watchDescriptor(pipe.fds[0], POLLIN, [&](short) {
        char buffer[16];
        [[maybe_unused]] auto got = ::read(pipe.fds[0], buffer, sizeof buffer);
        ++pipe.readable;
        loop.stop();
    });
    std::thread writer([&] { pipe.write(); });
    loop.run();
    writer.join();
    EXPECT_EQ(pipe.readable, 1);
    EXPECT_FALSE(watchdog.fired.load());
}

TEST_F(RunLoopTest, DueTimerAndReadyDescriptorBothRunInOneRound) {
    auto clock = std::make_shared<SteppedClock>();
    Clock::setCurrent(clock);
    WatchedPipe pipe;
    int fired = 0;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1, false, [&](NSTimer&) { ++fired; });
    clock->now_ = 1;
    pipe.write();
    EXPECT_TRUE(loop.runUntilIdle());
    Clock::setCurrent(nullptr);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(pipe.readable, 1);

    // An unwatched descriptor is left alone.
    loop.unwatchDescriptor(pipe.fds[0]);
    pipe.write();
    EXPECT_FALSE(loop.runUntilIdle());
    EXPECT_EQ(pipe.readable, 1);
}

TEST_F(RunLoopTest, WatchesChangedByHandlersWhileTheirEventsWait) {
    // Two ready pipes; whichever handler runs first drops the other and watches a new pipe in its
    // place (likely under the same descriptor number): the dropped one's waiting event reaches nobody.
    struct Pipe {
        int fds[2] = {-1, -1};
        int ran = 0;
        Pipe() { EXPECT_EQ(::pipe(fds), 0); }
        void close() {
            ::close(fds[0]);
            ::close(fds[1]);
        }
    };
    Pipe a, b, c;
    c.close();
    int replacementRan = 0;
    auto drain = [](int fd) {
        char buffer[16];
        [[maybe_unused]] auto got = ::read(fd, buffer, sizeof buffer);
    };
    auto handlerOf = [&](Pipe& self, Pipe& other) {
        return [&, me = &self, peer = &other](short) {
            drain(me->fds[0]);
            ++me->ran;
            if (peer->fds[0] < 0) return;
            loop.unwatchDescriptor(peer->fds[0]);
            peer->close();
            EXPECT_EQ(::pipe(c.fds), 0);
            loop.watchDescriptor(c.fds[0], POLLIN, [&](short) {
                drain(c.fds[0]);
                ++replacementRan;
            });
            peer->fds[0] = -1;
        };
    };
    loop.watchDescriptor(a.fds[0], POLLIN, handlerOf(a, b));
    loop.watchDescriptor(b.fds[0], POLLIN, handlerOf(b, a));
    ASSERT_EQ(::write(a.fds[1], "x", 1), 1);
    ASSERT_EQ(::write(b.fds[1], "x", 1), 1);
    loop.runUntilIdle();
    EXPECT_EQ(a.ran + b.ran, 1);
    EXPECT_EQ(replacementRan, 0);
    ASSERT_EQ(::write(c.fds[1], "x", 1), 1);
    loop.runUntilIdle();
    EXPECT_EQ(replacementRan, 1);
    Pipe& kept = a.fds[0] >= 0 ? a : b;
    loop.unwatchDescriptor(kept.fds[0]);
    loop.unwatchDescriptor(c.fds[0]);
    kept.close();
    c.close();

    // A descriptor closed while still watched, its number then watched again for a new pipe.
    WatchedPipe first;
    ::close(first.fds[0]);
    ::close(first.fds[1]);
    EXPECT_EQ(::pipe(first.fds), 0);
    RunLoop::main().watchDescriptor(first.fds[0], POLLIN, [&](short) {
        drain(first.fds[0]);
        ++first.readable;
    });
    first.write();
    loop.runUntilIdle();
    EXPECT_EQ(first.readable, 1);
}

TEST_F(RunLoopTest, ADeadlineOfNowRunsWithoutAWait) {
    Watchdog watchdog;
    int owner = 0, other = 0;
    std::vector<std::string> ran;
    // One set for now from a deadline's own handler, one long past: both run in the same pass.
    loop.setDeadline(&owner, std::chrono::steady_clock::now(), [&] {
        ran.push_back("first");
        loop.setDeadline(&owner, std::chrono::steady_clock::now(), [&] { ran.push_back("again"); });
    });
    loop.setDeadline(&other, std::chrono::steady_clock::now() - std::chrono::hours(1),
                     [&] { ran.push_back("past"); });
    EXPECT_TRUE(loop.runUntilIdle());
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"again", "first", "past"}));

    // run() has no periodic re-check: a deadline of now that stops it must run before any sleep.
    loop.setDeadline(&owner, std::chrono::steady_clock::now(), [&] { loop.stop(); });
    loop.run();
    EXPECT_FALSE(watchdog.fired.load());
}

TEST_F(RunLoopTest, SourceDeadlineRunsOnRealTimeAlsoUnderAManualClock) {
    ScopedManualClock clock;  // the deadline must not wait for advance
    int owner = 0;
    int ran = 0;
    loop.setDeadline(&owner, std::chrono::steady_clock::now() + std::chrono::hours(1), [&] { ran += 100; });
    loop.setDeadline(&owner, std::chrono::steady_clock::now() + std::chrono::milliseconds(20),
                     [&] { ++ran; });
    EXPECT_TRUE(loop.runUntil([&] { return ran > 0; }, 5));
    EXPECT_EQ(ran, 1);  // the later setting replaced the first
    EXPECT_EQ(clock.clock().now(), 0);

    loop.setDeadline(&owner, std::chrono::steady_clock::now(), [&] { ++ran; });
    loop.setDeadline(&owner, std::nullopt);
    EXPECT_FALSE(loop.runUntilIdle());
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, IdleLoopUsesNoProcessorTime) {
    auto threadSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    WatchedPipe pipe;  // a watched descriptor that stays quiet
    auto stopper = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [&](NSTimer&) { loop.stop(); });
    double before = threadSeconds();
    loop.run();
    double used = threadSeconds() - before;
    EXPECT_LT(used, 0.05) << "the loop spun while idle";
}

TEST_F(RunLoopTest, RepeatingTimerLateBySeveralPeriodsFiresOnceAndKeepsItsGrid) {
    auto clock = std::make_shared<SteppedClock>();
    Clock::setCurrent(clock);
    std::vector<TimeInterval> firedAt;
    auto timer =
        NSTimer::scheduledTimerWithTimeInterval(1, true, [&](NSTimer&) { firedAt.push_back(clock->now()); });
    clock->now_ = 3.5;  // the loop was busy past three due times
    loop.runUntilIdle();
    EXPECT_EQ(firedAt, (std::vector<TimeInterval>{3.5}));
    EXPECT_DOUBLE_EQ(timer->fireDate(), 4);  // on the grid of the start, not 3.5 + 1
    clock->now_ = 4;
    loop.runUntilIdle();
    EXPECT_EQ(firedAt, (std::vector<TimeInterval>{3.5, 4}));
    EXPECT_DOUBLE_EQ(timer->fireDate(), 5);
    timer->invalidate();
    Clock::setCurrent(nullptr);
}

TEST_F(RunLoopTest, RunUntilIdleAlsoRunsWhatTheIdleObserverPosts) {
    int observed = 0;
    bool posted = false;
    loop.setIdleObserver([&] {
        ++observed;
        if (observed == 1) DispatchQueue::main()->async([&] { posted = true; });
    });
    DispatchQueue::main()->async([] {});
    EXPECT_TRUE(loop.runUntilIdle());
    loop.setIdleObserver(nullptr);
    EXPECT_TRUE(posted);
    EXPECT_FALSE(loop.runUntilIdle());  // nothing left queued
}

}  // namespace
