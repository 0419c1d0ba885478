#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "TestSupport.h"

using NSUserDefaultsTest = TemporaryContainerTest;

namespace {

// What a relaunch would read from the file, or nothing when there is no file.
std::optional<Value> onDisk(const std::string& path) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes) return std::nullopt;
    return Value::fromJSON(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Each write attempt under an injected failure leaves one temporary file behind: they count the attempts.
std::size_t attemptsLeftBehind(const std::string& path) {
    std::string prefix = std::filesystem::path(path).filename().string() + ".tmp.";
    std::size_t count = 0;
    for (const auto& name : NSFileManager::defaultManager().contentsOfDirectoryAtPath(
             std::filesystem::path(path).parent_path().string())) {
        if (name.rfind(prefix, 0) == 0) ++count;
    }
    return count;
}

// The files kept beside `path` as unreadable, by name, with what each holds.
std::map<std::string, std::string> keptAside(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".unreadable-";
    std::map<std::string, std::string> kept;
    NSFileManager& fm = NSFileManager::defaultManager();
    for (const auto& name : fm.contentsOfDirectoryAtPath(target.parent_path().string())) {
        if (name.rfind(prefix, 0) != 0) continue;
        auto bytes = fm.contentsAtPath((target.parent_path() / name).string());
        kept[name] = bytes ? std::string(bytes->begin(), bytes->end()) : "<not a file>";
    }
    return kept;
}

void putFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// Counts the store's write-failure notifications while it lives.
struct WriteFailuresHeard {
    std::vector<std::string> paths;
    WriteFailuresHeard() {
        NSNotificationCenter::defaultCenter().addObserver(
            this, NSUserDefaults::writeFailedNotification, [this](const NSNotification& notification) {
                paths.push_back(notification.userInfo["path"].string());
            });
    }
    ~WriteFailuresHeard() { NSNotificationCenter::defaultCenter().removeObserver(this); }
};

}  // namespace

TEST_F(NSUserDefaultsTest, AChangeReachesTheFileASecondLaterWithoutSynchronize) {
    ScopedManualClock clock;
    std::string path = AppContainer::preferencesPath() + "/later.json";
    NSUserDefaults defaults(path);
    defaults.setString("3.2.0", "appVersion");
    clock.advance(0.9);
    EXPECT_FALSE(onDisk(path));
    clock.advance(0.1);
    ASSERT_TRUE(onDisk(path));
    EXPECT_EQ((*onDisk(path))["appVersion"], Value("3.2.0"));

    // A removal is a change like any other.
    defaults.removeObjectForKey("appVersion");
    clock.advance(1);
    EXPECT_FALSE(onDisk(path)->contains("appVersion"));
}

TEST_F(NSUserDefaultsTest, ChangesWithinTheDelayMakeOneWrite) {
    ScopedManualClock clock;
    std::string path = AppContainer::preferencesPath() + "/burst.json";
    NSUserDefaults defaults(path);
    NSFileManager::setWriteFailureForTesting(0);
    for (int i = 0; i < 10; ++i) {
        defaults.setInteger(i, "key" + std::to_string(i));
        clock.advance(0.05);
    }
    clock.advance(0.5);
    EXPECT_EQ(attemptsLeftBehind(path), 1u);

    // The same burst written for real: one file with every change, and nothing more while nothing changes.
    NSFileManager::setWriteFailureForTesting(-1);
    std::string written = AppContainer::preferencesPath() + "/written.json";
    NSUserDefaults burst(written);
    for (int i = 0; i < 10; ++i) {
        burst.setInteger(i, "key" + std::to_string(i));
        clock.advance(0.05);
    }
    clock.advance(0.5);
    ASSERT_TRUE(onDisk(written));
    EXPECT_EQ(onDisk(written)->size(), 10u);
    std::filesystem::remove(written);
    clock.advance(10);
    EXPECT_FALSE(onDisk(written));
}

