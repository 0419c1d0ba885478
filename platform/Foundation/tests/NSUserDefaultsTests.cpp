#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "NSUserDefaults.h"
#include "TestSupport.h"

using NSUserDefaultsTest = TemporaryContainerTest;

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
