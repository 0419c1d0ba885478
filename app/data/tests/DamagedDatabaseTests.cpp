// An account database file that is no database any more (cut short, overwritten at its header) is moved
// aside whole, with its journal, under its name and the time, and a new one is made in its place; a file
// that opens, a missing one and one that cannot be opened for another reason are left where they are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "DatabaseFileReaders.h"

namespace {

// A database with one row in it, as a signed-in account leaves its file.
std::string healthyDatabaseBytes(const TemporaryContainer& container) {
    const std::string path = container.documentsFile("template.sqlite");
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
    EXPECT_TRUE(queue);
    queue->inDatabase([](SQLiteDatabase& db) {
        EXPECT_TRUE(db.executeUpdate("create table kept (name text)"));
        EXPECT_TRUE(db.executeUpdate("insert into kept values ('saved')"));
    });
    queue.reset();
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    NSFileManager::defaultManager().removeItemAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(path, bytes));
}

std::string read(const std::string& path) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

std::vector<std::string> damagedFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& name : NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder))
        if (name.find(".damaged-") != std::string::npos) names.push_back(name);
    return names;
}

bool works(const std::shared_ptr<SQLiteDatabaseQueue>& queue) {
    bool ok = false;
    queue->inDatabase([&](SQLiteDatabase& db) {
        ok = db.executeUpdate("create table fresh (n integer)") &&
             db.executeUpdate("insert into fresh values (1)");
    });
    return ok;
}

TEST(DamagedDatabase, ADamagedFileIsMovedAsideWholeAndANewOneMade) {
    TemporaryContainer container;
    const std::string healthy = healthyDatabaseBytes(container);
    ASSERT_GT(healthy.size(), 100u);
    std::string overwritten = healthy;
    overwritten.replace(0, 100, std::string(100, 'x'));
    // The files a crash leaves beside a database: a rollback journal, or a write-ahead log and its index.
    using Sidecars = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        Sidecars sidecars;
    } cases[] = {
        {"cut short inside its header", healthy.substr(0, 60), {}},
        {"header overwritten", overwritten, {}},
        {"header overwritten, a write-ahead log left beside it", overwritten, {"-wal", "-shm"}},
        {"header overwritten, a rollback journal left beside it", overwritten, {"-journal"}},
        {"text, never a database", "a note, not a database\n", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZBDatabaseManager manager;
        const std::string name = "account-" + std::to_string(++n) + ".sqlite";
        const std::string path = container.documentsFile(name);
        write(path, c.bytes);
        for (const auto& sidecar : c.sidecars) write(path + sidecar, "the damaged file's " + sidecar);
        ASSERT_TRUE(ZBDatabaseManager::isDamagedDatabase(path));

        const auto opened = manager.connectionReplacingDamagedFile(path);
        ASSERT_TRUE(opened.queue);
        const std::string prefix = path + ".damaged-";
        ASSERT_EQ(opened.movedTo.substr(0, prefix.size()), prefix);
        EXPECT_TRUE(std::regex_match(opened.movedTo.substr(prefix.size()), std::regex(R"(\d{8}-\d{6})")))
            << opened.movedTo;
        EXPECT_EQ(read(opened.movedTo), c.bytes);  // nothing of it lost
        struct stat info {};
        ASSERT_EQ(stat(opened.movedTo.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Beside the new file it would be played into it: it goes with the damaged one.
        for (const auto& sidecar : c.sidecars) {
            EXPECT_EQ(read(opened.movedTo + sidecar), "the damaged file's " + sidecar) << sidecar;
            // (The new file's connection keeps a journal of its own there while it holds the file.)
            EXPECT_NE(read(path + sidecar), "the damaged file's " + sidecar) << sidecar;
        }
        EXPECT_TRUE(works(opened.queue));
        EXPECT_FALSE(ZBDatabaseManager::isDamagedDatabase(path));
        EXPECT_EQ(manager.connectionWithDatabasePath(path), opened.queue);
    }

    // Damaged again within the same second: the earlier copy is kept, the new one gets a name of its own.
    ZBDatabaseManager manager;
    const std::string path = container.documentsFile("twice.sqlite");
    write(path, overwritten);
    const auto first = manager.connectionReplacingDamagedFile(path);
    manager.disConnectDatabase(path);
    write(path, "damaged again");
    const auto second = manager.connectionReplacingDamagedFile(path);
    ASSERT_FALSE(first.movedTo.empty());
    ASSERT_FALSE(second.movedTo.empty());
    EXPECT_NE(first.movedTo, second.movedTo);
    EXPECT_EQ(read(first.movedTo), overwritten);
    EXPECT_EQ(read(second.movedTo), "damaged again");
}

TEST(DamagedDatabase, FilesThatAreNotDamagedStayWhereTheyAre) {
    TemporaryContainer container;
    const std::string healthy = healthyDatabaseBytes(container);

    ZBDatabaseManager manager;
    const std::string kept = container.documentsFile("kept.sqlite");
    write(kept, healthy);
    auto opened = manager.connectionReplacingDamagedFile(kept);
    ASSERT_TRUE(opened.queue);
    EXPECT_EQ(opened.movedTo, "");
    EXPECT_EQ(rowsOf(kept, "select name from kept").size(), 1u);

    const std::string missing = container.documentsFile("missing.sqlite");
    opened = manager.connectionReplacingDamagedFile(missing);
    EXPECT_TRUE(opened.queue);
    EXPECT_EQ(opened.movedTo, "");

    // A folder in the file's place cannot be opened, but is no damaged database either.
    const std::string folder = container.documentsFile("folder.sqlite");
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(folder));
    opened = manager.connectionReplacingDamagedFile(folder);
    EXPECT_FALSE(opened.queue);
    EXPECT_EQ(opened.movedTo, "");
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(folder));
    EXPECT_TRUE(damagedFilesIn(AppContainer::documentsPath()).empty());
}

