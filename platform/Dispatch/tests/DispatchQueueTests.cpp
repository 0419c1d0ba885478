// Serial, concurrent and main queues: ordering, exclusion, sync and its dead-lock check, groups,
// semaphores, queue-specific values and operation queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch.h"
#include "DispatchHandOff.h"

namespace {

// Counts blocks in flight and remembers the most seen at once.
class Occupancy {
public:
    // The increment's own result is the number in flight including this caller, so two threads
    // entering together get different values. A failed exchange reloads `seen`, and the loop ends
    // once the stored maximum is at least `now`: with 3 stored, a thread that got 2 stops without
    // writing.
    void enter() {
        int now = ++inFlight_;
        int seen = most_.load();
        while (now > seen && !most_.compare_exchange_weak(seen, now)) {
        }
    }
    // Leaves `most_` alone, so the peak can still be read after the last block has left.
    void leave() { --inFlight_; }
    int most() const { return most_.load(); }

private:
    // Atomic because blocks enter and leave from several threads without a lock.
    std::atomic<int> inFlight_{0};
    std::atomic<int> most_{0};
};

// Both kinds of serial executor: one block at a time, in the order given, and a way to wait for all.
struct SerialExecutor {
    const char* name;
    // Fills in `waitAll` and returns the function that submits a block. Both closures hold the
    // queue by shared pointer, which keeps it alive after `make` returns.
    std::function<std::function<void(Block)>(std::function<void()>& waitAll)> make;
};

TEST(SerialExecution, RunsOneBlockAtATimeInOrder) {
    const SerialExecutor executors[] = {
        {"serial queue",
         [](std::function<void()>& waitAll) {
             auto queue = DispatchQueue::serial("test.serial");
             // An empty `sync` on a serial queue gets its turn after the blocks queued earlier, so
             // its return means they have finished.
             waitAll = [queue] { queue->sync([] {}); };
             return std::function<void(Block)>([queue](Block block) { queue->async(std::move(block)); });
         }},
        {"serial queue handed blocks on the caller's thread when idle, mixed with async",
         [](std::function<void()>& waitAll) {
             auto queue = DispatchQueue::serial("test.hand-off");
             waitAll = [queue] { queue->sync([] {}); };
             // Held by pointer because the lambda's own captures are const and std::function may
             // copy it; the copies then share one counter. A plain int will do, as the test
             // submits from one thread.
             auto turn = std::make_shared<int>(0);
             return std::function<void(Block)>([queue, turn](Block block) {
                 // Every third block, starting with the first, goes through `async`. The counter
                 // has already moved on when the budget is worked out, so budgets run from 1 to 4:
                 // block 1 gets 1 + 2 % 4 = 3, block 2 gets 4, block 4 gets 2.
                 if ((*turn)++ % 3 == 0) return queue->async(std::move(block));
                 dispatchAsyncOrRunHere(*queue, std::move(block), 1 + *turn % 4);
             });
         }},
        {"operation queue of width 1",
         [](std::function<void()>& waitAll) {
             auto queue = std::make_shared<NSOperationQueue>();
             queue->setMaxConcurrentOperationCount(1);
             waitAll = [queue] {
                 queue->waitUntilAllOperationsAreFinished();
                 EXPECT_EQ(queue->operationCount(), 0u);
             };
             return std::function<void(Block)>(
                 [queue](Block block) { queue->addOperationWithBlock(std::move(block)); });
         }},
    };
    for (const SerialExecutor& executor : executors) {
        SCOPED_TRACE(executor.name);
        std::function<void()> waitAll;
        // `make` must run before `waitAll` is called, as the std::function is empty until then.
        auto submit = executor.make(waitAll);
        Occupancy occupancy;
        std::mutex mutex;
        std::vector<int> order;
        constexpr int count = 300;
        for (int i = 0; i < count; ++i) {
            // The block refers to locals of this loop round, so `waitAll` has to return before the
            // round ends. `i` is copied because it changes while blocks are still pending.
            submit([&, i] {
                occupancy.enter();
                {
                    // Taken inside the counted section: if two blocks did overlap, the occupancy
                    // would show it and the vector would still be intact.
                    std::lock_guard lock(mutex);
                    order.push_back(i);
                }
                occupancy.leave();
            });
        }
        waitAll();
        std::lock_guard lock(mutex);
        ASSERT_EQ(order.size(), static_cast<std::size_t>(count));
        // Each block adds its own number once, so a sorted list of 300 entries is exactly 0 to
        // 299.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        EXPECT_EQ(occupancy.most(), 1);
    }
}

TEST(HandOffTest, RunsHereOnlyOnAnIdleSerialQueueAndKeepsTheOrder) {
    const auto caller = std::this_thread::get_id();
    auto queue = DispatchQueue::serial("test.hand-off.idle");

    // Idle: here and now, as the queue.
    bool ranHere = false, wasCurrent = false;
    dispatchAsyncOrRunHere(*queue, [&] {
        ranHere = std::this_thread::get_id() == caller;
        wasCurrent = queue->isCurrent();
    });
    // Read without any wait, which works only because the block has finished by the time the call
    // returns.
    EXPECT_TRUE(ranHere);
    EXPECT_TRUE(wasCurrent);

    // Busy: queued behind the running block, run by the pool once it ends.
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, release = false;
    std::vector<std::string> order;
    queue->async([&] {
        std::unique_lock lock(mutex);
        started = true;
        changed.notify_all();
        // Waiting gives up `mutex`, so the test thread can take it while this block keeps the
        // queue busy.
        changed.wait(lock, [&] { return release; });
        order.push_back("running");
    });
    {
        std::unique_lock lock(mutex);
        // Goes on only once the block is running, so the next hand-off meets a queue that is busy
        // and not merely about to be.
        changed.wait(lock, [&] { return started; });
    }
    std::thread::id handedTo;
    dispatchAsyncOrRunHere(*queue, [&] {
        handedTo = std::this_thread::get_id();
        std::lock_guard lock(mutex);
        order.push_back("handed");
    });
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty());  // it did not run on this thread meanwhile
        release = true;
        changed.notify_all();
    }
    // Waits for both blocks, after which `order` and `handedTo` can be read without the lock.
    queue->sync([] {});
    EXPECT_EQ(order, (std::vector<std::string>{"running", "handed"}));
    EXPECT_NE(handedTo, caller);

    // The budget: what the block queues runs here too, up to it; the rest goes to the pool, in order.
    // (A queue of its own: the one above may still be booking the end of its last block.)
    auto budgeted = DispatchQueue::serial("test.hand-off.budget");
    // Needs no lock: the serial queue runs the blocks one after another, and the `sync` below
    // comes before the read.
    std::vector<std::pair<int, bool>> runs;  // block, on the caller's thread
    auto note = [&](int block) { runs.emplace_back(block, std::this_thread::get_id() == caller); };
    dispatchAsyncOrRunHere(
        *budgeted,
        [&] {
            note(0);
            // Queued from inside block 0, so these three wait for it to end. With a budget of 2,
            // block 0 uses the first run and block 1 the second, which leaves 2 and 3 to the pool.
            for (int block = 1; block <= 3; ++block) budgeted->async([&, block] { note(block); });
        },
        2);
    budgeted->sync([] {});
    EXPECT_EQ(runs, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, false}, {3, false}}));

    // The main queue's blocks stay on the main loop.
    bool ranOnMain = false;
    dispatchAsyncOrRunHere(*DispatchQueue::main(), [&] { ranOnMain = true; });
    EXPECT_FALSE(ranOnMain);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ranOnMain);
}

