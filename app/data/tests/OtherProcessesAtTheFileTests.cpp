// Other processes at an open database file, run for real (`touch`, the `sqlite3` shell, `cp`): one that only
// opens and closes the file, sets its times or reads it leaves the student's file the student's, also while
// a commit of the queue writes it; another SQLite connection's change under SQLite's locks is followed, never
// taken for damage; a copy over the file in place (another's file, random bytes) is still set aside, and one
// that lands while the queue's commit writes leaves a file of two writers, set aside as damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "DatabaseFileReaders.h"

extern char** environ;

namespace {

// A layer over SQLite's own files, made the default before any test opens a file: transparent, except that
// a test may ask for an action to run inside the next commit into one file, right after its first write.
struct InterruptedCommit {
    std::string path;
    std::function<void()> action;
};
std::atomic<InterruptedCommit*> interruption{nullptr};

struct LayerFile {
    sqlite3_file base;
    const char* name;
    sqlite3_file* below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(LayerFile) % 8 == 0, "the file below starts aligned");
sqlite3_file* below(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file)->below();
}

int layerWrite(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
    const int rc = below(file)->pMethods->xWrite(below(file), bytes, amount, offset);
    const char* name = reinterpret_cast<LayerFile*>(file)->name;
    InterruptedCommit* interrupted = interruption.load();
    if (interrupted && name && interrupted->path == name && interruption.exchange(nullptr))
        interrupted->action();
    return rc;
}