// A file another connection holds locked while it writes is a healthy one: opening it waits for the lock
// instead of calling it unusable (which would leave the account on an empty stand-in).
TEST(DamagedDatabase, AFileLockedByAnotherWriterOpensOnceTheLockGoes) {
    TemporaryContainer container;
    const std::string path = container.documentsFile("locked.sqlite");
    write(path, healthyDatabaseBytes(container));
    // Another connection holds the file's lock for its life: the open waits for it to let go.
    auto writer = SQLiteDatabase::open(path);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->beginTransaction());
    std::thread release([&writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        writer->commit();
        writer.reset();
    });
    auto opened = SQLiteDatabase::open(path);
    release.join();
    ASSERT_TRUE(opened);
    auto rows = opened->executeQuery("select name from kept");
    EXPECT_TRUE(rows && rows->next());
}

// A healthy file the caller does not take (another account's) goes aside the same way, named for why; a
// queue opened ahead on it is let go first, so that nothing goes on reading the file moved aside.
TEST(DamagedDatabase, AFileTheCallerRefusesIsKeptAsideAsADamagedOneIs) {
    TemporaryContainer container;
    const std::string healthy = healthyDatabaseBytes(container);
    ZBDatabaseManager manager;
    const std::string path = container.documentsFile("someone-else.sqlite");
    write(path, healthy);
    const auto ahead = manager.openAhead(path);
    ASSERT_TRUE(ahead);

    std::vector<std::string> asked;
    const auto opened = manager.connectionReplacingDamagedFile(path, [&](const std::string& file) {
        asked.push_back(file);
        return true;
    });
    // Asked of the file at the path (again once other writers are looked for), never of another.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(std::count(asked.begin(), asked.end(), path), static_cast<long>(asked.size()));
    ASSERT_TRUE(opened.queue);
    EXPECT_NE(opened.queue, ahead);
    const std::string prefix = path + ".another-account-";
    ASSERT_EQ(opened.movedTo.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(works(opened.queue));
    EXPECT_TRUE(rowsOf(path, "select name from sqlite_master where name = 'kept'").empty());
    EXPECT_EQ(read(opened.movedTo), healthy);

    // A file the caller takes, and no file at all, stay as they are.
    const std::string taken = container.documentsFile("taken.sqlite");
    write(taken, healthy);
    EXPECT_EQ(manager.connectionReplacingDamagedFile(taken, [](const std::string&) { return false; }).movedTo,
              "");
    EXPECT_EQ(rowsOf(taken, "select name from kept").size(), 1u);
    asked.clear();
    const auto missing = manager.connectionReplacingDamagedFile(container.documentsFile("missing.sqlite"),
                                                                [&](const std::string& file) {
                                                                    asked.push_back(file);
                                                                    return true;
                                                                });
    EXPECT_TRUE(missing.queue);
    EXPECT_EQ(missing.movedTo, "");
    EXPECT_TRUE(asked.empty());
}

}  // namespace
