// Other processes at an open database file, run for real, in a loop beside the app's writes: one that only
// opens and closes the file, sets its times or reads its bytes leaves the student's file the student's; the
// SQLite shell, reading or writing, is refused at once and told so (nothing it was told committed is lost,
// and it changes nothing); a copy over the file in place (another's file, random bytes, in one go, in blocks
// by separate processes with pauses, or slowly through one descriptor) is never read as the student's, and
// is kept aside once, named by what it holds when its writer is done, while what the student wrote meanwhile
// lands in the new file. A copy landing inside one of the app's commits (at its journal's sync, or after its
// first page) gets the rest of the commit refused, and one landing inside one of its reads gets the bytes
// read refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "DatabaseFileReaders.h"
#include "Dispatch.h"
#include "FileWriterProcesses.h"

extern char** environ;

namespace {

// A layer over SQLite's own files, made the default before any test opens a file: transparent, except that
// a test may ask for an action to run inside the next commit into one file, right after its first write
// into the file, or as its journal is synced; or inside the next read of the file, before its bytes are read.
struct Interruption {
    enum class At { firstWrite, journalSync, read };
    std::string path;
    std::function<void()> action;
    At at = At::firstWrite;
};
std::atomic<Interruption*> interruption{nullptr};

struct LayerFile {
    sqlite3_file base;
    const char* name;     // the main file's
    const char* journal;  // a journal's
    sqlite3_file* below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(LayerFile) % 8 == 0, "the file below starts aligned");
sqlite3_file* below(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file)->below();
}

int layerRead(sqlite3_file* file, void* bytes, int amount, sqlite3_int64 offset) {
    const char* name = reinterpret_cast<LayerFile*>(file)->name;
    Interruption* interrupted = interruption.load();
    if (interrupted && interrupted->at == Interruption::At::read && name && interrupted->path == name &&
        interruption.exchange(nullptr))
        interrupted->action();
    return below(file)->pMethods->xRead(below(file), bytes, amount, offset);
}

int layerWrite(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
    const int rc = below(file)->pMethods->xWrite(below(file), bytes, amount, offset);
    const char* name = reinterpret_cast<LayerFile*>(file)->name;
    Interruption* interrupted = interruption.load();
    if (interrupted && interrupted->at == Interruption::At::firstWrite && name && interrupted->path == name &&
        interruption.exchange(nullptr))
        interrupted->action();
    return rc;
}

int layerSync(sqlite3_file* file, int flags) {
    const int rc = below(file)->pMethods->xSync(below(file), flags);
    const char* journal = reinterpret_cast<LayerFile*>(file)->journal;
    Interruption* interrupted = interruption.load();
    if (interrupted && interrupted->at == Interruption::At::journalSync && journal &&
        interrupted->path + "-journal" == journal && interruption.exchange(nullptr))
        interrupted->action();
    return rc;
}

