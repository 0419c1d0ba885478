// The database file is the queue's alone while it is open: another SQLite connection is refused at once and
// changes nothing; bytes another program writes into the file are never read as the queue's, nothing more is
// written into it, and it is judged once it stands still (the owner's opener taking it, or setting it aside
// for a new one into which the writes refused meanwhile go). A file or folder put in place of the open one is
// followed; a file moved away and back before the next write was never away. What the queue's own blocks and
// this process's readers do to the file is no change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "DatabaseFileReaders.h"
#include "Dispatch.h"

namespace {

class FileTheAppsAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        mine_ = container_.documentsFile("account.sqlite");
        theirs_ = container_.documentsFile("other.sqlite");
    }

    static void makeFile(const std::string& path, const std::string& owner) { makeOwnedFile(path, owner, 4); }
    static std::string bytesOf(const std::string& path) { return bytesOfFile(path); }
    // Writes `bytes` over the file in place, as `cp` or `dd` does (the same file, its length set).
    static void writeInPlace(const std::string& path, const std::string& bytes, bool cut = true) {
        const int fd = ::open(path.c_str(), O_WRONLY | (cut ? O_TRUNC : 0));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    // The queue on the student's file, taking a judged file as an account's store does: another owner's, a
    // damaged or an emptied one goes aside and a new one is made; the student's own is taken as it is.
    std::shared_ptr<SQLiteDatabaseQueue> openMine(
        SQLiteDatabaseQueue::Watch watch = SQLiteDatabaseQueue::Watch::events) {
        makeFile(mine_, "mine");
        auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(mine_, watch);
        EXPECT_TRUE(queue);
        if (!queue) return queue;
        queue->setReplacedFileOpener([this](const std::string& path) -> std::unique_ptr<SQLiteDatabase> {
            ++opened_;
            if (refuseToTake_) return nullptr;
            return openAsTheOwnersFile(path, "mine",
                                       [this](const std::string& keptAs, ZBDatabaseManager::Aside why) {
                                           setAside_.push_back({keptAs, why});
                                       });
        });
        return queue;
    }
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
    // A write as the person's own is made: refused, it is kept on the queue for the file taken later.
    static bool writeOrKeep(SQLiteDatabaseQueue& queue, const std::string& name,
                            std::string* refusal = nullptr) {
        auto write = [name](SQLiteDatabase& db) {
            return db.executeUpdate("insert into Item (owner, name) values ('mine', ?)",
                                    ValueArray{Value(name)});
        };
        bool written = false;
        queue.inDatabase([&](SQLiteDatabase& db) {
            written = db.beginTransaction() && write(db) && db.commit();
            if (!written && refusal) *refusal = db.lastErrorMessage();
            if (!written && db.inTransaction()) db.rollback();
        });
        if (!written) queue.keepPending("item-" + name, write);
        return written;
    }
    // Waits until a change made now gets another change time than the file's last one, on a file system
    // that stamps changes only to its clock's tick: without events, a change is told by the stamp.
    static void passTheFileClocksTick(const std::string& path) {
        struct stat file {
        }, probe{};
        ASSERT_EQ(::stat(path.c_str(), &file), 0);
        const std::string scratch = path + ".tick";
        do {
            const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "t", 1), 1);
            ::fstat(fd, &probe);
            ::close(fd);
        } while (probe.st_ctim.tv_sec == file.st_ctim.tv_sec &&
                 probe.st_ctim.tv_nsec == file.st_ctim.tv_nsec);
        ::unlink(scratch.c_str());
    }
    // Lets the app's clock run past the moment a file must stand still, a look at a time.
    void standStill(double seconds = SQLiteDatabaseQueue::defaultStillMoment + 1) {
        for (double passed = 0; passed < seconds; passed += 0.5) clock_.advance(0.5);
    }

    TemporaryContainer container_;
    ScopedManualClock clock_;
    std::string mine_, theirs_;
    int opened_ = 0;
    bool refuseToTake_ = false;
    std::vector<std::pair<std::string, ZBDatabaseManager::Aside>> setAside_;
};

TEST_F(FileTheAppsAloneTest, AnotherSQLiteConnectionIsRefusedAtOnceAndChangesNothing) {
    auto queue = openMine();
    ASSERT_TRUE(queue);
    const std::string before = bytesOf(mine_);

    // Another connection, willing to wait: refused for reads and writes alike, and never waited for.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(mine_.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(other, 200);
    EXPECT_EQ(sqlite3_exec(other, "select count(*) from Item", nullptr, nullptr, nullptr), SQLITE_BUSY);
    EXPECT_EQ(sqlite3_exec(other, "insert into Item values ('other', 'other')", nullptr, nullptr, nullptr),
              SQLITE_BUSY);
    sqlite3_close_v2(other);
    bool locked = false;
    EXPECT_EQ(SQLiteDatabase::open(mine_, 0, &locked), nullptr);
    EXPECT_TRUE(locked);

    EXPECT_EQ(bytesOf(mine_), before);
    EXPECT_TRUE(writeOrKeep(*queue, "after"));
    EXPECT_EQ(namesThrough(*queue), (std::vector<std::string>{"mine-first", "after"}));
    EXPECT_EQ(queue->filesTaken(), 0u);
    EXPECT_FALSE(queue->isJudgingAFile());
}