TEST_F(NSUserDefaultsTest, AFailedWriteIsTriedAgainLessAndLessOftenUntilItSucceeds) {
    ScopedManualClock clock;
    std::string path = AppContainer::preferencesPath() + "/full.json";
    NSUserDefaults defaults(path);
    NSFileManager::setWriteFailureForTesting(0);
    defaults.setString("kept", "k");
    clock.advance(10);
    // Tried at 1, 3 and 7 seconds: the waits double instead of knocking on a full disk every second.
    EXPECT_EQ(attemptsLeftBehind(path), 3u);
    EXPECT_FALSE(onDisk(path));
    EXPECT_EQ(defaults.stringForKey("k"), "kept");

    NSFileManager::setWriteFailureForTesting(-1);
    clock.advance(8);
    ASSERT_TRUE(onDisk(path));
    EXPECT_EQ((*onDisk(path))["k"], Value("kept"));
    // Once it works again, the next change waits the one second again.
    defaults.setString("next", "k");
    clock.advance(1);
    EXPECT_EQ((*onDisk(path))["k"], Value("next"));
}

// After a spell of failures, a write that works starts the count again: the next failure is retried after
// two seconds, not after the long wait the spell had reached.
TEST_F(NSUserDefaultsTest, AfterAWriteThatWorksTheNextFailureIsRetriedSoon) {
    ScopedManualClock clock;
    std::string path = AppContainer::preferencesPath() + "/spell.json";
    NSUserDefaults defaults(path);
    NSFileManager::setWriteFailureForTesting(0);
    defaults.setString("first", "k");
    clock.advance(7);  // failed at 1, 3 and 7 seconds
    ASSERT_EQ(attemptsLeftBehind(path), 3u);
    NSFileManager::setWriteFailureForTesting(-1);
    clock.advance(8);  // the retry at 15 seconds works
    ASSERT_TRUE(onDisk(path));
    ASSERT_EQ((*onDisk(path))["k"], Value("first"));

    NSFileManager::setWriteFailureForTesting(0);
    defaults.setString("second", "k");
    clock.advance(1);  // fails
    NSFileManager::setWriteFailureForTesting(-1);
    clock.advance(2);
    EXPECT_EQ((*onDisk(path))["k"], Value("second")) << "tried again two seconds after the failure";
}

// A file that holds no readable settings is moved beside itself, whole, and the store starts empty; the
// person is to be told once. What the store writes next goes into a new file; a later unreadable file is
// kept beside the first, which stays as it was.
TEST_F(NSUserDefaultsTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    ScopedManualClock clock;
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"cut short", R"({"AccountStack": {"$data": "YnBsaXN0)"},
        {"not JSON", "garbage\n"},
        {"a list", "[1, 2, 3]"},
        {"empty", ""},
        {"binary", std::string("\0\xff\xfe{", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = AppContainer::preferencesPath() + "/" + c.name + ".json";
        putFile(path, c.contents);
        NSUserDefaults defaults(path);
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
        const NSUserDefaults::FileTrouble trouble = defaults.takeFileTrouble();
        EXPECT_TRUE(trouble.reset);
        EXPECT_FALSE(trouble.cannotWrite);
        EXPECT_FALSE(defaults.takeFileTrouble().reset) << "told once";
        auto kept = keptAside(path);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.begin()->second, c.contents);
        EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path));

        defaults.setString("new", "k");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ((*onDisk(path))["k"], Value("new"));
        EXPECT_EQ(keptAside(path), kept);

        // Damaged again within the same second: kept under a name of its own, the first one untouched.
        putFile(path, "again");
        defaults.reload();
        EXPECT_TRUE(defaults.takeFileTrouble().reset);
        auto both = keptAside(path);
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(both[kept.begin()->first], c.contents);
        both.erase(kept.begin()->first);
        EXPECT_EQ(both.begin()->second, "again");
    }

    // A readable file is no news.
    const std::string readable = AppContainer::preferencesPath() + "/readable.json";
    putFile(readable, R"({"k": "v"})");
    NSUserDefaults defaults(readable);
    EXPECT_EQ(defaults.stringForKey("k"), "v");
    const NSUserDefaults::FileTrouble trouble = defaults.takeFileTrouble();
    EXPECT_FALSE(trouble.reset || trouble.cannotWrite);
    EXPECT_TRUE(keptAside(readable).empty());
}

