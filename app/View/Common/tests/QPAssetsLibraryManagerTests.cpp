// The picker's library access over a temporary photo library: the album list, the photos of the
// current album, the remembered album choice, refusal and full-resolution images.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "AppTest.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "QPAssetsLibraryManager.h"
#include "QPPhotoModel.h"

namespace {

// Works on the one shared manager, whose album choice outlives a test. Both SetUp and TearDown
// clear it, so no test starts inside an album chosen by another.
class QPAssetsLibraryManagerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        manager().setSelectAlbumID("");
        // The first use seeds the library: three photos in the camera roll, two in "Quillon".
        ALAssetsLibrary().enumerateGroupsWithTypes(
            ALAssetsGroupAll, [](auto, bool*) {}, [](const NSError&) {});
        // The seeding must be finished before the next statement, since opening an output file
        // doesn't create a missing "Quillon" folder and the failure would go unnoticed here.
        RunLoop::main().runUntilIdle();
        // The stream is a temporary, closed at the end of the statement, so the clip is complete
        // on disk before a test lists the album.
        std::ofstream(std::filesystem::path(ALAssetsLibrary::libraryPath()) / "Quillon" / "clip.mov")
            << "video";
    }
    void TearDown() override {
        // Lets callbacks still in the queue run before the album choice and the permission are put
        // back.
        RunLoop::main().runUntilIdle();
        manager().setSelectAlbumID("");
        // The status is static and one test sets it to denied; without this line, later tests
        // would be refused the library too.
        ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatusAuthorized);
        AppTest::TearDown();
    }
    static QPAssetsLibraryManager& manager() { return QPAssetsLibraryManager::shareManager(); }

    // Fetches the list and checks the delivery on the way: nothing before the call returns,
    // exactly one result once the run loop is drained. The callback captures locals by reference,
    // so the loop has to be drained before this method returns.
    std::vector<std::shared_ptr<QPAlbumModel>> albums() {
        std::vector<std::shared_ptr<QPAlbumModel>> list;
        int calls = 0;
        manager().fetchAlbumListWithHandle([&](auto result) { list = result, ++calls; });
        EXPECT_EQ(calls, 0) << "results come after the call returns";
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(calls, 1);
        return list;
    }
    // The last list delivered and the number of deliveries.
    std::vector<std::shared_ptr<QPPhotoModel>> photos(int* calls = nullptr) {
        std::vector<std::shared_ptr<QPPhotoModel>> list;
        // An empty list alone can't tell "delivered empty" from "never delivered", so deliveries
        // are counted apart from the list.
        int count = 0;
        manager().fetchPhotosWithHandle([&](auto result) { list = result, ++count; });
        RunLoop::main().runUntilIdle();
        if (calls) *calls = count;
        return list;
    }
};

TEST_F(QPAssetsLibraryManagerTest, AlbumListReversedWithCountsIncludingVideosAndPosters) {
    const auto list = albums();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name(), "Quillon");
    // The count covers every asset in the group, so the clip added in SetUp makes it 3, although
    // fetching this album's photos yields 2.
    EXPECT_EQ(list[0]->photoCount(), 3);  // two photos and a video
    EXPECT_EQ(list[1]->name(), "Camera Roll");
    EXPECT_EQ(list[1]->photoCount(), 3);
    for (const auto& album : list) {
        EXPECT_TRUE(album->posterImage()) << album->name();
        // An empty ID stands for the camera roll when it is set as the choice, so an album with an
        // empty ID could not be chosen.
        EXPECT_FALSE(album->ID().empty());
    }
}

