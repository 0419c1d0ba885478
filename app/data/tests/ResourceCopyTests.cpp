// The registry's copies of the app's resource files into the container.

#include <gtest/gtest.h>

#include "DatabaseFileReaders.h"
#include "NSFileManager.h"
#include "UIKitResources.h"
#include "ZBDatabaseManager.h"

namespace {

// A file that cannot be read and an empty file both give an empty string, so a caller comparing
// two results must first rule out empty.
std::string contents(const std::string& path) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(ResourceCopyTest, CopiesMissingFilesKeepsPresentOnesAndSkipsUnknownNames) {
    TemporaryContainer container;
    auto& files = NSFileManager::defaultManager();
    auto& manager = ZBDatabaseManager::sharedManager();
    // Planted before the copy, so that the later comparison with "mine" shows whether a file
    // already present was overwritten.
    ASSERT_TRUE(files.writeAtomically(container.documentsFile("ZBErrors.plist"), std::string("mine")));

    manager.copyMainBundleResourceFilesToDocumentDirectory(
        {"ZBErrors.plist", "RegionList.plist", "NoSuchResource.plist"});
    const std::string region = contents(UIKitResources::directory() + "/RegionList.plist");
    // Without this stop, a missing source and a missing copy would compare equal as two empty
    // strings.
    ASSERT_FALSE(region.empty());
    EXPECT_EQ(contents(container.documentsFile("RegionList.plist")), region);
    EXPECT_EQ(contents(container.documentsFile("ZBErrors.plist")), "mine");
    EXPECT_FALSE(files.fileExistsAtPath(container.documentsFile("NoSuchResource.plist")));

    // The copy already in the documents folder does not count as present here: each target folder
    // gets its own.
    manager.copyMainBundleResourceFilesToCacheDirectory({"RegionList.plist"});
    EXPECT_EQ(contents(stringByAppendingPathComponent(AppContainer::cachesPath(), "RegionList.plist")),
              region);

    // Into a folder that does not exist nothing is copied, and nothing fails.
    const std::string nowhere = AppContainer::root() + "/no/such/folder";
    // Had the copy created the missing folders, the file would turn up there and the check below
    // would fail.
    manager.copyMainBundleResourceFiles({"RegionList.plist"}, nowhere);
    EXPECT_FALSE(files.fileExistsAtPath(nowhere + "/RegionList.plist"));
}

}  // namespace