// A folder where the file belongs takes no write: the changes stay in memory, the failure is heard once
// however often the retries fail, and once the folder is gone the changes reach the file. A later spell of
// failures is heard again.
TEST_F(NSUserDefaultsTest, WritesThatCannotLandAreToldOncePerSpell) {
    ScopedManualClock clock;
    WriteFailuresHeard heard;
    const std::string path = AppContainer::preferencesPath() + "/folder.json";
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(path));
    NSUserDefaults defaults(path);
    EXPECT_FALSE(defaults.takeFileTrouble().reset) << "a folder holds no settings to lose";
    defaults.setString("kept", "k");
    clock.advance(1);
    EXPECT_EQ(heard.paths, std::vector<std::string>{path});
    EXPECT_TRUE(defaults.takeFileTrouble().cannotWrite);
    EXPECT_FALSE(defaults.synchronize());
    defaults.setString("later", "k2");
    clock.advance(200);
    EXPECT_EQ(heard.paths.size(), 1u);
    EXPECT_FALSE(defaults.takeFileTrouble().cannotWrite) << "told once";
    bool isDirectory = false;
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(path, &isDirectory) && isDirectory);

    std::filesystem::remove(path);
    clock.advance(60);
    ASSERT_TRUE(onDisk(path));
    EXPECT_EQ((*onDisk(path))["k"], Value("kept"));
    EXPECT_EQ((*onDisk(path))["k2"], Value("later"));

    NSFileManager::setWriteFailureForTesting(0);
    EXPECT_FALSE(defaults.takeFileTrouble().cannotWrite);
    defaults.setString("again", "k");
    clock.advance(1);
    EXPECT_EQ(heard.paths.size(), 2u);
    EXPECT_TRUE(defaults.takeFileTrouble().cannotWrite);

    // A failure that a write mends before anyone asks is no news.
    NSFileManager::setWriteFailureForTesting(-1);
    clock.advance(2);
    NSFileManager::setWriteFailureForTesting(0);
    defaults.setString("once more", "k");
    EXPECT_FALSE(defaults.synchronize());
    NSFileManager::setWriteFailureForTesting(-1);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_FALSE(defaults.takeFileTrouble().cannotWrite);
}

TEST_F(NSUserDefaultsTest, ADroppedScheduledWriteDoesNotStopTheNextOne) {
    std::string path = AppContainer::preferencesPath() + "/dropped.json";
    NSUserDefaults defaults(path);
    {
        ScopedManualClock clock;  // ends before the write is due: the write goes with it
        defaults.setString("a", "first");
    }
    ScopedManualClock clock;
    defaults.setString("b", "second");
    clock.advance(1);
    ASSERT_TRUE(onDisk(path));
    EXPECT_EQ((*onDisk(path))["first"], Value("a"));
    EXPECT_EQ((*onDisk(path))["second"], Value("b"));
}

TEST_F(NSUserDefaultsTest, TheEndOfTheStoreWritesWhatIsLeftAndItsScheduledWriteThenDoesNothing) {
    ScopedManualClock clock;
    std::string path = AppContainer::preferencesPath() + "/end.json";
    {
        NSUserDefaults defaults(path);
        defaults.setString("left", "k");
    }
    ASSERT_TRUE(onDisk(path));
    EXPECT_EQ((*onDisk(path))["k"], Value("left"));
    std::filesystem::remove(path);
    clock.advance(2);
    EXPECT_FALSE(onDisk(path));
}

// Changes from several threads while the scheduled writes run: the last write holds every one of them.
TEST_F(NSUserDefaultsTest, ChangesFromManyThreadsDuringWritesAreAllWritten) {
    ScopedManualClock clock;
    std::string path = AppContainer::preferencesPath() + "/threads.json";
    NSUserDefaults defaults(path);
    std::atomic<int> running{4};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) defaults.setInteger(i, std::to_string(t) + "." + std::to_string(i));
            --running;
        });
    }
    while (running > 0) clock.advance(0.5);
    for (auto& thread : threads) thread.join();
    clock.advance(1);
    ASSERT_TRUE(onDisk(path));
    EXPECT_EQ(onDisk(path)->size(), 1200u);
    EXPECT_EQ((*onDisk(path))["3.299"], Value(299));
}