sqlite3_io_methods layerMethods() {
    sqlite3_io_methods methods{};
    methods.iVersion = 3;
    methods.xClose = [](sqlite3_file* f) { return below(f)->pMethods->xClose(below(f)); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return below(f)->pMethods->xRead(below(f), b, n, o);
    };
    methods.xWrite = layerWrite;
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        return below(f)->pMethods->xTruncate(below(f), s);
    };
    methods.xSync = [](sqlite3_file* f, int flags) { return below(f)->pMethods->xSync(below(f), flags); };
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

    // The student's file open on its queue, another student's file and random bytes beside it.
    void prepare() {
        queue_.reset();
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            NSFileManager::defaultManager().removeItemAtPath(container_.documentsFile(name));
        opened_ = 0;
        setAside_.clear();
        ASSERT_NO_FATAL_FAILURE(makeFile(mine_, "mine"));
        ASSERT_NO_FATAL_FAILURE(makeFile(theirs_, "theirs"));
        std::mt19937 generator(7);
        std::string bytes(std::filesystem::file_size(mine_), '\0');
        for (char& byte : bytes) byte = static_cast<char>(generator());
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(random_, bytes));
        queue_ = SQLiteDatabaseQueue::databaseQueueWithPath(mine_);
        ASSERT_TRUE(queue_);
        queue_->setReplacedFileOpener(
            [this](const std::string& path, bool mixed) { return openAsAnAccount(path, mixed); });
    }

    // A file of `owner` with a few rows, in more pages than one commit of a row writes.
    static void makeFile(const std::string& path, const std::string& owner) {
        auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
        ASSERT_TRUE(queue);
        queue->inDatabase([&](SQLiteDatabase& db) {
            ASSERT_TRUE(db.executeUpdate("create table Owner (userId TEXT)"));
            ASSERT_TRUE(db.executeUpdate("insert into Owner values (?)", ValueArray{Value(owner)}));
            ASSERT_TRUE(db.executeUpdate("create table Item (owner TEXT, name TEXT)"));
            ASSERT_TRUE(db.executeUpdate("create table Notes (text TEXT)"));
            for (int i = 0; i < 8; ++i)
                ASSERT_TRUE(db.executeUpdate("insert into Notes values (?)",
                                             ValueArray{Value(owner + std::string(3000, 'n'))}));
        });
    }

    // As the account's queue takes a changed file: damaged (or written by two at once) or another's goes
    // aside whole and a new file is made; the student's own is taken as it is.
    std::unique_ptr<SQLiteDatabase> openAsAnAccount(const std::string& path, bool mixed) {
        ++opened_;
        std::optional<ZBDatabaseManager::Aside> why;
        if (mixed || ZBDatabaseManager::isDamagedDatabase(path))
            why = ZBDatabaseManager::Aside::damaged;
        else if (ZBDatabaseManager::peekText(path, "select userId from Owner limit 1") !=
                 std::optional<std::string>("mine"))
            why = ZBDatabaseManager::Aside::anotherAccount;
        if (why) {
            const std::string aside = ZBDatabaseManager::moveAside(path, *why);
            if (aside.empty()) return nullptr;
            setAside_.push_back({aside, *why});
        }
        auto db = SQLiteDatabase::open(path);
        if (db && why) {
            db->executeUpdate("create table Owner (userId TEXT)");
            db->executeUpdate("insert into Owner values ('mine')");
            db->executeUpdate("create table Item (owner TEXT, name TEXT)");
        }
        return db;
    }

    // A row of the app's, written as a refused refresh is: once more in the file taken after a refusal.
    bool writeRow(const std::string& name) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            bool committed = false;
            queue_->inDatabase([&](SQLiteDatabase& db) {
                if (!db.beginTransaction()) return;
                committed = db.executeUpdate("insert into Item (owner, name) values ('mine', ?)",
                                             ValueArray{Value(name)}) &&
                            db.commit();
                if (!committed && db.inTransaction()) db.rollback();
            });
            if (committed) return true;
        }
        return false;
    }
    std::vector<std::string> namesOwnedBy(const std::string& owner) {
        std::vector<std::string> names;
        queue_->inDatabase([&](SQLiteDatabase& db) {
            auto rows = db.executeQuery("select name from Item where owner = ? order by rowid",
                                        ValueArray{Value(owner)});
            while (rows && rows->next()) names.push_back(rows->valueForColumnIndex(0).stringValue());
        });
        return names;
    }
    static std::string bytesOf(const std::string& path) {
        auto contents = NSFileManager::defaultManager().contentsAtPath(path);
        return contents ? std::string(contents->begin(), contents->end()) : "<missing>";
    }
    std::vector<std::string> filesSetAsideInTheFolder() const {
        std::vector<std::string> names;
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            if (name.find(".damaged-") != std::string::npos ||
                name.find(".another-account-") != std::string::npos)
                names.push_back(name);
        return names;
    }

    // What another process does to the file.
    struct Visit {
        const char* what;
        std::function<std::vector<std::string>(int turn)> command;
        bool harmless;         // leaves the student's file the student's
        bool inserts = false;  // writes a row of the shell's under SQLite's locks
    };
    std::vector<Visit> visits() const {
        return {
            {"touch",
             [this](int) {
                 return std::vector<std::string>{"touch", mine_};
             },
             true},
            {"a sqlite3 read",
             [this](int) {
                 return std::vector<std::string>{"sqlite3", mine_, "select count(*) from Item"};
             },
             true},
            {"a sqlite3 insert under its locks",
             [this](int turn) {
                 return std::vector<std::string>{
                     "sqlite3", "-cmd", ".timeout 20000", mine_,
                     "insert into Item (owner, name) values ('shell', 'shell-" + std::to_string(turn) + "')"};
             },
             true, true},
            {"another student's file copied in place",
             [this](int) {
                 return std::vector<std::string>{"cp", theirs_, mine_};
             },
             false},
            {"random bytes copied in place",
             [this](int) {
                 return std::vector<std::string>{"cp", random_, mine_};
             },
             false},
        };
    }

    TemporaryContainer container_;
    std::string mine_, theirs_, random_;
    std::shared_ptr<SQLiteDatabaseQueue> queue_;
    int opened_ = 0;
    std::vector<std::pair<std::string, ZBDatabaseManager::Aside>> setAside_;
};

