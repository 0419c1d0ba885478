/*
 * Checks the file manager, the output stream and the container folders on real files, looking at
 * the results through stat, sizes and contents. Most tests use the paths AppContainer gives under
 * the shared fixture; the last one has no fixture and sets the root itself from command-line
 * arguments. Write failures are injected through a static switch, so a test that turns it on must
 * turn it off again.
 */
#include <sys/stat.h>

#include "TestSupport.h"

using NSFileManagerTest = TemporaryContainerTest;

TEST_F(NSFileManagerTest, ContainerFoldersAreOwnerOnly) {
    for (const std::string& path : {AppContainer::documentsPath(), AppContainer::cachesPath(),
                                    AppContainer::preferencesPath(), AppContainer::temporaryPath()}) {
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file-type bits that st_mode also holds, leaving only the permissions.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
    }
}

TEST_F(NSFileManagerTest, FileHelpers) {
    NSFileManager& fm = NSFileManager::defaultManager();
    std::string folder = stringByAppendingPathComponent(AppContainer::documentsPath(), "a/b/c");
    // One call creates all the missing levels of a/b/c.
    EXPECT_TRUE(fm.createDirectoryAtPath(folder));
    bool isDirectory = false;
    EXPECT_TRUE(fm.fileExistsAtPath(folder, &isDirectory));
    EXPECT_TRUE(isDirectory);
    std::string file = stringByAppendingPathComponent(folder, "x.txt");
    EXPECT_TRUE(fm.writeAtomically(file, std::string("hello")));
    EXPECT_EQ(fm.sizeAtPath(file), 5u);
    // A folder's size is the sum of the files below it, however deep. Only x.txt exists so far,
    // hence 5; after the copy below it would be 10.
    EXPECT_EQ(fm.sizeAtPath(AppContainer::documentsPath()), 5u);
    EXPECT_TRUE(fm.copyItemAtPath(file, folder + "/y.txt"));
    EXPECT_TRUE(fm.moveItemAtPath(folder + "/y.txt", folder + "/z.txt"));
    // The vectors are compared element by element, so the listing has to come in name order.
    EXPECT_EQ(fm.contentsOfDirectoryAtPath(folder), (std::vector<std::string>{"x.txt", "z.txt"}));
    EXPECT_EQ(fm.contentsAtPath(folder + "/z.txt").value(), (Bytes{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_TRUE(fm.removeItemAtPath(AppContainer::documentsPath() + "/a"));
    // Removing what is already gone reports failure instead of passing silently.
    EXPECT_FALSE(fm.removeItemAtPath(AppContainer::documentsPath() + "/a"));
    EXPECT_FALSE(fm.contentsAtPath(file));
    EXPECT_EQ(stringByAppendingPathComponent("/a/", "/b"), "/a/b");
}

// Replacing takes the new file's place whether or not the target exists (a move refuses an existing
// target); a missing replacement changes nothing.
TEST_F(NSFileManagerTest, ReplaceTakesTheTargetsPlaceInOneStep) {
    NSFileManager& fm = NSFileManager::defaultManager();
    const std::string target = AppContainer::documentsPath() + "/image";
    const std::string partial = target + ".download";
    ASSERT_TRUE(fm.writeAtomically(partial, std::string("first")));
    EXPECT_TRUE(fm.replaceItemAtPath(target, partial));
    EXPECT_EQ(fm.contentsAtPath(target).value(), (Bytes{'f', 'i', 'r', 's', 't'}));
    EXPECT_FALSE(fm.fileExistsAtPath(partial));

    ASSERT_TRUE(fm.writeAtomically(partial, std::string("second")));
    EXPECT_FALSE(fm.moveItemAtPath(partial, target));
    EXPECT_TRUE(fm.replaceItemAtPath(target, partial));
    EXPECT_EQ(fm.contentsAtPath(target).value(), (Bytes{'s', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_FALSE(fm.fileExistsAtPath(partial));

    // The partial file was used up by the replacement above, so this call has no source; the
    // target keeps the 6 bytes of "second".
    EXPECT_FALSE(fm.replaceItemAtPath(target, partial));
    EXPECT_EQ(fm.sizeAtPath(target), 6u);
}

TEST_F(NSFileManagerTest, OutputStreamAppendsAndTruncates) {
    std::string path = AppContainer::temporaryPath() + "/log.txt";
    {
        NSOutputStream s(path, true);
        ASSERT_TRUE(s.open());
        EXPECT_TRUE(s.hasSpaceAvailable());
        EXPECT_EQ(s.write("ab", 2), 2);
    }
    {
        // The second argument selects appending. The first stream ended with its scope, so these
        // two bytes follow its two, making 4; opening with false below empties the file first,
        // leaving 1.
        NSOutputStream s(path, true);
        ASSERT_TRUE(s.open());
        s.write("cd", 2);
    }
    EXPECT_EQ(NSFileManager::defaultManager().sizeAtPath(path), 4u);
    NSOutputStream t(path, false);
    ASSERT_TRUE(t.open());
    t.write("z", 1);
    t.close();
    EXPECT_EQ(NSFileManager::defaultManager().sizeAtPath(path), 1u);
    // Opening creates the file but not its parent folder, so this fails and leaves an error text.
    NSOutputStream bad(AppContainer::temporaryPath() + "/missing/x", true);
    EXPECT_FALSE(bad.open());
    EXPECT_FALSE(bad.streamError().empty());
}

TEST_F(NSFileManagerTest, AtomicWriteIsOwnerOnlyAndAFailedWriteKeepsTheOldFile) {
    NSFileManager& fm = NSFileManager::defaultManager();
    std::string path = AppContainer::libraryPath() + "/f.bin";
    ASSERT_TRUE(fm.writeAtomically(path, std::string("old contents")));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The write breaks off after 3 bytes. The old contents survive because new bytes do not go
    // straight into the target file.
    NSFileManager::setWriteFailureForTesting(3);
    EXPECT_FALSE(fm.writeAtomically(path, std::string("new contents")));
    // -1 switches the injected failure off; left on, it would break later writes in the same
    // process.
    NSFileManager::setWriteFailureForTesting(-1);
    auto bytes = fm.contentsAtPath(path).value();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old contents");
}

TEST(AppContainerArguments, HomeArgumentWins) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-home-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so from here `pattern` holds the real folder
    // name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // This folder does not exist yet: setting the root has to create it together with
    // Library/Preferences.
    std::string home = pattern + "/home";
    std::string arg0 = "quillon", arg1 = "--home", arg2 = home;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
    AppContainer::setRootFromArguments(3, argv);
    EXPECT_EQ(AppContainer::root(), home);
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(home + "/Library/Preferences"));
    std::filesystem::remove_all(pattern);
}
