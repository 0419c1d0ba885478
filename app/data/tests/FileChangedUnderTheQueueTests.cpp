// A database file changed by another writer under an open queue, rewritten in place as a copy over it does
// (the same file, new content): the next block runs on a connection opened anew, never on pages kept of the
// old content, and the owner's opener decides how the file is taken (an account's sets another's aside and
// makes a new one, in which the block under way lands). What the queue's own blocks and this process's
// readers do to the file is no other writer's change: the file is not opened again for them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "DatabaseFileReaders.h"

namespace {

class FileChangedUnderTheQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        mine_ = container_.documentsFile("account.sqlite");
        theirs_ = container_.documentsFile("other.sqlite");
    }

    // A file holding one row of `owner`, made by the same statements whatever the owner, so that two such
    // files carry the same header (change counter, page count): SQLite alone takes one for the other.
    static void makeFile(const std::string& path, const std::string& owner) {
        auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
        ASSERT_TRUE(queue);
        queue->inDatabase([&](SQLiteDatabase& db) {
            ASSERT_TRUE(db.executeUpdate("create table Item (owner TEXT, name TEXT)"));
            ASSERT_TRUE(db.executeUpdate("insert into Item (owner, name) values (?, ?)",
                                         ValueArray{Value(owner), Value(owner + "-first")}));
        });
    }
    static std::string bytes(const std::string& path) {
        auto contents = NSFileManager::defaultManager().contentsAtPath(path);
        return contents ? std::string(contents->begin(), contents->end()) : "<missing>";
    }
    // The names the queue reads.
    static std::vector<std::string> namesThrough(SQLiteDatabaseQueue& queue) {
        std::vector<std::string> names;
        queue.inDatabase([&](SQLiteDatabase& db) {
            auto rows = db.executeQuery("select name from Item order by rowid");
            while (rows && rows->next()) names.push_back(rows->valueForColumnIndex(0).stringValue());
        });
        return names;
    }
    static std::vector<std::string> namesIn(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& row : rowsOf(path, "select name from Item order by rowid"))
            names.push_back(row.at("name").string());
        return names;
    }
    // A write as the app's answer is written: in a transaction of the queue.
    static bool writeName(SQLiteDatabaseQueue& queue, const std::string& name) {
        bool written = false;
        queue.inTransaction([&](SQLiteDatabase& db, bool&) {
            written = db.executeUpdate("insert into Item (owner, name) values ('mine', ?)",
                                       ValueArray{Value(name)});
        });
        return written;
    }
    // The same, with two more writes of its own: another file header (change counter), the same size.
    static void makeFileWithAnotherHeader(const std::string& path, const std::string& owner) {
        ASSERT_NO_FATAL_FAILURE(makeFile(path, owner));
        auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
        ASSERT_TRUE(queue);
        queue->inDatabase([](SQLiteDatabase& db) {
            ASSERT_TRUE(db.executeUpdate("insert into Item (owner, name) values ('gone', 'gone')"));
            ASSERT_TRUE(db.executeUpdate("delete from Item where owner = 'gone'"));
        });
    }
    // Waits until a change made now gets another change time than the file's last one, on a file system
    // that stamps changes only to its clock's tick: the copies here must be told by their stamp.
    static void passTheFileClocksTick(const std::string& path) {
        struct stat file {
        }, probe{};
        ASSERT_EQ(::stat(path.c_str(), &file), 0);
        const std::string scratch = path + ".tick";
        do {
            ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(scratch, "tick"));
            ASSERT_EQ(::stat(scratch.c_str(), &probe), 0);
        } while (probe.st_ctim.tv_sec == file.st_ctim.tv_sec &&
                 probe.st_ctim.tv_nsec == file.st_ctim.tv_nsec);
        NSFileManager::defaultManager().removeItemAtPath(scratch);
    }
    // Copies the file over the open one in place, as `cp` does: the same file, truncated and written.
    static void copyOver(const std::string& from, const std::string& to) {
        struct stat before {
        }, after{};
        ASSERT_NO_FATAL_FAILURE(passTheFileClocksTick(to));
        ASSERT_EQ(::stat(to.c_str(), &before), 0);
        ASSERT_TRUE(std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing));
        ASSERT_EQ(::stat(to.c_str(), &after), 0);
        ASSERT_EQ(before.st_ino, after.st_ino) << "not rewritten in place";
    }

    TemporaryContainer container_;
    std::string mine_, theirs_;
};