// The other process runs while the commit of a row has written its first page and not yet the others.
TEST_F(OtherProcessesAtTheFileTest, AVisitWhileTheQueuesCommitWritesIsJudgedByWhatTheFileHolds) {
    for (const Visit& visit : visits()) {
        SCOPED_TRACE(visit.what);
        ASSERT_NO_FATAL_FAILURE(prepare());
        const std::string theirBytes = bytesOf(theirs_);
        ASSERT_TRUE(writeRow("before"));
        const std::vector<std::string> command = visit.command(1);
        pid_t inserting = 0;
        InterruptedCommit during{
            std::filesystem::weakly_canonical(mine_).string(), [&] {
                if (visit.inserts) {
                    // It waits for the commit's lock: let go, waited for after it.
                    std::vector<char*> argv;
                    for (const auto& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
                    argv.push_back(nullptr);
                    EXPECT_EQ(posix_spawnp(&inserting, argv[0], nullptr, nullptr, argv.data(), environ), 0);
                    return;
                }
                // The shell's read finds the file locked by the commit, and closes it.
                const int status = run(command);
                EXPECT_GE(status, 0);
                if (command[0] != "sqlite3") {
                    EXPECT_EQ(status, 0);
                }
            }};
        interruption.store(&during);
        const bool written = writeRow("during");
        ASSERT_EQ(interruption.load(), nullptr) << "the commit was not met";
        if (inserting) {
            int status = 0;
            ASSERT_EQ(::waitpid(inserting, &status, 0), inserting);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        ASSERT_TRUE(writeRow("after"));

        if (visit.harmless) {
            EXPECT_TRUE(setAside_.empty()) << setAside_.front().first;
            EXPECT_TRUE(filesSetAsideInTheFolder().empty());
            EXPECT_TRUE(written);
            EXPECT_EQ(namesOwnedBy("mine"), (std::vector<std::string>{"before", "during", "after"}));
            EXPECT_EQ(namesOwnedBy("shell"),
                      visit.inserts ? std::vector<std::string>{"shell-1"} : std::vector<std::string>{});
        } else {
            // The commit's first page went into the file before the copy, the others after it: the file holds
            // pages of two writers, whatever it looks like, and nothing of the student's is read from it.
            ASSERT_EQ(setAside_.size(), 1u);
            EXPECT_EQ(setAside_[0].second, ZBDatabaseManager::Aside::damaged);
            EXPECT_EQ(namesOwnedBy("mine"), std::vector<std::string>{"after"});
            EXPECT_EQ(bytesOf(theirs_), theirBytes);
        }
    }
}

// The other process again and again beside the app's writes, landing where it happens to.
TEST_F(OtherProcessesAtTheFileTest, VisitsInALoopBesideTheAppsWrites) {
    for (const Visit& visit : visits()) {
        SCOPED_TRACE(visit.what);
        ASSERT_NO_FATAL_FAILURE(prepare());
        std::atomic<bool> stop{false};
        std::atomic<int> turns{0}, succeeded{0};
        std::thread loop([&] {
            while (!stop) {
                const int turn = turns + 1;
                if (run(visit.command(turn)) == 0) ++succeeded;
                turns = turn;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        std::vector<std::string> tried, written;
        for (int row = 0; turns < 20 || row < 40; ++row) {
            tried.push_back("row-" + std::to_string(row));
            if (writeRow(tried.back())) written.push_back(tried.back());
            // As the app's writes come, with room between them for the other process's turn at the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        stop = true;
        loop.join();

        if (visit.harmless) {
            EXPECT_TRUE(setAside_.empty()) << setAside_.front().first;
            EXPECT_TRUE(filesSetAsideInTheFolder().empty());
            EXPECT_EQ(written, tried);
            EXPECT_EQ(namesOwnedBy("mine"), written);
            EXPECT_EQ(namesOwnedBy("shell").size(),
                      static_cast<std::size_t>(visit.inserts ? succeeded.load() : 0));
        } else {
            EXPECT_FALSE(setAside_.empty());
        }
    }
}

}  // namespace
