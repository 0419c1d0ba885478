// The photo library over its folder: groups and counts, lookup by URL, thumbnails, saving with an
// orientation, access refusal; and the camera stand-in.
#include <gtest/gtest.h>

#include <fstream>

#include "ALAssetsLibrary.h"
#include "CameraStandIn.h"
#include "ServicesTestSupport.h"
#include "UIGraphics.h"
#include "UIImage.h"

namespace {

CGImageRef solidImage(int width, int height) {
    // Scale 1 makes a point equal a pixel, so a size passed in is the pixel size a test reads
    // back.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), true, 1);
    CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), 0.2, 0.4, 0.6, 1);
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, width, height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image->CGImage();
}

// Adds the library and its helpers to the temporary container, so files written by one test do not
// reach the next.
class PhotoLibraryTest : public TemporaryContainerTest {
protected:
    // The access status and the camera are shared by the whole process, so both are put back here;
    // otherwise a test that denies access would make later ones fail.
    void TearDown() override {
        ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatusAuthorized);
        CameraStandIn::sharedInstance().reset();
        TemporaryContainerTest::TearDown();
    }

    // The groups reported for `types` (without the end marker), and how many end markers came.
    std::vector<std::shared_ptr<ALAssetsGroup>> groups(ALAssetsGroupType types, int* ends = nullptr) {
        std::vector<std::shared_ptr<ALAssetsGroup>> list;
        int endCount = 0;
        library.enumerateGroupsWithTypes(
            types,
            [&](std::shared_ptr<ALAssetsGroup> group, bool*) {
                // A null group is the end marker, not an entry, so it is counted apart from the
                // list.
                if (group)
                    list.push_back(group);
                else
                    ++endCount;
            },
            [](const NSError&) { ADD_FAILURE() << "unexpected failure"; });
        // Must stay before the drain: it proves that nothing was reported during the call itself.
        EXPECT_TRUE(list.empty()) << "results must come after the call returns";
        // The callbacks write to locals of this helper by reference, so they have to run before it
        // returns.
        drain();
        if (ends) *ends = endCount;
        return list;
    }

    std::shared_ptr<ALAsset> lookup(const std::string& url) {
        std::shared_ptr<ALAsset> found;
        bool called = false;
        library.assetForURL(
            url, [&](std::shared_ptr<ALAsset> asset) { found = asset, called = true; },
            [](const NSError&) { ADD_FAILURE() << "unexpected failure"; });
        drain();
        // Separates an answer of "no such asset" from no answer at all; both would leave found
        // null.
        EXPECT_TRUE(called);
        return found;
    }

    std::vector<std::shared_ptr<ALAsset>> assetsOf(const ALAssetsGroup& group) {
        std::vector<std::shared_ptr<ALAsset>> list;
        // No drain here: the block runs during the call. Null assets are skipped so that the list
        // holds real ones only.
        group.enumerateAssetsUsingBlock([&](std::shared_ptr<ALAsset> asset, long, bool*) {
            if (asset) list.push_back(asset);
        });
        return list;
    }

    ALAssetsLibrary library;
};

TEST_F(PhotoLibraryTest, SeededLibraryListsSavedPhotosFirstThenAlbumsWithCountsAndPosters) {
    int ends = 0;
    auto all = groups(ALAssetsGroupAlbum | ALAssetsGroupSavedPhotos, &ends);
    ASSERT_EQ(all.size(), 2u);
    // One marker for the whole enumeration, even though two groups were asked for.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(all[0]->type(), ALAssetsGroupSavedPhotos);
    EXPECT_EQ(all[0]->name(), "Camera Roll");
    EXPECT_EQ(all[0]->numberOfAssets(), 3);
    EXPECT_EQ(all[1]->type(), ALAssetsGroupAlbum);
    EXPECT_EQ(all[1]->numberOfAssets(), 2);
    EXPECT_NE(all[0]->persistentID(), all[1]->persistentID());
    auto poster = all[0]->posterImage();
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->width(), 150);

    // Type masks choose the groups.
    EXPECT_EQ(groups(ALAssetsGroupSavedPhotos).size(), 1u);
    EXPECT_EQ(groups(ALAssetsGroupAlbum).size(), 1u);
    EXPECT_EQ(groups(ALAssetsGroupAll).size(), 2u);
}

TEST_F(PhotoLibraryTest, StoppingTheEnumerationStillEndsWithTheEndMarker) {
    std::vector<std::shared_ptr<ALAssetsGroup>> seen;
    library.enumerateGroupsWithTypes(
        ALAssetsGroupAll,
        [&](std::shared_ptr<ALAssetsGroup> group, bool* stop) {
            seen.push_back(group);
            *stop = true;
        },
        nullptr);
    drain();
    // The seeded library has two groups, yet stopping at the first leaves one group and then the
    // null marker.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0]);
    EXPECT_FALSE(seen[1]);
}

