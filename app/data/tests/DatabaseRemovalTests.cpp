// A database file deleted through the registry: what was open on it is closed, its journal files go with
// it, and the next connection to the path makes a new file that takes writes.
#include <gtest/gtest.h>

#include "DatabaseFileReaders.h"

namespace {

TEST(DatabaseRemoval, ClosesWhatIsOpenOnTheFileAndTheNextConnectionWritesToANewOne) {
    TemporaryContainer container;
    ZBDatabaseManager manager;
    NSFileManager& files = NSFileManager::defaultManager();
    const std::string path = container.documentsFile("account.sqlite");
    const std::string other = container.documentsFile("other.sqlite");
    auto queue = manager.connectionWithDatabasePath(path);
    auto otherQueue = manager.connectionWithDatabasePath(other);
    ASSERT_TRUE(queue && otherQueue);
    manager.registerClasses({"ModelObject"}, path);
    ASSERT_EQ(manager.connectionWithClassName("ModelObject"), queue);
    // Side files of the name, as a crash in a write leaves them.
    for (const char* sidecar : {"-journal", "-wal", "-shm"})
        ASSERT_TRUE(files.writeAtomically(path + sidecar, std::string("left")));

    EXPECT_TRUE(manager.removeDatabaseFile(path));
    for (const char* sidecar : {"", "-journal", "-wal", "-shm"})
        EXPECT_FALSE(files.fileExistsAtPath(path + sidecar)) << sidecar;
    EXPECT_FALSE(manager.connectionWithClassName("ModelObject"));
    EXPECT_EQ(manager.connectionPool().size(), 1u);
    EXPECT_EQ(manager.connectionWithDatabasePath(other), otherQueue);

    auto fresh = manager.connectionWithDatabasePath(path);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, queue);
    bool written = false;
    fresh->inDatabase([&](SQLiteDatabase& db) {
        written =
            db.executeUpdate("create table kept (value)") && db.executeUpdate("insert into kept values (1)");
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(rowsOf(path, "select value from kept").size(), 1u);
}

TEST(DatabaseRemoval, AFileOpenedAheadIsClosedToo) {
    TemporaryContainer container;
    ZBDatabaseManager manager;
    const std::string path = container.documentsFile("ahead.sqlite");
    auto ahead = manager.openAhead(path);
    ASSERT_TRUE(ahead);
    EXPECT_TRUE(manager.removeDatabaseFile(path));
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path));
    auto fresh = manager.connectionWithDatabasePath(path);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, ahead);
}

}  // namespace