TEST_F(FileChangedUnderTheQueueTest, ACopyOverTheOpenFileIsReadAnewNotFromThePagesKeptOfTheOld) {
    ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
    ASSERT_NO_FATAL_FAILURE(makeFile(theirs_, "theirs"));
    // The case SQLite alone misses: the header it compares is the same in both files.
    ASSERT_EQ(bytes(mine_).substr(24, 16), bytes(theirs_).substr(24, 16));
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
    ASSERT_TRUE(queue);
    ASSERT_EQ(namesThrough(*queue), std::vector<std::string>{"mine-first"});

    const std::string copied = bytes(theirs_);
    copyOver(theirs_, mine_);
    EXPECT_EQ(namesThrough(*queue), std::vector<std::string>{"theirs-first"});
    // Writes go into the file as it now is, through the new connection.
    EXPECT_TRUE(writeName(*queue, "after"));
    EXPECT_EQ(namesIn(mine_), (std::vector<std::string>{"theirs-first", "after"}));
    EXPECT_EQ(bytes(theirs_), copied);
}

// The owner's opener is what an account's queue has: another's file goes aside whole and a new one is made.
TEST_F(FileChangedUnderTheQueueTest,
       AnotherOwnersFileCopiedOverIsSetAsideAndTheWriteUnderWayLandsInTheNewFile) {
    struct Case {
        const char* what;
        const char* copiedOwner;          // whose file is copied over the open one
        bool setAside;                    // the opener keeps it aside for a new file
        std::vector<std::string> stored;  // what the open file holds after the write
    };
    const Case cases[] = {
        {"another owner's file", "theirs", true, {"after"}},
        {"a copy of the owner's own file, written before", "mine", false, {"mine-first", "after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            NSFileManager::defaultManager().removeItemAtPath(container_.documentsFile(name));
        ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
        ASSERT_NO_FATAL_FAILURE(makeFile(theirs_, c.copiedOwner));
        auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
        ASSERT_TRUE(queue);
        std::vector<std::string> setAside;
        int opened = 0;
        queue->setReplacedFileOpener([&](const std::string& path, bool) -> std::unique_ptr<SQLiteDatabase> {
            ++opened;
            if (ZBDatabaseManager::peekText(path, "select owner from Item") !=
                std::optional<std::string>("mine")) {
                const std::string aside = ZBDatabaseManager::moveAside(path);
                if (aside.empty()) return nullptr;
                setAside.push_back(aside);
            }
            auto db = SQLiteDatabase::open(path);
            if (db) db->executeUpdate("create table if not exists Item (owner TEXT, name TEXT)");
            return db;
        });
        ASSERT_TRUE(writeName(*queue, "second"));
        const std::string copied = bytes(theirs_);
        copyOver(theirs_, mine_);

        EXPECT_TRUE(writeName(*queue, "after"));
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(namesIn(mine_), c.stored);
        EXPECT_EQ(namesThrough(*queue), c.stored);
        if (c.setAside) {
            ASSERT_EQ(setAside.size(), 1u);
            EXPECT_EQ(bytes(setAside[0]), copied) << "the write landed in the file set aside";
        } else {
            EXPECT_TRUE(setAside.empty());
        }
        // Taken once: the blocks after it run on the connection opened then.
        EXPECT_TRUE(writeName(*queue, "later"));
        EXPECT_EQ(opened, 1);
    }
}

// The queue's own writes of every kind and this process's readers of the file are no other writer's change;
// another queue of the file writing is.
TEST_F(FileChangedUnderTheQueueTest, OnlyAnotherWritersChangeOpensTheFileAgain) {
    ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
    ASSERT_TRUE(queue);
    int opened = 0;
    queue->setReplacedFileOpener([&](const std::string& path, bool) {
        ++opened;
        return SQLiteDatabase::open(path);
    });
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a write", [&] { ASSERT_TRUE(writeName(*queue, "own")); }},
        {"a change of the schema",
         [&] {
             queue->inDatabase(
                 [](SQLiteDatabase& db) { ASSERT_TRUE(db.executeUpdate("create table Other (x)")); });
         }},
        {"the version stamp",
         [&] {
             queue->inDatabase(
                 [](SQLiteDatabase& db) { ASSERT_TRUE(db.executeUpdate("pragma user_version=7")); });
         }},
        // Big enough that SQLite writes pages into the file before the rollback puts them back.
        {"a transaction rolled back",
         [&] {
             queue->inTransaction([](SQLiteDatabase& db, bool& rollback) {
                 ASSERT_TRUE(db.executeUpdate("insert into Item (name) values (zeroblob(4000000))"));
                 rollback = true;
             });
         }},
        {"a read", [&] { namesThrough(*queue); }},
        {"a reader of its own", [&] { ASSERT_FALSE(namesIn(mine_).empty()); }},
        {"a look at the file alone",
         [&] {
             ASSERT_TRUE(ZBDatabaseManager::peekText(mine_, "select owner from Item"));
             ASSERT_FALSE(ZBDatabaseManager::isDamagedDatabase(mine_));
         }},
        // What `touch` and a reader that opens the file for writing do: the stamp moves, the bytes stay.
        {"its times set", [&] { ASSERT_EQ(::utimensat(AT_FDCWD, mine_.c_str(), nullptr, 0), 0); }},
        {"opened for writing and closed",
         [&] {
             const int fd = ::open(mine_.c_str(), O_RDWR);
             ASSERT_GE(fd, 0);
             ::close(fd);
         }},
        {"its times set inside a write step",
         [&] {
             queue->inTransaction([&](SQLiteDatabase& db, bool&) {
                 ASSERT_TRUE(db.executeUpdate("insert into Item (owner, name) values ('mine', 'touched')"));
                 ASSERT_EQ(::utimensat(AT_FDCWD, mine_.c_str(), nullptr, 0), 0);
             });
             queue->inDatabase([&](SQLiteDatabase& db) {
                 ASSERT_TRUE(db.executeQuery("select 1"));
                 ASSERT_EQ(::utimensat(AT_FDCWD, mine_.c_str(), nullptr, 0), 0);
                 ASSERT_TRUE(
                     db.executeUpdate("insert into Item (owner, name) values ('mine', 'touched again')"));
             });
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        namesThrough(*queue);
        EXPECT_EQ(opened, 0);
    }

    // Another queue of the same file writes: the next block opens the file again, once.
    auto other = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
    ASSERT_TRUE(other);
    ASSERT_TRUE(writeName(*other, "by another"));
    EXPECT_EQ(namesThrough(*queue),
              (std::vector<std::string>{"mine-first", "own", "touched", "touched again", "by another"}));
    EXPECT_EQ(opened, 1);
    namesThrough(*queue);
    EXPECT_EQ(opened, 1);
}

// Another connection's same-length change inside a block, before a transaction of the block so large that
// SQLite writes pages into the file before its commit: the queue notes the stamp after that commit as its
// own, the file's events during it are not told from its own writes, and SQLite's count of other writers'
// changes is what shows the change; the file is looked at again as the block ends.
TEST_F(FileChangedUnderTheQueueTest,
       AnotherConnectionsChangeBeforeAnEarlyWrittenTransactionIsLookedAtAfterIt) {
    for (const auto watch : {SQLiteDatabaseQueue::Watch::events, SQLiteDatabaseQueue::Watch::stamp}) {
        SCOPED_TRACE(watch == SQLiteDatabaseQueue::Watch::events ? "events" : "stamp");
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            NSFileManager::defaultManager().removeItemAtPath(container_.documentsFile(name));
        ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
        auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_, watch);
        ASSERT_TRUE(queue);
        int opened = 0;
        queue->setReplacedFileOpener([&](const std::string& path, bool) {
            ++opened;
            return SQLiteDatabase::open(path);
        });
        auto other = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
        ASSERT_TRUE(other);
        const long long sizeBefore = static_cast<long long>(std::filesystem::file_size(mine_));
        queue->inDatabase([&](SQLiteDatabase& db) {
            // A small page cache: the rows below do not fit it.
            ASSERT_TRUE(db.executeUpdate("pragma cache_size = 8"));
            ASSERT_TRUE(db.beginDeferredTransaction());
            other->inDatabase([](SQLiteDatabase& theirs) {
                ASSERT_TRUE(theirs.executeUpdate("update Item set name = 'other-name'"));
            });
            EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(mine_)), sizeBefore);
            for (int row = 0; row < 40; ++row)
                ASSERT_TRUE(db.executeUpdate("insert into Item (owner, name) values ('bulk', ?)",
                                             ValueArray{Value(std::string(3000, 'b'))}));
            ASSERT_TRUE(db.commit());
        });
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(namesThrough(*queue).front(), "other-name");
        namesThrough(*queue);
        EXPECT_EQ(opened, 1);
    }
}