TEST(ConcurrentQueue, BarrierRunsAloneBetweenTheBlocksAroundIt) {
    auto queue = DispatchQueue::concurrent("test.concurrent");
    Occupancy occupancy;
    std::atomic<int> before{0};
    std::atomic<int> after{0};
    // Starting at -1 tells a barrier that did not run from one that saw a count of 0.
    int beforeSeenByBarrier = -1;
    int afterSeenByBarrier = -1;
    for (int i = 0; i < 20; ++i) queue->async([&] { ++before; });
    queue->barrierAsync([&] {
        occupancy.enter();
        beforeSeenByBarrier = before.load();
        afterSeenByBarrier = after.load();
        occupancy.leave();
    });
    for (int i = 0; i < 20; ++i) queue->async([&] { ++after; });
    // Waits for the second batch too, which makes `after` final and lets the locals the blocks
    // refer to go away.
    queue->barrierSync([] {});
    EXPECT_EQ(beforeSeenByBarrier, 20);
    EXPECT_EQ(afterSeenByBarrier, 0);
    EXPECT_EQ(after.load(), 20);
}

TEST(DispatchGroupTest, NotifiesOnceAfterEveryLeave) {
    auto group = DispatchGroup::create();
    int notified = 0;
    group->enter();
    group->enter();
    group->notify(DispatchQueue::main(), [&] { ++notified; });
    group->leave();
    // Gives a notification posted too early the chance to run; without this round the count would
    // be 0 whatever the group did.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(group->wait(0));
    group->leave();
    group->leave();  // unmatched: logged and ignored
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(group->wait(0));

    // With work on a background queue: notify runs after all of it.
    std::atomic<int> done{0};
    int seenByNotify = -1;
    for (int i = 0; i < 50; ++i) group->async(DispatchQueue::global(), [&] { ++done; });
    group->notify(DispatchQueue::main(), [&] { seenByNotify = done.load(); });
    // The notification is a main-queue block, so this thread has to run the loop; waiting on the
    // group alone would not execute it.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return seenByNotify != -1; }, 30));
    EXPECT_EQ(seenByNotify, 50);

    // Nothing pending: notify runs at once.
    bool immediate = false;
    group->notify(DispatchQueue::main(), [&] { immediate = true; });
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(immediate);
}

