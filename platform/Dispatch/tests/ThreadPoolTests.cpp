// The pool the queues run on: it starts workers for what waits, within its bound, reuses them, grows
// past the bound only while its workers wait on other jobs or are blocked, and never past its cap.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "Dispatch.h"
#include "DispatchInternal.h"

using dispatch_detail::ThreadPool;

namespace {

// Waits (real time, as a watchdog that never runs out when things work) for `count` signals.
bool awaitSignals(DispatchSemaphore& semaphore, int count) {
    for (int i = 0; i < count; ++i) {
        if (!semaphore.wait(60)) return false;
    }
    return true;
}

TEST(ThreadPoolTest, TrivialJobsStartNoMoreWorkersThanTheBound) {
    ThreadPool pool(4, 64);
    std::atomic<int> ran{0};
    DispatchSemaphore done(0);
    for (int batch = 0; batch < 2; ++batch) {
        for (int i = 0; i < 50; ++i) {
            pool.submit([&] {
                ++ran;
                done.signal();
            });
        }
        ASSERT_TRUE(awaitSignals(done, 50));
        EXPECT_GE(pool.threadsStarted(), 1u);
        EXPECT_LE(pool.threadsStarted(), pool.usualWorkers()) << "after batch " << batch;
    }
    EXPECT_EQ(ran.load(), 100);
}

TEST(ThreadPoolTest, WorkersWaitingOnLaterJobsGetHelpUpToTheCap) {
    struct Case {
        const char* what;
        std::size_t usual, most;
        int waiters;         // jobs that wait for `go`
        bool releasedByJob;  // a job queued after them gives `go`; otherwise the test does
        std::size_t expectedThreads;
    };
    const Case cases[] = {
        {"more waiters than the bound, released by a later job", 2, 16, 5, true, 6},
        {"more waiters than the cap: the rest wait in the queue", 1, 3, 6, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreadPool pool(c.usual, c.most);
        DispatchSemaphore go(0), arrived(0), finished(0);
        for (int i = 0; i < c.waiters; ++i) {
            pool.submit([&] {
                arrived.signal();
                go.wait();
                finished.signal();
            });
        }
        if (c.releasedByJob) {
            pool.submit([&] {
                for (int i = 0; i < c.waiters; ++i) go.signal();
            });
        } else {
            // Every thread the cap allows is waiting before the test lets them go.
            EXPECT_TRUE(awaitSignals(arrived, static_cast<int>(c.most)));
            for (int i = 0; i < c.waiters; ++i) go.signal();
        }
        const bool allFinished = awaitSignals(finished, c.waiters);
        if (!allFinished) {
            for (int i = 0; i < c.waiters; ++i) go.signal();  // unstick the pool so it can end
        }
        EXPECT_TRUE(allFinished) << "the pool stalled with " << pool.threadsStarted() << " threads";
        EXPECT_EQ(pool.threadsStarted(), c.expectedThreads);
    }
}

TEST(ThreadPoolTest, OnceTheWaitersAreDonePlainJobsStartNoThreadBeyondTheBound) {
    ThreadPool pool(2, 16);
    // Grown past the bound: five jobs wait until a sixth lets them go.
    DispatchSemaphore go(0), finished(0);
    constexpr int waiters = 5;
    for (int i = 0; i < waiters; ++i) {
        pool.submit([&] {
            go.wait();
            finished.signal();
        });
    }
    pool.submit([&] {
        for (int i = 0; i < waiters; ++i) go.signal();
    });
    ASSERT_TRUE(awaitSignals(finished, waiters));
    const std::size_t grown = pool.threadsStarted();
    ASSERT_GT(grown, pool.usualWorkers());

    // Every worker busy with a plain job (no Dispatch wait in it), then more plain jobs: they wait for a
    // worker to be free, as no worker waits any more.
    std::atomic<bool> release{false};
    std::atomic<int> running{0};
    DispatchSemaphore done(0);
    auto busy = [&] {
        ++running;
        while (!release.load()) std::this_thread::yield();
        done.signal();
    };
    for (std::size_t i = 0; i < grown; ++i) pool.submit(busy);
    // A watchdog, not a timing: every worker takes one of them when the pool works.
    for (int spins = 0; running.load() < static_cast<int>(grown) && spins < 60000; ++spins)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(running.load(), static_cast<int>(grown));
    constexpr int more = 4;
    for (int i = 0; i < more; ++i) pool.submit(busy);
    EXPECT_EQ(pool.threadsStarted(), grown);
    release = true;
    EXPECT_TRUE(awaitSignals(done, static_cast<int>(grown) + more));
    EXPECT_EQ(pool.threadsStarted(), grown);
}

TEST(ThreadPoolTest, WorkersBlockedOutsideDispatchGetHelpFromTheMonitor) {
    // Each worker blocks on something Dispatch does not see (a future, a static another thread is still
    // making) until a job queued behind them runs: the monitor sees them blocked and starts one more.
    struct Case {
        const char* what;
        std::size_t usual, most;
        int blocked;
    };
    const Case cases[] = {
        {"one worker, blocked on a future", 1, 4, 1},
        {"the whole bound blocked", 2, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreadPool pool(c.usual, c.most, std::chrono::milliseconds(5));
        std::promise<void> go;
        std::shared_future<void> released = go.get_future().share();
        DispatchSemaphore finished(0);
        for (int i = 0; i < c.blocked; ++i) {
            pool.submit([&, released] {
                released.wait();
                finished.signal();
            });
        }
        pool.submit([&] { go.set_value(); });
        const bool allFinished = awaitSignals(finished, c.blocked);
        if (!allFinished) go.set_value();  // unstick the pool so it can end
        EXPECT_TRUE(allFinished) << "the pool stalled with " << pool.threadsStarted() << " threads";
        EXPECT_EQ(pool.threadsStarted(), c.usual + 1);
    }
}

TEST(ThreadPoolTest, BlocksOfTheQueuesMayWaitForEachOtherBeyondTheBound) {
    // More blocks than the shared pool's bound, each waiting until all of them run at once; they wait
    // in a semaphore, so the pool starts workers past its bound for them.
    const int count = static_cast<int>(ThreadPool::shared().usualWorkers()) + 2;
    auto queue = DispatchQueue::concurrent("test.rendezvous");
    DispatchSemaphore arrived(0), go(0);
    auto group = DispatchGroup::create();
    for (int i = 0; i < count; ++i) {
        group->async(queue, [&] {
            arrived.signal();
            go.wait();
        });
    }
    const bool allArrived = awaitSignals(arrived, count);
    for (int i = 0; i < count; ++i) go.signal();
    EXPECT_TRUE(allArrived);
    EXPECT_TRUE(group->wait(60));
}

TEST(ThreadPoolTest, AProgramEndingRightAfterStartingWorkersEndsCleanly) {
    // Ends while the workers for these blocks may still be starting: the exit waits for their start,
    // so the leak checker of the sanitizer build finds no half-started thread (it would end the
    // program with its own exit code).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 64; ++i) DispatchQueue::global()->async([] {});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
