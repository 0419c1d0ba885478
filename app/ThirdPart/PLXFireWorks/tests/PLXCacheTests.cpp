/*
 * Exercises the in-memory store, the SQLite wrapper, the disk store and the two-level cache that
 * joins the stores. Work may still be waiting on a cache's own queue after a call returns, so
 * tests drain that queue before reading results that depend on it. A manual clock replaces real
 * time where trimming or delayed writing is tested, and the tests that touch the disk work in
 * temporary folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "NSNotificationCenter.h"
#include "PLXCache.h"
#include "PLXDataBase.h"
#include "PLXDiskCache.h"
#include "PLXMemoryCache.h"
#include "PLXResultSet.h"
#include "PLXTestSupport.h"

namespace {
// Waits for the work queued so far by placing an empty block behind it and blocking until that
// block has run.
void drain(const std::shared_ptr<DispatchQueue>& queue) {
    if (queue->kind() == DispatchQueue::Kind::Concurrent) {
        // On a concurrent queue a plain sync could finish while earlier blocks still run; a
        // barrier waits for them.
        queue->barrierSync([] {});
    } else {
        queue->sync([] {});
    }
}

// A value whose archive is exactly `bytes` long: a JSON text "xxxx" of bytes - 2 characters.
Value valueOfArchiveSize(std::size_t bytes) {
    // The two bytes taken off are the quotes: 100 gives 98 characters plus 2. The size is
    // unsigned, so bytes must be at least 2 or the subtraction wraps round.
    return Value(std::string(bytes - 2, 'x'));
}
}  // namespace

TEST(PLXMemoryCache, KeepsItsCountBoundByRecentUse) {
    auto cache = PLXMemoryCache::create(3);
    for (const char* key : {"a", "b", "c"}) cache->setObject(Value(key), key);
    ASSERT_TRUE(cache->objectForKey("a"));  // a is now the most recent
    cache->setObject(Value("d"), "d");
    drain(cache->queue());
    // Keys are listed from the latest use to the oldest. Reading a left b as the oldest, so d
    // pushed b out.
    EXPECT_EQ(cache->keysInUseOrder(), (std::vector<std::string>{"d", "a", "c"}));
    cache->setObject(Value("A"), "a");  // a replaced, not added
    drain(cache->queue());
    EXPECT_EQ(cache->count(), 3u);
    EXPECT_EQ(*cache->objectForKey("a"), Value("A"));
    cache->removeObjectWithKey("a");
    // Removing a leaves d and c. e fills the free place, and f then pushes out c, the oldest.
    cache->setObject(Value("e"), "e");
    cache->setObject(Value("f"), "f");
    drain(cache->queue());
    EXPECT_EQ(cache->keysInUseOrder(), (std::vector<std::string>{"f", "e", "d"}));

    // A bound of zero means that nothing is kept, not that there is no bound.
    auto none = PLXMemoryCache::create(0);
    none->setObject(Value(1), "k");
    drain(none->queue());
    EXPECT_EQ(none->count(), 0u);
}

TEST(PLXMemoryCache, EmptiesOnMemoryWarning) {
    auto cache = PLXMemoryCache::create(2);
    cache->setObject(Value(1), "a");
    cache->setObject(Value(2), "b");
    NSNotificationCenter::defaultCenter().post(UIApplicationDidReceiveMemoryWarningNotification);
    // There is no drain before this check, so the purge must already be visible when post returns.
    EXPECT_EQ(cache->count(), 0u);
    cache->setObject(Value(3), "c");
    cache->setObject(Value(4), "d");
    // Three inserts into a cache bound to two show that counting and eviction still work after the
    // purge.
    cache->setObject(Value(5), "e");
    drain(cache->queue());
    EXPECT_EQ(cache->keysInUseOrder(), (std::vector<std::string>{"e", "d"}));
}

TEST(PLXDataBase, RunsQueriesAndUpdatesWithTypedValues) {
    TemporaryFolder folder;
    LogCapture log;
    auto db = PLXDataBase::create(folder.file("t.sqlite"));
    ASSERT_TRUE(db->open());
    // Opening an open database succeeds, just as the second close at the end does.
    EXPECT_TRUE(db->open());
    ASSERT_TRUE(db->excuteSql("create table plxcache (cacheId text, size integer, r real, b blob)"));
    auto sum = db->excuteQuery("select sum(size) from plxcache");
    ASSERT_TRUE(sum && sum->next());
    // A sum over no rows is NULL in SQL: the integer getter reads it as 0, the object getter as
    // null.
    EXPECT_EQ(sum->intForColumnIndex(0), 0);
    EXPECT_TRUE(sum->objectForColumnIndex(0).isNull());
    sum->close();
    ASSERT_TRUE(db->excuteUpdate("insert into plxcache values (?, ?, ?, ?)",
                                 {Value("k"), Value(42), Value(1.5), Value::data({1, 2, 3})}));
    auto rs = db->excuteQuery("select * from plxcache where cacheId = ?", {Value("k")});
    ASSERT_TRUE(rs && rs->next());
    Value row = rs->resultDic();
    EXPECT_EQ(row["cacheId"], Value("k"));
    // The equality check alone might accept a real number of the same value, so the type is
    // checked as well.
    EXPECT_TRUE(row["size"].isInteger());
    EXPECT_EQ(row["size"], Value(42));
    EXPECT_EQ(row["r"], Value(1.5));
    EXPECT_EQ(row["b"].bytes(), (Bytes{1, 2, 3}));
    EXPECT_FALSE(rs->next());
    EXPECT_FALSE(db->excuteQuery("selec nonsense"));
    EXPECT_FALSE(db->excuteUpdate("inser nonsense"));
    // One log line for each of the two statements that could not be prepared.
    EXPECT_EQ(log.countContaining("PLXDatabase: error occur statement preparing"), 2u);
    EXPECT_TRUE(db->close());
    EXPECT_TRUE(db->close());
}

TEST(PLXDiskCache, CountsUsageAcrossReplacementsAndRestarts) {
    TemporaryFolder folder;
    std::string directory = folder.file("network_cache_u1");
    {
        auto cache = PLXDiskCache::create(directory);
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->diskUsage(), 0);
        cache->setObject(valueOfArchiveSize(100), "a");
        cache->setObject(valueOfArchiveSize(200), "b");
        cache->setObject(valueOfArchiveSize(1000), "c");
        cache->setObject(valueOfArchiveSize(300), "c");  // replaced
        // 100 + 200 + 300. Replacing c must take off its old 1000 bytes, or the usage would be
        // 1600.
        EXPECT_EQ(cache->diskUsage(), 600);
        EXPECT_EQ(*cache->objectForKey("a"), valueOfArchiveSize(100));
        EXPECT_FALSE(cache->objectForKey("missing"));
        EXPECT_FALSE(cache->modificationDateWithKey("missing"));
    }
    // The first cache has gone out of scope, so this one must find its 600 from the directory
    // alone.
    auto reopened = PLXDiskCache::create(directory);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->diskUsage(), 600);
    reopened->removeObjectWithKey("b");
    EXPECT_EQ(reopened->diskUsage(), 400);
    reopened->removeAllObjects();
    EXPECT_EQ(reopened->diskUsage(), 0);
    EXPECT_FALSE(reopened->objectForKey("a"));
    reopened->setObject(Value(5), "5");
    EXPECT_EQ(*reopened->objectForKey("5"), Value(5));  // keys are told apart by their text
}

TEST(PLXDiskCache, ItsFilesAreTheOwnersOnly) {
    // A new cache, and a cache file an earlier run left readable by everyone: the file and the log
    // beside it are the owner's only once the cache is open and written.
    for (bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "a file left readable" : "a new file");
        TemporaryFolder folder;
        const std::string file = folder.file("plxCache.sqlite");
        if (leftOpen) {
            // The temporary stream creates an empty file and closes it at the end of the
            // statement, so chmod has a file to act on. SQLite accepts an empty file as a new
            // database.
            std::ofstream{file};
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        }
        auto cache = PLXDiskCache::create(folder.path());
        ASSERT_TRUE(cache);
        cache->setObject(Value("answer"), "a");
        ASSERT_EQ(*cache->objectForKey("a"), Value("answer"));
        // SQLite keeps the -wal and -shm files beside a database while it is open in WAL mode, so
        // they are examined while cache is still alive.
        for (const std::string& path : {file, file + "-wal", file + "-shm"}) {
            struct stat status {};
            ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
            // The mask drops the file type bits of st_mode and leaves the permissions.
            EXPECT_EQ(status.st_mode & 0777, 0600u) << path;
        }
    }
}

TEST(PLXDiskCache, TrimsLeastRecentlyUsedRowsToTheAppCapacity) {
    ScopedManualClock clock;
    TemporaryFolder folder;
    const std::int64_t capacity = 2097152;
    auto cache = PLXDiskCache::create(folder.path(), capacity);
    // Three rows make 2,100,000 bytes, 2,848 over the capacity, while two make 1,400,000, so
    // dropping a single row is enough.
    const std::size_t row = 700000;
    cache->setObject(valueOfArchiveSize(row), "old");
    clock.advance(10);
    cache->setObject(valueOfArchiveSize(row), "middle");
    clock.advance(10);
    cache->setObject(valueOfArchiveSize(row), "new");  // 2,100,000 bytes: one row must go
    drain(cache->queue());
    EXPECT_EQ(cache->diskUsage(), 1400000);
    EXPECT_FALSE(cache->objectForKey("old"));
    EXPECT_TRUE(cache->objectForKey("middle"));
    EXPECT_TRUE(cache->objectForKey("new"));

    // The last-use time decides, not the write time: "new" was used before "middle" now.
    clock.advance(10);
    // The clock has to move on before this, so that both dates set here are later than the write
    // of new.
    cache->setLeastUsedDate(clock.clock().wallNow() - 5, "new");
    cache->setLeastUsedDate(clock.clock().wallNow() - 1, "middle");
    cache->setObject(valueOfArchiveSize(row), "third");
    drain(cache->queue());
    EXPECT_FALSE(cache->objectForKey("new"));
    EXPECT_TRUE(cache->objectForKey("middle"));
    EXPECT_LE(cache->diskUsage(), capacity);

    // A value larger than the whole capacity is stored, then trimmed away after every older row.
    clock.advance(10);
    cache->setObject(valueOfArchiveSize(capacity + 10), "huge");
    drain(cache->queue());
    EXPECT_FALSE(cache->objectForKey("huge"));
    EXPECT_EQ(cache->diskUsage(), 0);
}

TEST(PLXCache, WritesBehindAtThreeKeysOrFiveSecondsAndReadsMemoryFirst) {
    ScopedManualClock clock;
    TemporaryFolder folder;
    auto cache = PLXCache::create(folder.path(), 10, 2097152);
    ASSERT_TRUE(cache->diskCache());
    cache->setObject(Value("1"), "a");
    EXPECT_EQ(*cache->objectForKey("a"), Value("1"));            // from memory
    // The disk date serves as the probe, because objectForKey would be answered from memory.
    EXPECT_FALSE(cache->diskCacheModificationDateWithKey("a"));  // not on disk yet
    clock.advance(4.9);
    drain(cache->queue());
    EXPECT_FALSE(cache->diskCacheModificationDateWithKey("a"));
    // 4.9 + 0.2 makes 5.1 seconds, so the five-second timer falls due within this step.
    clock.advance(0.2);  // the timed write
    drain(cache->queue());
    EXPECT_TRUE(cache->diskCacheModificationDateWithKey("a"));

    // The third dirty key starts a write at once (repeats count).
    cache->setObject(Value("2"), "b");
    cache->setObject(Value("3"), "b");
    EXPECT_EQ(cache->pendingKeyCount(), 2u);
    // This is the third entry although b is the only key waiting. The write must store the latest
    // value, 4, not one of the earlier ones.
    cache->setObject(Value("4"), "b");
    drain(cache->queue());
    EXPECT_EQ(cache->pendingKeyCount(), 0u);
    EXPECT_EQ(*cache->diskCache()->objectForKey("b"), Value("4"));

    // Memory answers first: a value changed on disk behind its back is not seen until memory is purged.
    cache->diskCache()->setObject(Value("disk"), "b");
    EXPECT_EQ(*cache->objectForKey("b"), Value("4"));
    cache->memoryCache()->removeAllObjects();
    EXPECT_EQ(*cache->objectForKey("b"), Value("disk"));
    EXPECT_EQ(cache->pendingKeyCount(), 0u);  // a disk read is not written back

    // A memory purge writes pending keys first; a full purge drops them.
    cache->setObject(Value("p"), "pending");
    // Were memory emptied before the write, p would be gone and the read below would find nothing.
    cache->purgeMemoryCache();
    EXPECT_EQ(*cache->objectForKey("pending"), Value("p"));
    cache->setObject(Value("q"), "lost");
    // lost has not been written yet while pending is already on disk, so the two keys check that
    // both levels are emptied.
    cache->purgeAllCache();
    EXPECT_FALSE(cache->objectForKey("lost"));
    EXPECT_FALSE(cache->objectForKey("pending"));
}