TEST(DispatchSemaphoreTest, BoundsConcurrency) {
    DispatchSemaphore slots(3);
    Occupancy occupancy;
    auto group = DispatchGroup::create();
    for (int i = 0; i < 24; ++i) {
        group->async(DispatchQueue::global(), [&] {
            // The slot is taken before entering and given back after leaving. Signalling before
            // `leave` would let a fourth block enter while this one still counted, showing 4.
            slots.wait();
            occupancy.enter();
            std::this_thread::yield();
            occupancy.leave();
            slots.signal();
        });
    }
    EXPECT_TRUE(group->wait());
    // An upper bound and not an exact 3, because how many blocks really overlap depends on the
    // scheduling.
    EXPECT_LE(occupancy.most(), 3);
    EXPECT_GE(occupancy.most(), 1);

    DispatchSemaphore empty(0);
    EXPECT_FALSE(empty.wait(0));
    // Adds a single count, which the zero-time wait below then takes without blocking.
    empty.signal();
    EXPECT_TRUE(empty.wait(0));
}

// Each case dead-locks if it were allowed to wait; it must abort with a message naming the queue.
TEST(SyncDeathTest, SyncOnTheQueueItselfAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the pool's threads do not survive a fork
    struct Case {
        const char* name;
        std::function<void()> run;
        // Matched as a regular expression against what the dying process writes to stderr, so a
        // dot here matches any character.
        const char* message;
    };
    const Case cases[] = {
        {"serial queue from its own block",
         [] {
             auto queue = DispatchQueue::serial("test.self");
             queue->sync([queue] { queue->sync([] {}); });
         },
         "sync on queue \"test.self\""},
        {"main queue from the main thread", [] { DispatchQueue::main()->sync([] {}); },
         "sync on queue \"main\""},
        {"back to the waiting queue through another",
         [] {
             auto outer = DispatchQueue::serial("test.outer");
             auto inner = DispatchQueue::serial("test.inner");
             // The innermost block runs on `inner`, yet `outer` is still held by the block waiting
             // for it. Looking at the current queue alone would miss this cycle.
             outer->sync([&] { inner->sync([&] { outer->sync([] {}); }); });
         },
         "sync on queue \"test.outer\""},
        {"main queue from a queue the main thread waits on",
         [] { DispatchQueue::serial("test.waited")->sync([] { DispatchQueue::main()->sync([] {}); }); },
         "sync on queue \"main\""},
        {"barrier from inside the concurrent queue",
         [] {
             auto queue = DispatchQueue::concurrent("test.barrier");
             // A barrier has to wait for running blocks to end, and the block asking for it is one
             // of them.
             queue->sync([queue] { queue->barrierSync([] {}); });
         },
         "barrierSync on queue \"test.barrier\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.run(), c.message);
    }
}

TEST(SyncTest, SyncSafeRunsInlineOnTheSameQueue) {
    auto queue = DispatchQueue::serial("test.safe");
    bool inner = false;
    queue->sync([&] {
        EXPECT_TRUE(queue->isCurrent());
        EXPECT_EQ(DispatchQueue::current(), queue);
        // A plain `sync` at this point would abort, as the death test above shows for a serial
        // queue.
        queue->syncSafe([&] { inner = true; });
    });
    EXPECT_TRUE(inner);
    EXPECT_FALSE(queue->isCurrent());

    bool onMain = false;
    DispatchQueue::main()->syncSafe([&] { onMain = DispatchQueue::isMainThread(); });
    EXPECT_TRUE(onMain);

    // From elsewhere it is a plain sync.
    bool ranOnQueue = false;
    queue->syncSafe([&] { ranOnQueue = queue->isCurrent(); });
    EXPECT_TRUE(ranOnQueue);
}

TEST(SyncTest, SyncPassesTheBlocksExceptionToTheCaller) {
    auto queue = DispatchQueue::serial("test.throws");
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("boom"); }), std::runtime_error);
    int after = 0;
    queue->sync([&] { after = 1; });  // the queue goes on
    EXPECT_EQ(after, 1);
}