// What lands in the file from outside, written in place: never read as the student's, judged once still.
TEST_F(FileTheAppsAloneTest, BytesAnotherProgramWritesAreNeverReadAndTheFileIsJudgedOnceStill) {
    struct Case {
        const char* what;
        SQLiteDatabaseQueue::Watch watch;
        std::function<std::string(const std::string& mine, const std::string& theirs)> bytes;
        std::optional<ZBDatabaseManager::Aside> judged;  // none: taken as the student's own
        std::vector<std::string> namesAfter;
    };
    const std::vector<Case> cases = {
        {"another student's file",
         SQLiteDatabaseQueue::Watch::events,
         [](const std::string&, const std::string& theirs) { return theirs; },
         ZBDatabaseManager::Aside::anotherAccount,
         {"refused"}},
        {"another student's file, without events",
         SQLiteDatabaseQueue::Watch::stamp,
         [](const std::string&, const std::string& theirs) { return theirs; },
         ZBDatabaseManager::Aside::anotherAccount,
         {"refused"}},
        {"random bytes",
         SQLiteDatabaseQueue::Watch::events,
         [](const std::string& mine, const std::string&) { return std::string(mine.size(), '\x5a'); },
         ZBDatabaseManager::Aside::damaged,
         {"refused"}},
        {"nothing (emptied)",
         SQLiteDatabaseQueue::Watch::events,
         [](const std::string&, const std::string&) { return std::string(); },
         ZBDatabaseManager::Aside::emptied,
         {"refused"}},
        {"the student's own file as it was",
         SQLiteDatabaseQueue::Watch::events,
         [](const std::string& mine, const std::string&) { return mine; },
         std::nullopt,
         {"mine-first", "refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            NSFileManager::defaultManager().removeItemAtPath(container_.documentsFile(name));
        setAside_.clear();
        opened_ = 0;
        makeFile(theirs_, "theirs");
        const std::string theirBytes = bytesOf(theirs_);
        auto queue = openMine(c.watch);
        ASSERT_TRUE(queue);
        const std::string mineAsItWas = bytesOf(mine_);
        ASSERT_TRUE(writeOrKeep(*queue, "before"));

        if (c.watch == SQLiteDatabaseQueue::Watch::stamp) {
            ASSERT_NO_FATAL_FAILURE(passTheFileClocksTick(mine_));
        }
        ASSERT_NO_FATAL_FAILURE(writeInPlace(mine_, c.bytes(mineAsItWas, theirBytes)));
        // From now on nothing is read from the file, and what the student does is kept.
        EXPECT_TRUE(namesThrough(*queue).empty());
        std::string refusal;
        EXPECT_FALSE(writeOrKeep(*queue, "refused", &refusal));
        EXPECT_EQ(refusal, SQLiteDatabase::changedByAnotherWriter);
        EXPECT_TRUE(queue->isJudgingAFile());
        EXPECT_EQ(bytesOf(mine_), c.bytes(mineAsItWas, theirBytes));

        // Judged only once it has stood still.
        clock_.advance(1);
        EXPECT_TRUE(setAside_.empty());
        EXPECT_EQ(opened_, 0);
        standStill();
        EXPECT_FALSE(queue->isJudgingAFile());
        EXPECT_EQ(queue->filesTaken(), 1u);
        EXPECT_EQ(queue->pendingCount(), 0u);
        if (c.judged) {
            ASSERT_EQ(setAside_.size(), 1u);
            EXPECT_EQ(setAside_[0].second, *c.judged);
            // Kept as it was written, with no journal of the app's played into it.
            EXPECT_EQ(bytesOf(setAside_[0].first), c.bytes(mineAsItWas, theirBytes));
            EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(setAside_[0].first + "-journal"));
        } else {
            EXPECT_TRUE(setAside_.empty());
        }
        EXPECT_EQ(namesThrough(*queue), c.namesAfter);
        EXPECT_EQ(namesIn(mine_), c.namesAfter);
        EXPECT_TRUE(writeOrKeep(*queue, "later"));
        queue.reset();
        clock_.advance(1);
    }
}

// A copy made of short writes with pauses between them is one copy: judged for what it holds at its end.
TEST_F(FileTheAppsAloneTest, ACopyWrittenInPiecesIsJudgedOnlyWhenItHasStoodStill) {
    makeFile(theirs_, "theirs");
    const std::string theirBytes = bytesOf(theirs_);
    auto queue = openMine();
    ASSERT_TRUE(queue);
    const std::size_t piece = 4096;
    const int fd = ::open(mine_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    for (std::size_t at = 0; at < theirBytes.size(); at += piece) {
        const std::size_t length = std::min(piece, theirBytes.size() - at);
        ASSERT_EQ(::pwrite(fd, theirBytes.data() + at, length, static_cast<off_t>(at)),
                  static_cast<ssize_t>(length));
        // The app reads between two pieces: nothing of either student.
        EXPECT_TRUE(namesThrough(*queue).empty());
        clock_.advance(SQLiteDatabaseQueue::defaultStillMoment - 0.5);
        EXPECT_TRUE(setAside_.empty()) << "judged half written, after " << at + length << " bytes";
    }
    ::close(fd);
    ASSERT_EQ(::truncate(mine_.c_str(), static_cast<off_t>(theirBytes.size())), 0);
    standStill();
    ASSERT_EQ(setAside_.size(), 1u);
    EXPECT_EQ(setAside_[0].second, ZBDatabaseManager::Aside::anotherAccount);
    EXPECT_EQ(bytesOf(setAside_[0].first), theirBytes);
}

// The queue's own writes of every kind and this process's readers of the file are no change.
TEST_F(FileTheAppsAloneTest, OwnWritesAndReadersLeaveTheFileTheQueues) {
    auto queue = openMine();
    ASSERT_TRUE(queue);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(writeOrKeep(*queue, "row-" + std::to_string(round)));
        // A transaction larger than the connection's cache writes pages before its commit.
        queue->inTransaction([](SQLiteDatabase& db, bool&) {
            for (int i = 0; i < 3000; ++i)
                ASSERT_TRUE(db.executeUpdate("insert into Notes values (?)",
                                             ValueArray{Value(std::string(1000, 'x'))}));
        });
        queue->inDatabase([](SQLiteDatabase& db) {
            ASSERT_TRUE(db.executeUpdate("delete from Notes where rowid > 4"));
            ASSERT_TRUE(db.executeUpdate("create table if not exists Extra (n INTEGER)"));
            ASSERT_TRUE(db.executeUpdate("vacuum"));
        });
        // Readers of the file, and its times and mode set.
        EXPECT_EQ(namesIn(mine_).size(), static_cast<std::size_t>(round + 2));
        const int fd = ::open(mine_.c_str(), O_RDONLY);
        char header[16];
        EXPECT_EQ(::read(fd, header, sizeof header), 16);
        ::close(fd);
        EXPECT_EQ(::utimensat(AT_FDCWD, mine_.c_str(), nullptr, 0), 0);
        EXPECT_EQ(::chmod(mine_.c_str(), 0600), 0);
    }
    EXPECT_EQ(namesThrough(*queue).size(), 4u);
    EXPECT_EQ(queue->filesTaken(), 0u);
    EXPECT_FALSE(queue->isJudgingAFile());
    EXPECT_EQ(opened_, 0);
}

TEST_F(FileTheAppsAloneTest, AFileMovedAwayAndBackBeforeTheNextWriteWasNeverAway) {
    auto queue = openMine();
    ASSERT_TRUE(queue);
    const std::string away = container_.documentsFile("away.sqlite");
    ASSERT_EQ(::rename(mine_.c_str(), away.c_str()), 0);
    // Reads go on from the file the queue holds.
    EXPECT_EQ(namesThrough(*queue), std::vector<std::string>{"mine-first"});
    standStill();
    ASSERT_EQ(::rename(away.c_str(), mine_.c_str()), 0);
    EXPECT_TRUE(writeOrKeep(*queue, "back"));
    EXPECT_FALSE(queue->fileWasRemoved());
    EXPECT_EQ(namesIn(mine_), (std::vector<std::string>{"mine-first", "back"}));

    // A write while it is away is refused as one of a removed file, and kept: done once it is back.
    ASSERT_EQ(::rename(mine_.c_str(), away.c_str()), 0);
    std::string refusal;
    EXPECT_FALSE(writeOrKeep(*queue, "while away", &refusal));
    EXPECT_EQ(refusal, SQLiteDatabase::notAtItsPath);
    EXPECT_TRUE(queue->fileWasRemoved());
    EXPECT_EQ(namesIn(away), (std::vector<std::string>{"mine-first", "back"}));
    ASSERT_EQ(::rename(away.c_str(), mine_.c_str()), 0);
    EXPECT_TRUE(queue->writePendingNow());
    EXPECT_EQ(namesIn(mine_), (std::vector<std::string>{"mine-first", "back", "while away"}));
    EXPECT_EQ(queue->filesTaken(), 0u);
    EXPECT_EQ(opened_, 0);
}

// The folder swapped for a copy of itself (copied, the old one moved away, the copy moved in): the file at
// the path is taken, the student's own, and no write is refused for long or lost.
TEST_F(FileTheAppsAloneTest, AFolderSwappedForACopyOfItselfIsFollowed) {
    auto queue = openMine();
    ASSERT_TRUE(queue);
    ASSERT_TRUE(writeOrKeep(*queue, "before"));
    const std::string folder = container_.documents();
    namespace fs = std::filesystem;
    fs::copy(folder, folder + ".copy", fs::copy_options::recursive);
    fs::rename(folder, folder + ".old");
    fs::rename(folder + ".copy", folder);

    EXPECT_TRUE(writeOrKeep(*queue, "after"));
    EXPECT_EQ(namesIn(mine_), (std::vector<std::string>{"mine-first", "before", "after"}));
    EXPECT_EQ(namesIn(folder + ".old/account.sqlite"), (std::vector<std::string>{"mine-first", "before"}));
    EXPECT_EQ(queue->filesTaken(), 1u);
    EXPECT_TRUE(setAside_.empty());
    EXPECT_TRUE(writeOrKeep(*queue, "later"));
    EXPECT_EQ(namesIn(mine_).back(), "later");
}

// Another student's file moved over the open one: judged at once (no process writes it), set aside, and the
// write under way lands in the new file.
TEST_F(FileTheAppsAloneTest, AnotherFileMovedOverTheOpenOneIsJudgedAtOnce) {
    makeFile(theirs_, "theirs");
    const std::string theirBytes = bytesOf(theirs_);
    auto queue = openMine();
    ASSERT_TRUE(queue);
    ASSERT_EQ(::rename(theirs_.c_str(), mine_.c_str()), 0);
    EXPECT_TRUE(writeOrKeep(*queue, "after"));
    ASSERT_EQ(setAside_.size(), 1u);
    EXPECT_EQ(setAside_[0].second, ZBDatabaseManager::Aside::anotherAccount);
    EXPECT_EQ(bytesOf(setAside_[0].first), theirBytes);
    EXPECT_EQ(namesIn(mine_), std::vector<std::string>{"after"});
}

// The judgement lasts until the writes kept meanwhile are in the file taken: a caller on another thread told
// that it is over reads them there, past the queue (a kept write looks at what such a caller sees).
TEST_F(FileTheAppsAloneTest, TheJudgementEndsOnlyOnceTheKeptWritesAreInTheFileTaken) {
    makeFile(theirs_, "theirs");
    auto queue = openMine();
    ASSERT_TRUE(queue);
    ASSERT_NO_FATAL_FAILURE(writeInPlace(mine_, bytesOf(theirs_)));
    EXPECT_TRUE(namesThrough(*queue).empty());
    ASSERT_TRUE(queue->isJudgingAFile());
    std::vector<bool> judgingAsWritten;
    SQLiteDatabaseQueue* const seen = queue.get();
    queue->keepPending("kept", [&judgingAsWritten, seen](SQLiteDatabase& db) {
        judgingAsWritten.push_back(seen->isJudgingAFile());
        return db.executeUpdate("insert into Item (owner, name) values ('mine', 'kept')");
    });
    standStill();
    EXPECT_EQ(judgingAsWritten, std::vector<bool>{true});
    EXPECT_FALSE(queue->isJudgingAFile());
    EXPECT_EQ(namesIn(mine_), std::vector<std::string>{"kept"});
}

// A file the opener does not take (it cannot be moved aside) is neither read nor written; once it can be
// taken, it is, and what was refused meanwhile lands in it.
TEST_F(FileTheAppsAloneTest, AJudgedFileNotTakenIsNeitherReadNorWrittenUntilItIs) {
    makeFile(theirs_, "theirs");
    const std::string theirBytes = bytesOf(theirs_);
    auto queue = openMine();
    ASSERT_TRUE(queue);
    refuseToTake_ = true;
    ASSERT_NO_FATAL_FAILURE(writeInPlace(mine_, theirBytes));
    EXPECT_TRUE(namesThrough(*queue).empty());
    standStill();
    EXPECT_GT(opened_, 0);
    EXPECT_TRUE(queue->isJudgingAFile());
    EXPECT_TRUE(namesThrough(*queue).empty());
    EXPECT_FALSE(writeOrKeep(*queue, "meanwhile"));
    EXPECT_EQ(bytesOf(mine_), theirBytes);

    refuseToTake_ = false;
    standStill(1);
    EXPECT_FALSE(queue->isJudgingAFile());
    ASSERT_EQ(setAside_.size(), 1u);
    EXPECT_EQ(bytesOf(setAside_[0].first), theirBytes);
    EXPECT_EQ(namesIn(mine_), std::vector<std::string>{"meanwhile"});
}

}  // namespace
