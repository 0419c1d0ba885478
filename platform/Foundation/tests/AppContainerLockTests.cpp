// One copy of the app per container: the container's lock refuses a second holder, says who holds it, and
// is free again once its holder is gone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppContainerLock.h"
#include "NSFileManager.h"

namespace {

class AppContainerLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        home_ = folder_ + "/home";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string lockFileText() const {
        std::ifstream in(home_ + "/.lock");
        std::string text;
        std::getline(in, text);
        return text;
    }
    std::string folder_, home_;
};

// Two holders in one process are refused as two processes are: a flock belongs to the open file, not to
// the process.
TEST_F(AppContainerLockTest, ASecondHolderIsRefusedAndToldWhoHoldsItUntilTheFirstEnds) {
    const std::string me = std::to_string(::getpid());
    {
        AppContainerLock first(home_);
        ASSERT_EQ(first.acquire(), AppContainerLock::Outcome::held) << first.error();
        EXPECT_EQ(lockFileText(), me);

        AppContainerLock second(home_);
        EXPECT_EQ(second.acquire(), AppContainerLock::Outcome::inUse);
        EXPECT_EQ(second.holder(), ::getpid());
        // Asking again changes nothing while the first holds it.
        EXPECT_EQ(second.acquire(), AppContainerLock::Outcome::inUse);
        EXPECT_EQ(first.acquire(), AppContainerLock::Outcome::held);
    }
    AppContainerLock next(home_);
    EXPECT_EQ(next.acquire(), AppContainerLock::Outcome::held) << next.error();
}

// A copy that ended without a word (killed) leaves its lock file with its process id: the lock itself went
// with it, so the next copy starts and names itself in the file.
TEST_F(AppContainerLockTest, ALockFileLeftBehindDoesNotBlockTheNextStart) {
    for (const char* left : {"4194301\n", "", "not a number", "12345678901234567890\n"}) {
        ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(home_));
        std::ofstream(home_ + "/.lock", std::ios::trunc) << left;
        AppContainerLock lock(home_);
        EXPECT_EQ(lock.acquire(), AppContainerLock::Outcome::held) << left;
        EXPECT_EQ(lockFileText(), std::to_string(::getpid())) << left;
    }
}

// The lock comes before anything else in the container: a container not made yet is made for it, and
// nothing else is put there.
TEST_F(AppContainerLockTest, ANewContainerIsMadeOwnerOnlyWithTheLockFileAlone) {
    AppContainerLock lock(home_ + "/deeper");
    ASSERT_EQ(lock.acquire(), AppContainerLock::Outcome::held) << lock.error();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home_ + "/deeper"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{".lock"});
    const auto permissions = std::filesystem::status(home_ + "/deeper").permissions();
    EXPECT_EQ(permissions, std::filesystem::perms::owner_all);
}

// The hold is the folder's as much as the file's: a lock file removed (or never there) while a copy runs
// does not let a second one in, and the refusal still names the holder, from the system's lock table.
TEST_F(AppContainerLockTest, ALockFileRemovedWhileHeldKeepsTheNextOneOutAndNamed) {
    AppContainerLock first(home_);
    ASSERT_EQ(first.acquire(), AppContainerLock::Outcome::held) << first.error();
    struct Case {
        const char* what;
        const char* madeAgainWith;  // the text of a lock file made again after the removal; null: none
    };
    for (const Case& c : {Case{"removed", nullptr}, Case{"made again empty", ""},
                          Case{"made again naming no one running", "4194301\n"}}) {
        std::filesystem::remove(home_ + "/.lock");
        if (c.madeAgainWith) std::ofstream(home_ + "/.lock") << c.madeAgainWith;
        AppContainerLock second(home_);
        EXPECT_EQ(second.acquire(), AppContainerLock::Outcome::inUse) << c.what;
        EXPECT_EQ(second.holder(), ::getpid()) << c.what;
    }
}

// Where no lock file can be made (here its place is taken by a link, which is not followed), the folder
// alone holds the container; where the folder cannot be made (a file in its place), the caller is told why.
TEST_F(AppContainerLockTest, WhereNoLockFileCanBeMadeTheFolderHoldsIt) {
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(home_));
    std::filesystem::create_symlink(folder_ + "/elsewhere", home_ + "/.lock");
    AppContainerLock throughALink(home_);
    EXPECT_EQ(throughALink.acquire(), AppContainerLock::Outcome::held) << throughALink.error();
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/elsewhere"));
    AppContainerLock second(home_);
    EXPECT_EQ(second.acquire(), AppContainerLock::Outcome::inUse);
    EXPECT_EQ(second.holder(), ::getpid());

    std::ofstream(folder_ + "/plain") << "a file";
    AppContainerLock underAFile(folder_ + "/plain");
    EXPECT_EQ(underAFile.acquire(), AppContainerLock::Outcome::unavailable);
    EXPECT_NE(underAFile.error().find("cannot open " + folder_ + "/plain"), std::string::npos)
        << underAFile.error();
}

}  // namespace