TEST(QueueSpecific, ValueIsSeenOnlyFromThatQueue) {
    // The address serves as the key, not the value; being static, it stays the same and belongs to
    // this variable alone.
    static const char key = 0;
    auto tagged = DispatchQueue::serial("test.tagged");
    auto other = DispatchQueue::serial("test.other");
    tagged->setSpecific(&key, std::make_shared<int>(7));
    std::shared_ptr<void> onTagged, onOther;
    tagged->sync([&] { onTagged = DispatchQueue::getCurrentSpecific(&key); });
    other->sync([&] { onOther = DispatchQueue::getCurrentSpecific(&key); });
    ASSERT_NE(onTagged, nullptr);
    EXPECT_EQ(*static_cast<int*>(onTagged.get()), 7);
    EXPECT_EQ(onOther, nullptr);
    // The test thread is not running a block of `tagged` here, so it finds no value even though
    // the queue still holds one.
    EXPECT_EQ(DispatchQueue::getCurrentSpecific(&key), nullptr);
    tagged->setSpecific(&key, nullptr);
    EXPECT_EQ(tagged->getSpecific(&key), nullptr);
}

TEST(DispatchOnce, RunsOnceAcrossThreads) {
    DispatchOnceToken token;
    std::atomic<int> runs{0};
    auto group = DispatchGroup::create();
    for (int i = 0; i < 16; ++i) {
        group->async(DispatchQueue::global(), [&] { dispatchOnce(token, [&] { ++runs; }); });
    }
    // Besides completing the count, this keeps `token` and `runs` alive until the blocks that
    // refer to them are done.
    group->wait();
    EXPECT_EQ(runs.load(), 1);
}

TEST(OperationQueue, CancelDropsOperationsNotYetStarted) {
    NSOperationQueue queue;
    // With a width of 1, the first operation holds back the three added after it until it is
    // released.
    queue.setMaxConcurrentOperationCount(1);
    DispatchSemaphore started(0), release(0);
    std::atomic<int> ran{0};
    queue.addOperationWithBlock([&] {
        started.signal();
        release.wait();
        ++ran;
    });
    for (int i = 0; i < 3; ++i) queue.addOperationWithBlock([&] { ++ran; });
    // Without this wait the first operation might not have started when the cancel comes, and
    // would be dropped with the others, leaving `ran` at 0.
    started.wait();
    EXPECT_EQ(queue.operationCount(), 4u);
    queue.cancelAllOperations();
    // Of the 4 operations, the three still waiting are gone and the running one stays counted
    // until it returns.
    EXPECT_EQ(queue.operationCount(), 1u);
    release.signal();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, MainQueueOperationsRunOnTheMainThread) {
    auto& queue = NSOperationQueue::mainQueue();
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 1);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        queue.addOperationWithBlock([&order, i] {
            EXPECT_TRUE(DispatchQueue::isMainThread());
            order.push_back(i);
        });
    }
    // Called on the main thread, so the wait itself has to let the main queue's operations run;
    // nothing else in this test runs the loop.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