// A file rewritten in place that the opener does not take (it cannot be moved aside) is not read through
// the old connection, and nothing is written into it; once it can be taken, it is.
TEST_F(FileChangedUnderTheQueueTest, ARewrittenFileNotTakenIsNeitherReadNorWritten) {
    ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
    ASSERT_NO_FATAL_FAILURE(makeFile(theirs_, "theirs"));
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
    ASSERT_TRUE(queue);
    bool take = false;
    queue->setReplacedFileOpener(
        [&](const std::string& path, bool) { return take ? SQLiteDatabase::open(path) : nullptr; });
    ASSERT_EQ(namesThrough(*queue), std::vector<std::string>{"mine-first"});
    const std::string copied = bytes(theirs_);
    copyOver(theirs_, mine_);

    EXPECT_TRUE(namesThrough(*queue).empty());
    EXPECT_FALSE(writeName(*queue, "refused"));
    EXPECT_EQ(bytes(mine_), copied);

    take = true;
    EXPECT_EQ(namesThrough(*queue), std::vector<std::string>{"theirs-first"});
}

// An opener as an account's: another owner's file goes aside whole (noted in `setAside`) and a new one is
// made.
struct SettingAsideOpener {
    int opened = 0;
    std::vector<std::string> setAside;
    SQLiteDatabaseQueue::ReplacedFileOpener opener() {
        return [this](const std::string& path, bool) -> std::unique_ptr<SQLiteDatabase> {
            ++opened;
            if (ZBDatabaseManager::peekText(path, "select owner from Item") !=
                std::optional<std::string>("mine")) {
                const std::string aside = ZBDatabaseManager::moveAside(path);
                if (aside.empty()) return nullptr;
                setAside.push_back(aside);
            }
            auto db = SQLiteDatabase::open(path);
            if (db) db->executeUpdate("create table if not exists Item (owner TEXT, name TEXT)");
            return db;
        };
    }
};

