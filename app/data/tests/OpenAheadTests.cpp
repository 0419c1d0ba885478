// A database file opened ahead of its first use: off the pool and bound to nothing until the next
// connection to its path takes it; a file opened ahead after it closes it when it was not taken.
#include <gtest/gtest.h>

#include "DatabaseFileReaders.h"

namespace {

TEST(DatabaseOpenAhead, TheNextConnectionToThePathTakesIt) {
    TemporaryContainer container;
    ZBDatabaseManager manager;
    const std::string path = container.documentsFile("ahead.sqlite");
    const std::string other = container.documentsFile("other.sqlite");

    auto ahead = manager.openAhead(path);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(manager.openAhead(path), ahead);  // asked again: the same
    EXPECT_TRUE(manager.connectionPool().empty());
    EXPECT_TRUE(manager.dbRegistry().empty());

    auto otherQueue = manager.connectionWithDatabasePath(other);  // another file: opened for itself
    ASSERT_TRUE(otherQueue);
    EXPECT_NE(otherQueue, ahead);
    EXPECT_EQ(manager.connectionWithDatabasePath(path), ahead);
    EXPECT_EQ(manager.connectionPool().size(), 2u);
    EXPECT_EQ(manager.openAhead(path), ahead);  // now the pool's

    // Dropped from the pool and let go (it holds the file's lock while it lives), the path opens afresh.
    manager.disConnectDatabase(path);
    std::weak_ptr<SQLiteDatabaseQueue> dropped = ahead;
    ahead.reset();
    EXPECT_TRUE(dropped.expired());
    auto again = manager.connectionWithDatabasePath(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(manager.connectionWithDatabasePath(path), again);
}

TEST(DatabaseOpenAhead, AnotherFileOpenedAheadReplacesOneNotTakenAndAFileThatCannotOpenGivesNothing) {
    TemporaryContainer container;
    ZBDatabaseManager manager;
    const std::string first = container.documentsFile("first.sqlite");
    const std::string second = container.documentsFile("second.sqlite");
    std::weak_ptr<SQLiteDatabaseQueue> firstAhead = manager.openAhead(first);
    auto secondAhead = manager.openAhead(second);
    ASSERT_TRUE(secondAhead);
    // The first, not taken, was closed (its lock let go): the path opens afresh.
    EXPECT_TRUE(firstAhead.expired());
    auto firstQueue = manager.connectionWithDatabasePath(first);
    ASSERT_TRUE(firstQueue);
    EXPECT_EQ(manager.connectionWithDatabasePath(second), secondAhead);

    // A folder is no database file.
    EXPECT_FALSE(manager.openAhead(container.documentsFile("")));
    EXPECT_EQ(manager.connectionPool().size(), 2u);
}

}  // namespace