TEST_F(PhotoLibraryTest, VideosCountUnlessThePhotoFilterIsSet) {
    groups(ALAssetsGroupAll);  // seeds the library
    // Written straight into the album's folder, after the seeding. The content is no movie, so the
    // file has to be counted by its name.
    std::ofstream(ALAssetsLibrary::libraryPath() + "/Camera Roll/IMG_0009.mov") << "not really a movie";
    auto roll = groups(ALAssetsGroupSavedPhotos).at(0);
    EXPECT_EQ(roll->numberOfAssets(), 4);
    EXPECT_EQ(assetsOf(*roll).back()->type(), ALAssetTypeVideo);
    // The filter stays on this group object and affects both its count and its enumeration: 4
    // assets become 3 once the video drops out.
    roll->setAssetsFilter(ALAssetsGroup::Filter::AllPhotos);
    EXPECT_EQ(roll->numberOfAssets(), 3);
    for (const auto& asset : assetsOf(*roll)) EXPECT_EQ(asset->type(), ALAssetTypePhoto);
}

TEST_F(PhotoLibraryTest, AssetsAreFoundByTheirURLAndOnlyByThem) {
    auto roll = groups(ALAssetsGroupSavedPhotos).at(0);
    auto assets = assetsOf(*roll);
    ASSERT_EQ(assets.size(), 3u);
    for (const auto& asset : assets) {
        EXPECT_TRUE(isAssetsLibraryURL(asset->url())) << asset->url();
        auto found = lookup(asset->url());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->url(), asset->url());
    }
    EXPECT_NE(assets[0]->url(), assets[1]->url());
    // In turn: an unknown id, an id that is a path to an existing picture, no id at all, a file
    // URL, and a valid asset URL behind another scheme. Each must answer with null and not with a
    // failure.
    for (const std::string& url : std::vector<std::string>{
             "assets-library://asset/asset.PNG?id=0000&ext=PNG",
             "assets-library://asset/asset.PNG?id=../Camera Roll/IMG_0001.png&ext=PNG",
             "assets-library://asset/asset.PNG", "file:///etc/passwd", "http://x/" + assets[0]->url()}) {
        EXPECT_FALSE(lookup(url)) << url;
    }
}

TEST_F(PhotoLibraryTest, ThumbnailsKeepTheAspectRatioAndFullImagesTheirPixels) {
    auto assets = assetsOf(*groups(ALAssetsGroupSavedPhotos).at(0));
    ASSERT_EQ(assets.size(), 3u);
    struct Case {
        int thumbW, thumbH, fullW, fullH;
    };
    // The longer side becomes 256 and the other follows: 640 × 480 gives 480 × 256 / 640 = 192.
    const Case cases[] = {{256, 192, 640, 480}, {192, 256, 480, 640}, {256, 256, 600, 600}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto thumb = assets[i]->aspectRatioThumbnail();
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->width(), cases[i].thumbW) << i;
        EXPECT_EQ(thumb->height(), cases[i].thumbH) << i;
        auto rep = assets[i]->defaultRepresentation();
        auto full = rep->fullResolutionImage();
        ASSERT_TRUE(full);
        EXPECT_EQ(full->width(), cases[i].fullW);
        EXPECT_EQ(full->height(), cases[i].fullH);
        EXPECT_EQ(rep->orientation(), UIImageOrientation::Up);
        // The bytes read back are the file's.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rep->size()));
        // getBytes returns how many bytes it copied, so a full read equals the buffer's size.
        EXPECT_EQ(rep->getBytes(buffer.data(), 0, buffer.size()), buffer.size());
        EXPECT_EQ(UIImage::imageWithData(buffer)->CGImage()->width(), cases[i].fullW);
    }
}