// Another owner's file copied over the open one while a block of the queue runs: what the block reads after
// the copy is nothing of the copy, nothing of the block is written into it, and the queue follows the change
// as the block ends, before its caller goes on, as it does a change found before a block.
TEST_F(FileChangedUnderTheQueueTest, ACopyLandingWhileABlockRunsIsFollowedAtOnce) {
    struct Case {
        const char* what;
        bool anotherHeader;  // the copy's header differs from the open file's (SQLite itself sees it)
        // The block, `copy` among its steps; answers the names it read after the copy.
        std::function<std::vector<std::string>(SQLiteDatabaseQueue&, const std::function<void()>& copy)>
            block;
    };
    auto readNames = [](SQLiteDatabase& db) {
        std::vector<std::string> names;
        auto rows = db.executeQuery("select name from Item order by rowid");
        while (rows && rows->next()) names.push_back(rows->valueForColumnIndex(0).stringValue());
        return names;
    };
    auto insert = [](SQLiteDatabase& db, const std::string& name) {
        return db.executeUpdate("insert into Item (owner, name) values ('mine', ?)", ValueArray{Value(name)});
    };
    auto inReadStep = [&](SQLiteDatabaseQueue& queue, const std::function<void()>& copy) {
        std::vector<std::string> after;
        queue.inDatabase([&](SQLiteDatabase& db) {
            EXPECT_EQ(readNames(db), std::vector<std::string>{"mine-first"});
            copy();
            after = readNames(db);
        });
        return after;
    };
    auto inWriteStep = [&](SQLiteDatabaseQueue& queue, const std::function<void()>& copy) {
        queue.inTransaction([&](SQLiteDatabase& db, bool&) {
            EXPECT_TRUE(insert(db, "before the copy"));
            copy();
            insert(db, "after the copy");
        });
        return std::vector<std::string>{};
    };
    auto betweenTwoSteps = [&](SQLiteDatabaseQueue& queue, const std::function<void()>& copy) {
        queue.inDatabase([&](SQLiteDatabase& db) {
            EXPECT_TRUE(insert(db, "own"));
            copy();
        });
        return std::vector<std::string>{};
    };
    const Case cases[] = {
        {"inside a read step, another header", true, inReadStep},
        {"inside a read step, the same header", false, inReadStep},
        {"inside a write step", false, inWriteStep},
        {"inside a write step, another header", true, inWriteStep},
        {"between two steps, after a write", false, betweenTwoSteps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            NSFileManager::defaultManager().removeItemAtPath(container_.documentsFile(name));
        ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
        if (c.anotherHeader) {
            ASSERT_NO_FATAL_FAILURE(makeFileWithAnotherHeader(theirs_, "theirs"));
        } else {
            ASSERT_NO_FATAL_FAILURE(makeFile(theirs_, "theirs"));
        }
        ASSERT_EQ(bytes(mine_).substr(24, 4) == bytes(theirs_).substr(24, 4), !c.anotherHeader);
        auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
        ASSERT_TRUE(queue);
        SettingAsideOpener opener;
        queue->setReplacedFileOpener(opener.opener());
        const std::string copied = bytes(theirs_);

        const std::vector<std::string> readAfter = c.block(*queue, [&] { copyOver(theirs_, mine_); });
        EXPECT_TRUE(readAfter.empty()) << "read from the copy: " << readAfter.front();
        // Followed before anything else runs on the queue.
        EXPECT_EQ(opener.opened, 1);
        ASSERT_EQ(opener.setAside.size(), 1u);
        EXPECT_EQ(bytes(opener.setAside[0]), copied) << "the block wrote into the copy";
        EXPECT_TRUE(namesThrough(*queue).empty());
        EXPECT_TRUE(writeName(*queue, "next"));
        EXPECT_EQ(namesIn(mine_), std::vector<std::string>{"next"});
        EXPECT_EQ(opener.opened, 1);
        EXPECT_EQ(bytes(theirs_), copied);
    }
}

// A copy that puts its source's times back (`cp -p`, a restore from a backup), of the same size and header:
// only the change time, which no writer sets, tells it.
TEST_F(FileChangedUnderTheQueueTest, ACopyKeepingItsSourcesTimesIsStillSeen) {
    ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
    ASSERT_NO_FATAL_FAILURE(makeFile(theirs_, "theirs"));
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
    ASSERT_TRUE(queue);
    ASSERT_EQ(namesThrough(*queue), std::vector<std::string>{"mine-first"});
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(mine_.c_str(), &before), 0);

    copyOver(theirs_, mine_);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, mine_.c_str(), times, 0), 0);
    ASSERT_EQ(::stat(mine_.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    EXPECT_EQ(namesThrough(*queue), std::vector<std::string>{"theirs-first"});
}

}  // namespace