sqlite3_io_methods layerMethods() {
    sqlite3_io_methods methods{};
    methods.iVersion = 3;
    methods.xClose = [](sqlite3_file* f) { return below(f)->pMethods->xClose(below(f)); };
    methods.xRead = layerRead;
    methods.xWrite = layerWrite;
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        return below(f)->pMethods->xTruncate(below(f), s);
    };
    methods.xSync = layerSync;
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
        return below(f)->pMethods->xFileSize(below(f), s);
    };
    methods.xLock = [](sqlite3_file* f, int l) { return below(f)->pMethods->xLock(below(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return below(f)->pMethods->xUnlock(below(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return below(f)->pMethods->xCheckReservedLock(below(f), out);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return below(f)->pMethods->xFileControl(below(f), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return below(f)->pMethods->xSectorSize(below(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return below(f)->pMethods->xDeviceCharacteristics(below(f));
    };
    methods.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** at) {
        return below(f)->pMethods->xShmMap(below(f), r, s, e, at);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int flags) {
        return below(f)->pMethods->xShmLock(below(f), o, n, flags);
    };
    methods.xShmBarrier = [](sqlite3_file* f) { below(f)->pMethods->xShmBarrier(below(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int d) { return below(f)->pMethods->xShmUnmap(below(f), d); };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** at) {
        return below(f)->pMethods->xFetch(below(f), o, n, at);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* at) {
        return below(f)->pMethods->xUnfetch(below(f), o, at);
    };
    return methods;
}
const sqlite3_io_methods theLayerMethods = layerMethods();

int layerOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* lower = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* own = reinterpret_cast<LayerFile*>(file);
    own->name = (flags & SQLITE_OPEN_MAIN_DB) ? name : nullptr;
    own->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) ? name : nullptr;
    const int rc = lower->xOpen(lower, name, own->below(), flags, outFlags);
    file->pMethods = rc == SQLITE_OK && own->below()->pMethods ? &theLayerMethods : nullptr;
    return rc;
}

const bool layerInstalled = [] {
    static sqlite3_vfs layer;
    sqlite3_vfs* lower = sqlite3_vfs_find(nullptr);
    layer = *lower;
    layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + lower->szOsFile;
    layer.zName = "interrupted-commits";
    layer.pAppData = lower;
    layer.xOpen = layerOpen;
    layer.pNext = nullptr;
    return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
}();

// Runs a program to its end; its exit status (-1 when it could not run or was killed).
int run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class OtherProcessesAtTheFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(layerInstalled);
        ASSERT_EQ(run({"sqlite3", "-version"}), 0)
            << "the sqlite3 shell is needed (scripts/setup installs it)";
        mine_ = container_.documentsFile("account.sqlite");
        theirs_ = container_.documentsFile("other.sqlite");
        random_ = container_.documentsFile("random.bin");
    }
    void TearDown() override { interruption.store(nullptr); }

    // The student's file open on its queue, another student's file (longer) and random bytes beside it.
    void prepare() {
        queue_.reset();
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            NSFileManager::defaultManager().removeItemAtPath(container_.documentsFile(name));
        opened_ = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            setAside_.clear();
        }
        ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine", 8));
        ASSERT_NO_FATAL_FAILURE(makeFile(theirs_, "theirs", 12));
        std::mt19937 generator(7);
        std::string bytes(std::filesystem::file_size(mine_), '\0');
        for (char& byte : bytes) byte = static_cast<char>(generator());
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(random_, bytes));
        queue_ = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
        ASSERT_TRUE(queue_);
        queue_->setReplacedFileOpener([this](const std::string& path) { return openAsAnAccount(path); });
    }

    // A file of `owner` with a few rows, in more pages than one commit of a row writes.
    static void makeFile(const std::string& path, const std::string& owner, int notes) {
        makeOwnedFile(path, owner, notes);
    }

    // As the account's queue takes a judged file.
    std::unique_ptr<SQLiteDatabase> openAsAnAccount(const std::string& path) {
        ++opened_;
        return openAsTheOwnersFile(path, "mine",
                                   [this](const std::string& keptAs, ZBDatabaseManager::Aside why) {
                                       std::lock_guard<std::mutex> lock(mutex_);
                                       setAside_.push_back({keptAs, why});
                                   });
    }

    // A row of the app's, written as what the person did is: refused, it is kept and done in the file the
    // queue takes next.
    bool writeRow(const std::string& name) {
        auto write = [name](SQLiteDatabase& db) {
            return db.executeUpdate("insert into Item (owner, name) values ('mine', ?)",
                                    ValueArray{Value(name)});
        };
        bool committed = false;
        queue_->inDatabase([&](SQLiteDatabase& db) {
            if (!db.beginTransaction()) return;
            committed = write(db) && db.commit();
            if (!committed && db.inTransaction()) db.rollback();
        });
        if (!committed) queue_->keepPending("row-" + name, write);
        return committed;
    }
    // The names of the rows the app reads now, whoever's.
    std::vector<std::pair<std::string, std::string>> rowsRead() {
        std::vector<std::pair<std::string, std::string>> rows;
        queue_->inDatabase([&](SQLiteDatabase& db) {
            auto result = db.executeQuery("select owner, name from Item order by rowid");
            while (result && result->next())
                rows.emplace_back(result->valueForColumnIndex(0).stringValue(),
                                  result->valueForColumnIndex(1).stringValue());
        });
        return rows;
    }
    std::vector<std::string> namesIn(const std::string& path, const std::string& owner) const {
        std::vector<std::string> names;
        for (const auto& row :
             rowsOf(path, "select name from Item where owner = ? order by rowid", {Value(owner)}))
            names.push_back(row.at("name").string());
        return names;
    }
    // Waits (real time: the other processes run in it) until the queue has taken a file for the one it
    // judges, and the writes kept meanwhile are in the file taken. A block first, so that the queue has heard
    // what the other processes did up to now.
    void waitForTheJudgement() {
        queue_->inDatabase([](SQLiteDatabase&) {});
        for (int i = 0; i < 600 && queue_->isJudgingAFile(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_FALSE(queue_->isJudgingAFile()) << "still judging after a minute";
        queue_->inDatabase([](SQLiteDatabase&) {});
    }
    static std::string bytesOf(const std::string& path) { return bytesOfFile(path); }
    std::vector<std::pair<std::string, ZBDatabaseManager::Aside>> setAside() {
        std::lock_guard<std::mutex> lock(mutex_);
        return setAside_;
    }
    // The files kept aside in the folder, journals left out.
    std::vector<std::string> keptInTheFolder() const {
        std::vector<std::string> names;
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            if ((name.find(".damaged-") != std::string::npos ||
                 name.find(".another-account-") != std::string::npos ||
                 name.find(".emptied-") != std::string::npos) &&
                name.find("-journal") == std::string::npos)
                names.push_back(name);
        return names;
    }

    // What another process does to the file: its exit status.
    struct Visit {
        const char* what;
        std::function<int(int turn)> act;
        // What it leaves: the student's file the student's (none), or a file kept aside for what it holds.
        std::optional<ZBDatabaseManager::Aside> kept;
        bool shellWrites = false;  // the SQLite shell, told whether its insert committed
    };
    std::vector<Visit> visits() const {
        auto command = [](std::function<std::vector<std::string>(int turn)> arguments) {
            return [arguments](int turn) { return run(arguments(turn)); };
        };
        // Another student's file in 4 KB blocks by one process each, 0.4 s apart.
        const std::string blocks =
            "n=$(( ($(stat -c %s \"$2\") + 4095) / 4096 )); k=0; "
            "while [ $k -lt $n ]; do dd if=\"$2\" of=\"$1\" bs=4096 skip=$k seek=$k count=1 "
            "conv=notrunc status=none; k=$((k+1)); sleep 0.4; done";
        return {
            {"touch", command([this](int) {
                 return std::vector<std::string>{"touch", mine_};
             }),
             std::nullopt},
            {"cat", command([this](int) {
                 return std::vector<std::string>{"cat", mine_};
             }),
             std::nullopt},
            {"a sqlite3 read", command([this](int) {
                 return std::vector<std::string>{"sqlite3", "-cmd", ".timeout 100", mine_,
                                                 "begin; select count(*) from Item; commit;"};
             }),
             std::nullopt},
            {"a sqlite3 insert of 20 rows", command([this](int turn) {
                 std::string rows = "begin;";
                 for (int i = 0; i < 20; ++i)
                     rows += " insert into Item (owner, name) values ('shell', 'shell-" +
                             std::to_string(turn) + "-" + std::to_string(i) + "');";
                 return std::vector<std::string>{"sqlite3",      "-bail", "-cmd",
                                                 ".timeout 100", mine_,   rows + " commit;"};
             }),
             std::nullopt, true},
            {"another student's file copied in place", command([this](int) {
                 return std::vector<std::string>{"cp", theirs_, mine_};
             }),
             ZBDatabaseManager::Aside::anotherAccount},
            {"random bytes copied in place", command([this](int) {
                 return std::vector<std::string>{"cp", random_, mine_};
             }),
             ZBDatabaseManager::Aside::damaged},
            {"another student's file in blocks, by one process each", command([this, blocks](int) {
                 return std::vector<std::string>{"sh", "-c", blocks, "sh", mine_, theirs_};
             }),
             ZBDatabaseManager::Aside::anotherAccount},
            // Slowly through one descriptor, emptied first, as `pv -L` into it does: a block every 0.3 s.
            {"another student's file slowly through one descriptor",
             [this](int) {
                 auto copy = OtherProcess::copyInPieces(mine_, bytesOf(theirs_), 16, 0.3);
                 return copy && copy->finish() ? 0 : 1;
             },
             ZBDatabaseManager::Aside::anotherAccount},
        };
    }

    TemporaryContainer container_;
    std::string mine_, theirs_, random_;
    std::shared_ptr<SQLiteDatabaseQueue> queue_;
    std::atomic<int> opened_{0};
    std::mutex mutex_;
    std::vector<std::pair<std::string, ZBDatabaseManager::Aside>> setAside_;
};

// Each neighbour again and again beside the app's writes, landing where it happens to.
TEST_F(OtherProcessesAtTheFileTest, NeighboursInALoopBesideTheAppsWrites) {
    for (const Visit& visit : visits()) {
        SCOPED_TRACE(visit.what);
        ASSERT_NO_FATAL_FAILURE(prepare());
        const std::string theirBytes = bytesOf(theirs_);
        std::atomic<bool> stop{false};
        std::atomic<int> turns{0}, toldCommitted{0};
        std::thread loop([&] {
            while (!stop) {
                const int turn = turns + 1;
                if (visit.act(turn) == 0 && visit.shellWrites) ++toldCommitted;
                turns = turn;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::vector<std::string> tried;
        bool sawTheirs = false;
        const int leastTurns = visit.kept ? 1 : 20;
        for (int row = 0; turns < leastTurns || row < 40; ++row) {
            tried.push_back("row-" + std::to_string(row));
            writeRow(tried.back());
            for (const auto& [owner, name] : rowsRead())
                if (owner != "mine") sawTheirs = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop = true;
        loop.join();
        ASSERT_NO_FATAL_FAILURE(waitForTheJudgement());
        queue_->writePendingNow();

        EXPECT_FALSE(sawTheirs) << "the app read rows that are not the student's";
        EXPECT_EQ(bytesOf(theirs_), theirBytes);
        if (!visit.kept) {
            // Nothing judged, nothing refused, nothing lost; the shell was told of every refusal.
            EXPECT_TRUE(setAside().empty());
            EXPECT_TRUE(keptInTheFolder().empty());
            EXPECT_EQ(opened_, 0);
            EXPECT_EQ(queue_->pendingCount(), 0u);
            std::vector<std::string> expected{"mine-first"};
            expected.insert(expected.end(), tried.begin(), tried.end());
            EXPECT_EQ(namesIn(mine_, "mine"), expected);
            EXPECT_EQ(toldCommitted, 0);
            EXPECT_TRUE(namesIn(mine_, "shell").empty());
        } else {
            // Each foreign file kept once, for what it holds, and what the app wrote meanwhile is in the
            // file in use: the rows after the last judgement, none lost to the kept files.
            const auto kept = keptInTheFolder();
            ASSERT_EQ(kept.size(), 1u) << kept.size() << " kept files";
            for (const auto& [path, why] : setAside()) EXPECT_EQ(why, *visit.kept) << path;
            EXPECT_EQ(queue_->pendingCount(), 0u);
            const std::vector<std::string> stored = namesIn(mine_, "mine");
            ASSERT_FALSE(stored.empty());
            EXPECT_EQ(stored.back(), tried.back());
            for (const auto& name : stored) EXPECT_NE(name, "mine-first");
        }
    }
}

// A copy landing inside one of the app's commits, as its journal is synced (before the commit's first
// page): the whole file at once, or the first block of a longer file, the rest written after the commit (past
// its pages). The commit is refused, nothing is read of the copy, the file is kept aside for what it holds
// once the copy is done, and the row lands in the new file.
TEST_F(OtherProcessesAtTheFileTest, ACopyLandingInsideACommitGetsItRefused) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the whole file" : "a longer file, its first block in the commit");
        ASSERT_NO_FATAL_FAILURE(prepare());
        const std::string theirBytes = bytesOf(theirs_);
        ASSERT_GT(theirBytes.size(), std::filesystem::file_size(mine_));
        ASSERT_TRUE(writeRow("before"));
        const std::string firstBlock = "dd if=\"$2\" of=\"$1\" bs=4096 count=1 conv=notrunc status=none";
        const std::string theRest = "dd if=\"$2\" of=\"$1\" bs=4096 skip=1 seek=1 conv=notrunc status=none";
        Interruption during{std::filesystem::weakly_canonical(mine_).string(),
                            [&] {
                                EXPECT_EQ(whole ? run({"cp", theirs_, mine_})
                                                : run({"sh", "-c", firstBlock, "sh", mine_, theirs_}),
                                          0);
                            },
                            Interruption::At::journalSync};
        interruption.store(&during);
        EXPECT_FALSE(writeRow("during"));
        ASSERT_EQ(interruption.load(), nullptr) << "the commit was not met";
        EXPECT_TRUE(rowsRead().empty());
        if (!whole) {
            EXPECT_EQ(run({"sh", "-c", theRest, "sh", mine_, theirs_}), 0);
        }
        ASSERT_NO_FATAL_FAILURE(waitForTheJudgement());

        const auto setAsideNow = setAside();
        ASSERT_EQ(setAsideNow.size(), 1u);
        EXPECT_EQ(setAsideNow[0].second, ZBDatabaseManager::Aside::anotherAccount);
        EXPECT_EQ(bytesOf(setAsideNow[0].first), theirBytes);
        // The app's journal of the refused commit was not moved with it: whoever opens the kept file would
        // have the app's pages played into it.
        EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(setAsideNow[0].first + "-journal"));
        EXPECT_EQ(namesIn(mine_, "mine"), std::vector<std::string>{"during"});
        ASSERT_TRUE(writeRow("after"));
        EXPECT_EQ(namesIn(mine_, "mine"), (std::vector<std::string>{"during", "after"}));
    }
}

// A copy landing inside one of the app's reads of the file, before its bytes are read: what the read brought
// is another's and is refused, so the query answers no row of either student and fails as a read that
// could not be done.
TEST_F(OtherProcessesAtTheFileTest, ACopyLandingInsideAReadGetsItRefused) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    Interruption during{std::filesystem::weakly_canonical(mine_).string(),
                        [&] {
                            EXPECT_EQ(run({"cp", theirs_, mine_}), 0);
                        },
                        Interruption::At::read};
    interruption.store(&during);
    std::vector<std::string> owners;
    bool failed = false;
    int error = SQLITE_OK;
    queue_->inDatabase([&](SQLiteDatabase& db) {
        auto result = db.executeQuery("select owner from Item order by rowid");
        while (result && result->next()) owners.push_back(result->valueForColumnIndex(0).stringValue());
        failed = !result || result->failed();
        error = sqlite3_errcode(db.handle());
    });
    ASSERT_EQ(interruption.load(), nullptr) << "no read of the file was met";
    EXPECT_EQ(owners, std::vector<std::string>{}) << "the owners of the rows the app read";
    EXPECT_TRUE(failed);
    EXPECT_EQ(error & 0xff, SQLITE_IOERR);
    EXPECT_TRUE(rowsRead().empty());
}

// A process that holds the file open for writing is waited for however long it takes, and the file is
// judged for what it holds once that process is done with it. The app's time runs on the manual clock; the
// writer rests, holding the file, until the test releases it.
TEST_F(OtherProcessesAtTheFileTest, AWriterHoldingTheFileIsWaitedForHoweverLong) {
    ScopedManualClock clock;
    auto passTheMoment = [&](double times) {
        for (double passed = 0; passed < times * SQLiteDatabaseQueue::defaultStillMoment + 1; passed += 0.5)
            clock.advance(0.5);
    };
    ASSERT_NO_FATAL_FAILURE(prepare());
    const std::string theirBytes = bytesOf(theirs_);
    // Half of another student's file; then the writer says so and rests, holding the file, until released.
    const std::string script =
        "exec 3<>\"$1\"; head -c 4096 \"$2\" 1>&3; echo written; read go; tail -c +4097 \"$2\" 1>&3";
    auto writer = OtherProcess::command({"sh", "-c", script, "sh", mine_, theirs_});
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->readUntil("written"));
    ASSERT_EQ(bytesOf(mine_).compare(0, 4096, theirBytes, 0, 4096), 0);
    EXPECT_FALSE(writeRow("while copied"));
    passTheMoment(10);
    EXPECT_TRUE(queue_->isJudgingAFile());
    EXPECT_TRUE(setAside().empty());

    ASSERT_TRUE(writer->finish());
    passTheMoment(1);
    EXPECT_FALSE(queue_->isJudgingAFile());
    const auto setAsideNow = setAside();
    ASSERT_EQ(setAsideNow.size(), 1u);
    EXPECT_EQ(setAsideNow[0].second, ZBDatabaseManager::Aside::anotherAccount);
    EXPECT_EQ(bytesOf(setAsideNow[0].first), theirBytes);
    EXPECT_EQ(namesIn(mine_, "mine"), std::vector<std::string>{"while copied"});
}

}  // namespace