TEST_F(PhotoLibraryTest, SavingAPictureAddsItToSavedPhotosWithItsOrientation) {
    std::string url;
    std::optional<NSError> error;
    bool done = false;
    library.writeImageToSavedPhotosAlbum(solidImage(400, 100), UIImageOrientation::Right,
                                         [&](const std::string& assetURL, const std::optional<NSError>& e) {
                                             url = assetURL, error = e, done = true;
                                         });
    // Saving answers later as well; the callback may not run before the drain.
    EXPECT_FALSE(done);
    drain();
    ASSERT_TRUE(done);
    ASSERT_FALSE(error);
    EXPECT_TRUE(isAssetsLibraryURL(url));

    auto roll = groups(ALAssetsGroupSavedPhotos).at(0);
    // The three seeded pictures and the new one.
    EXPECT_EQ(roll->numberOfAssets(), 4);
    EXPECT_EQ(assetsOf(*roll).back()->url(), url);  // saved last, listed last
    auto asset = lookup(url);
    ASSERT_TRUE(asset);
    auto rep = asset->defaultRepresentation();
    EXPECT_EQ(rep->orientation(), UIImageOrientation::Right);
    EXPECT_EQ(rep->fullResolutionImage()->width(), 400);  // stored as given
    auto thumb = asset->aspectRatioThumbnail();           // drawn upright
    EXPECT_EQ(thumb->width(), 64);                        // 100 × 400 upright, longer side 256
    EXPECT_EQ(thumb->height(), 256);

    // The platform's save function lands in the same album.
    std::optional<NSError> saveError{NSError{}};
    UIImageWriteToSavedPhotosAlbum(UIImage::imageWithCGImage(solidImage(10, 10)),
                                   [&](const std::optional<NSError>& e) { saveError = e; });
    drain();
    EXPECT_FALSE(saveError);
    // Four from before and the one just saved.
    EXPECT_EQ(groups(ALAssetsGroupSavedPhotos).at(0)->numberOfAssets(), 5);
}

TEST_F(PhotoLibraryTest, DeniedAccessFailsEnumerationLookupAndSaving) {
    for (auto status : {ALAuthorizationStatusDenied, ALAuthorizationStatusRestricted}) {
        ALAssetsLibrary::setAuthorizationStatus(status);
        EXPECT_EQ(ALAssetsLibrary::authorizationStatus(), status);
        std::vector<long> codes;
        // Shared by the enumeration and the lookup. It refers to codes, which lives for one pass
        // of the loop, so the drain below belongs inside the loop.
        auto failure = [&](const NSError& e) { codes.push_back(e.code); };
        library.enumerateGroupsWithTypes(
            ALAssetsGroupAll, [](std::shared_ptr<ALAssetsGroup>, bool*) { ADD_FAILURE() << "no groups"; },
            failure);
        library.assetForURL(
            "assets-library://asset/asset.PNG?id=1&ext=PNG",
            [](std::shared_ptr<ALAsset>) { ADD_FAILURE() << "no result"; }, failure);
        library.writeImageToSavedPhotosAlbum(solidImage(4, 4), UIImageOrientation::Up,
                                             [&](const std::string& url, const std::optional<NSError>& e) {
                                                 // A refused save still calls its one callback, with
                                                 // an empty URL and the error.
                                                 EXPECT_TRUE(url.empty());
                                                 if (e) codes.push_back(e->code);
                                             });
        drain();
        // Three refused calls, three equal codes: each call reports exactly once.
        EXPECT_EQ(codes, (std::vector<long>(3, ALAssetsLibraryAccessUserDeniedError)));
    }
}

TEST_F(PhotoLibraryTest, OnlyTextsStartingWithTheSchemeAreLibraryURLs) {
    EXPECT_TRUE(isAssetsLibraryURL("assets-library://asset/asset.JPG?id=A&ext=JPG"));
    // The scheme has to stand at the very start; finding it further along is not enough.
    EXPECT_FALSE(isAssetsLibraryURL("http://host/assets-library://asset"));
    EXPECT_FALSE(isAssetsLibraryURL(""));
}

TEST_F(PhotoLibraryTest, CameraTakesTheChosenPictureOrNothing) {
    auto& camera = CameraStandIn::sharedInstance();
    // Removed so that a value from the surrounding environment cannot supply a picture when none
    // is chosen.
    unsetenv("QUILLON_CAMERA_PICTURE");
    EXPECT_FALSE(camera.takePicture());

    std::string path = root_ + "/shot.png";
    auto png = UIImagePNGRepresentation(UIImage::imageWithCGImage(solidImage(30, 20)));
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(path, png));
    camera.setChosenImagePath(path);
    auto fromFile = camera.takePicture();
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->size().width, 30);

    auto chosen = UIImage::imageWithCGImage(solidImage(5, 5));
    // The path from above is still set, so this also shows that a chosen image wins over a chosen
    // path.
    camera.setChosenImage(chosen);
    EXPECT_EQ(camera.takePicture(), chosen);

    // Without the reset the image chosen above would be returned and the missing file never tried.
    camera.reset();
    camera.setChosenImagePath(root_ + "/missing.png");
    EXPECT_FALSE(camera.takePicture());

    // Access and availability are set and read separately; one is not derived from the other.
    camera.setAuthorizationStatus(AVAuthorizationStatusDenied);
    camera.setCameraAvailable(false);
    EXPECT_EQ(camera.authorizationStatus(), AVAuthorizationStatusDenied);
    EXPECT_FALSE(camera.isCameraAvailable());
}

}  // namespace