TEST_F(QPAssetsLibraryManagerTest, CameraRollUntilAnAlbumIsChosenThenThatAlbumPhotosOnly) {
    auto roll = photos();
    ASSERT_EQ(roll.size(), 3u);
    for (const auto& photo : roll) {
        EXPECT_FALSE(photo->isSelect());
        ASSERT_TRUE(photo->alAsset());
        EXPECT_EQ(photo->localIdentifier(), photo->url());
        EXPECT_TRUE(isAssetsLibraryURL(photo->url()));
    }
    // Library order: oldest first.
    auto first = manager().fetchullResolutionImageWithAsset(roll[0]->alAsset());
    ASSERT_TRUE(first);
    // The seeded pictures differ in width, which lets a test tell them apart: the oldest is 640
    // wide and the third 600.
    EXPECT_EQ(first->size().width, 640);

    const auto list = albums();
    manager().setSelectAlbumID(list[0]->ID());  // "Quillon"
    const auto album = photos();
    ASSERT_EQ(album.size(), 2u);  // the video is not a photo
    // The shared manager keeps the choice for the next opening.
    EXPECT_EQ(QPAssetsLibraryManager::shareManager().selectAlbumID(), list[0]->ID());
    EXPECT_EQ(photos().size(), 2u);
}

TEST_F(QPAssetsLibraryManagerTest, VanishedAlbumGivesOneEmptyListAndRefusalGivesNone) {
    // An ID that matches no album is still answered, once and with an empty list, so a caller
    // waiting for the result is not left hanging. It doesn't fall back to the camera roll.
    manager().setSelectAlbumID("no-such-album");
    int calls = 0;
    EXPECT_TRUE(photos(&calls).empty());
    EXPECT_EQ(calls, 1);

    manager().setSelectAlbumID("");
    ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatusDenied);
    // The helper overwrites the counter, so the 1 from the vanished album doesn't carry over. A
    // refusal never calls the handler, and callers can't rely on it to end a waiting state.
    photos(&calls);
    EXPECT_EQ(calls, 0);
    int albumCalls = 0;
    manager().fetchAlbumListWithHandle([&](auto) { ++albumCalls; });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(albumCalls, 0);
}

TEST_F(QPAssetsLibraryManagerTest, ImagesFromAssetsFullResolutionInOrderAndThumbnailsSmall) {
    const auto roll = photos();
    ASSERT_EQ(roll.size(), 3u);
    // Asked for in the reverse of library order, third then first, so widths of 600 and then 640
    // prove that the results follow the request.
    std::vector<std::shared_ptr<ALAsset>> assets{roll[2]->alAsset(), roll[0]->alAsset()};
    std::vector<std::shared_ptr<UIImage>> images;
    int calls = 0;
    manager().imagesFromAssets(assets, [&](auto result) { images = result, ++calls; });
    EXPECT_EQ(calls, 1);  // synchronous
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->size().width, 600);
    EXPECT_EQ(images[1]->size().width, 640);
    // At scale 1 the size in points equals the size in pixels, so the widths above are true pixel
    // widths.
    EXPECT_EQ(images[1]->scale(), 1.0);

    const auto thumbnail = manager().fetchThumbnailWithAsset(roll[0]->alAsset());
    ASSERT_TRUE(thumbnail);
    // The limit applies to the longer side, so it holds for upright and wide pictures alike.
    EXPECT_LE(std::max(thumbnail->size().width, thumbnail->size().height), 256);
    EXPECT_EQ(manager().fetchColltctionWithName("Quillon"), nullptr);
}

// Setting the asset alone must fill both fields from the asset's URL; neither is set by hand here.
TEST(QPPhotoModelTest, SettingAnAssetSetsIdentifierAndUrl) {
    auto model = QPPhotoModel::create();
    model->setAlAsset(std::make_shared<ALAsset>("/nowhere.png",
                                                "assets-library://asset/asset.PNG?id=AB&ext=PNG",
                                                ALAssetTypePhoto, UIImageOrientation::Up));
    EXPECT_EQ(model->localIdentifier(), model->url());
    EXPECT_EQ(model->url(), "assets-library://asset/asset.PNG?id=AB&ext=PNG");
}

}  // namespace