namespace {

// A transaction left open across blocks that writes more than the connection's cache holds writes pages
// into the file before its commit: those are the queue's own bytes, no other writer's change, and the
// transaction commits every row in the file it began in.
TEST_F(FileChangedUnderTheQueueTest, PagesAnOpenTransactionWritesBeforeItsCommitAreTheQueuesOwn) {
    ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
    ASSERT_TRUE(queue);
    const unsigned taken = queue->filesTaken();
    queue->inDatabase([](SQLiteDatabase& db) {
        ASSERT_TRUE(db.executeUpdate("pragma cache_size = 10"));
        ASSERT_TRUE(db.executeUpdate("begin exclusive transaction"));
    });
    const std::string filler(400, 'x');
    for (int block = 0; block < 20; ++block) {
        queue->inDatabase([&](SQLiteDatabase& db) {
            for (int row = 0; row < 20; ++row)
                ASSERT_TRUE(db.executeUpdate("insert into Item (owner, name) values ('mine', ?)",
                                             ValueArray{Value(filler)}));
        });
    }
    bool committed = false;
    queue->inDatabase([&](SQLiteDatabase& db) { committed = db.executeUpdate("commit transaction"); });
    EXPECT_TRUE(committed);
    EXPECT_EQ(queue->filesTaken(), taken);
    EXPECT_EQ(namesIn(mine_).size(), 401u);
}

}  // namespace
