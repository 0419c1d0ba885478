#include <gtest/gtest.h>

#include <atomic>

#include "PLXQueuePool.h"

TEST(PLXQueuePool, HandsOutBasicQueuesInTurnAndUniqueQueuesByName) {
    auto pool = PLXQueuePool::create("basic", 4, {"db"}, 33);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->queueNameArr(),
              (std::vector<std::string>{"basic_1", "basic_2", "basic_3", "basic_4", "db"}));
    std::vector<std::string> turns;
    for (int i = 0; i < 5; ++i) turns.push_back(pool->basicQueue()->label());
    EXPECT_EQ(turns, (std::vector<std::string>{"basic_1", "basic_2", "basic_3", "basic_4", "basic_1"}));
    EXPECT_EQ(pool->uniqueQueueWithQueueName("db"), pool->uniqueQueueWithQueueName("db"));
    EXPECT_NE(pool->uniqueQueueWithQueueName("other"), pool->uniqueQueueWithQueueName("other"));
}

TEST(PLXQueuePool, RefusesEmptyAndOversizedPools) {
    EXPECT_FALSE(PLXQueuePool::create("b", 0, {}, 9));
    EXPECT_FALSE(PLXQueuePool::create("b", 30, {"x", "y", "z"}, 9));
    EXPECT_TRUE(PLXQueuePool::create("b", 29, {"x", "y", "z"}, 9));
    EXPECT_TRUE(PLXQueuePool::create("b", 0, {"x"}, 9));
}

TEST(PLXQueuePool, DeadLockSafeSyncRunsInlineOnItsOwnQueue) {
    auto pool = PLXQueuePool::create("b", 2, {"zbdatabase_queue"}, 33);
    auto database = pool->uniqueQueueWithQueueName("zbdatabase_queue");
    std::atomic<bool> inner{false}, onQueue{false};
    PLXQueuePool::dispatchSync(
        database,
        [&] {
            onQueue = database->isCurrent();
            // Nested on the same queue: runs at once instead of dead-locking.
            PLXQueuePool::dispatchSync(
                database, [&] { inner = database->isCurrent(); }, true);
        },
        true);
    EXPECT_TRUE(onQueue);
    EXPECT_TRUE(inner);
}