TEST_F(NSUserDefaultsTest, ValuesSurviveAReload) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.path(), AppContainer::preferencesPath() + "/standard.json");
    defaults.setString("张三", "userName");
    defaults.setBool(true, "ZBScoreViewController");
    defaults.setInteger(586, "score");
    defaults.setDouble(586.0, "real");
    defaults.setData(Bytes{0, 1, 255}, "cookie");
    defaults.setObject(Value::dictionary({{"a", Value::array({1, "b"})}}), "record");
    ASSERT_TRUE(defaults.synchronize());

    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("userName"), "张三");
    EXPECT_TRUE(defaults.boolForKey("ZBScoreViewController"));
    EXPECT_EQ(defaults.integerForKey("score"), 586);
    EXPECT_TRUE(defaults.objectForKey("score").isInteger());
    EXPECT_TRUE(defaults.objectForKey("real").isReal());
    EXPECT_EQ(defaults.dataForKey("cookie").value(), (Bytes{0, 1, 255}));
    EXPECT_EQ(defaults.dictionaryForKey("record")["a"][1], Value("b"));

    // A second store on the same file sees the same (a relaunch).
    NSUserDefaults relaunched(defaults.path());
    EXPECT_EQ(relaunched.stringForKey("userName"), "张三");
    EXPECT_FALSE(relaunched.containsKey("missing"));
    EXPECT_EQ(relaunched.stringForKey("missing"), "");
    EXPECT_FALSE(relaunched.optionalStringForKey("missing"));

    defaults.removeObjectForKey("userName");
    defaults.setObject(Value(), "score");  // null removes
    defaults.synchronize();
    defaults.reload();
    EXPECT_FALSE(defaults.containsKey("userName"));
    EXPECT_FALSE(defaults.containsKey("score"));
}

TEST_F(NSUserDefaultsTest, FileIsOwnerOnly) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString("secret", "password");
    ASSERT_TRUE(defaults.synchronize());
    struct stat st {};
    ASSERT_EQ(stat(defaults.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(AppContainer::preferencesPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(NSUserDefaultsTest, AWriteThatFailsMidwayKeepsTheOldFile) {
    std::string path = AppContainer::preferencesPath() + "/crash.json";
    {
        NSUserDefaults defaults(path);
        defaults.setString("old", "k");
        ASSERT_TRUE(defaults.synchronize());
        defaults.setString(std::string(100000, 'n'), "k");
        NSFileManager::setWriteFailureForTesting(5000);  // the "process" dies after 5000 bytes
        EXPECT_FALSE(defaults.synchronize());
        NSFileManager::setWriteFailureForTesting(-1);
        // The crash left its temporary file behind.
        bool leftover = false;
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(AppContainer::preferencesPath())) {
            leftover = leftover || name.rfind("crash.json.tmp.", 0) == 0;
        }
        EXPECT_TRUE(leftover);
        NSUserDefaults afterCrash(path);
        EXPECT_EQ(afterCrash.stringForKey("k"), "old");
        // The next launch cleaned the temporary file away.
        EXPECT_EQ(NSFileManager::defaultManager().contentsOfDirectoryAtPath(AppContainer::preferencesPath()),
                  (std::vector<std::string>{"crash.json"}));
        // A later synchronize writes the new value (the destructor would too).
        EXPECT_TRUE(defaults.synchronize());
    }
    NSUserDefaults reread(path);
    EXPECT_EQ(reread.stringForKey("k"), std::string(100000, 'n'));
}

// A real crash: a child process writes big versions in a loop and is killed at a random moment. The file
// then holds one whole version (its number matches its contents), never a torn one.
TEST_F(NSUserDefaultsTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    std::string path = AppContainer::preferencesPath() + "/killed.json";
    for (int round = 0; round < 4; ++round) {
        {
            NSUserDefaults seed(path);
            seed.setInteger(0, "version");
            seed.setString(std::string(200000, 'a'), "blob");
            ASSERT_TRUE(seed.synchronize());
        }
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            NSUserDefaults writer(path);
            for (int version = 1;; ++version) {
                writer.setInteger(version, "version");
                writer.setString(std::string(200000 + version, static_cast<char>('a' + version % 26)),
                                 "blob");
                writer.synchronize();
            }
        }
        // Wait until the child has written at least once, then kill it a few milliseconds later.
        auto versionOnDisk = [&] {
            auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
            if (!bytes) return -1LL;
            auto v = Value::fromJSON(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
            return v ? (*v)["version"].longLongValue() : -1LL;
        };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (versionOnDisk() <= 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 4 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        NSUserDefaults reader(path);
        ASSERT_TRUE(reader.containsKey("version")) << "round " << round;
        long long version = reader.integerForKey("version");
        EXPECT_GT(version, 0);
        std::string blob = reader.stringForKey("blob");
        if (version == 0) {
            EXPECT_EQ(blob, std::string(200000, 'a'));
        } else {
            EXPECT_EQ(blob, std::string(200000 + version, static_cast<char>('a' + version % 26))) << version;
        }
    }
}
