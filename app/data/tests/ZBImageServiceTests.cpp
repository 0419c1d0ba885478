// The image service: library photos compressed and uploaded to the demo object store, batches, downloads
// and cache keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>

#include "ALAssetsLibrary.h"
#include "AppReset.h"
#include "DatabaseFileReaders.h"
#include "NSHTTPCookieStorage.h"
#include "NSURLConnection.h"
#include "RemoteImageCache.h"
#include "RequestPolicyTestSupport.h"
#include "UIColor.h"
#include "ZBEnvManager.h"
#include "ZBImageService.h"

namespace {

// A photo library of a few pictures; downloads answer from a fixed table on the main queue.
class FakePlatform : public ZBImageServicePlatform {
public:
    // Asset address to picture. An address that is not in this table fails with the library error
    // -3300.
    std::map<std::string, std::shared_ptr<UIImage>> photos;
    // Download address to picture. An address that is not in this table comes back as a null
    // image.
    std::map<std::string, std::shared_ptr<UIImage>> remote;
    // Filled by storeImage and read under the mutex. The other two tables have no lock, so tests
    // fill them before they call the service.
    std::map<std::string, std::shared_ptr<UIImage>> cache;
    std::mutex mutex;

    // Answers on the calling thread, before this method returns, unlike the download below.
    void assetThumbnailForURL(const std::string& url, ThumbnailCompletion completion) override {
        auto found = photos.find(url);
        if (found != photos.end()) return completion(found->second, std::nullopt);
        completion(nullptr, NSError::make("ALAssetsLibraryErrorDomain", -3300, "找不到照片"));
    }
    void downloadImageWithURL(const std::string& url,
                              std::function<void(std::shared_ptr<UIImage>)> completion) override {
        auto found = remote.find(url);
        auto image = found == remote.end() ? nullptr : found->second;
        // Posted to the main queue, so the completion runs after this call has returned. The
        // lambda holds its own reference to the image.
        DispatchQueue::main()->async([completion, image] { completion(image); });
    }
    void storeImage(const std::shared_ptr<UIImage>& image, const Bytes&, const std::string& url) override {
        std::lock_guard lock(mutex);
        cache[url] = image;
    }
    std::shared_ptr<UIImage> cachedImageForURL(const std::string& url) override {
        std::lock_guard lock(mutex);
        // The count check comes first because operator[] on an unknown address would insert an
        // empty entry. One lock covers both steps.
        return cache.count(url) ? cache[url] : nullptr;
    }
};

// The pictures differ in their red part, and the batch test relies on that to tell by the bytes
// which one an address serves.
std::shared_ptr<UIImage> photo(int red) {
    return UIImage::imageWithColor(UIColor::colorWithRGB(red, 120, 40), CGSize{40, 30});
}

class ZBImageServiceTest : public RequestPolicyFixture {
protected:
    void SetUp() override {
        // Uploads go to the demo's object store through the message link, as the launch hands it in.
        AppReset::resetApp();
        RequestPolicyFixture::SetUp();
        // The name service signs uploads for a signed-in user only.
        NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookiesFromResponseHeaderFields(
            {{"Set-Cookie", signedInSetCookie()}}, demo().baseURL());
        platform = std::make_shared<FakePlatform>();
        platform->photos["assets-library://asset/1.JPG"] = photo(10);
        platform->photos["assets-library://asset/2.JPG"] = photo(130);
        platform->photos["assets-library://asset/3.JPG"] = photo(250);
        // Set last, when the library table is already filled. The platform belongs to the service
        // and not to the fixture, so TearDown has to take it out again.
        ZBImageService::setPlatform(platform);
    }
    void TearDown() override {
        ZBImageService::setPlatform(nullptr);
        RequestPolicyFixture::TearDown();
    }
    // The bytes at an address, fetched off the main thread with the blocking send.
    std::string download(const std::string& url) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the address must begin with the demo server's base URL.
        EXPECT_EQ(url.rfind(demo().baseURL(), 0), 0u) << url;
        // get() blocks the test's thread until the fetch is back, so the main loop does not run
        // meanwhile.
        return std::async(std::launch::async,
                          [url] {
                              NSHTTPURLResponse response;
                              NSError error;
                              auto bytes = NSURLConnection::sendSynchronousRequest(NSURLRequest(url),
                                                                                   &response, &error);
                              // No JPEG has these bytes, so a failed fetch shows up as a mismatch
                              // in the caller's comparison.
                              if (!bytes || response.statusCode() != 200) return std::string("<missing>");
                              return std::string(bytes->begin(), bytes->end());
                          })
            .get();
    }
    // The same object the service holds, so tests can add remote pictures and look into its cache.
    std::shared_ptr<FakePlatform> platform;
};

TEST_F(ZBImageServiceTest, PhotoIsCompressedUploadedAndItsAddressServesTheSameBytes) {
    // The callbacks and the polling condition share this mutex, so the test does not depend on
    // which thread the answer comes from.
    std::mutex mutex;
    std::optional<std::string> address;
    std::optional<ZBNetWorkError> error;
    ZBImageService::uploadImagesWithLocalImageUrl(
        "assets-library://asset/1.JPG",
        [&](const std::string& url) {
            std::lock_guard lock(mutex);
            address = url;
        },
        [&](const ZBNetWorkError& e) {
            std::lock_guard lock(mutex);
            error = e;
        });
    // Either answer ends the wait, so a failed upload is reported below with its own message and
    // not as a wait that gave up.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return address || error;
    }));
    // The message is built only when the assertion fails. By then the wait has ended without an
    // address, so the error is set and can be read.
    ASSERT_TRUE(address) << error->msg();
    EXPECT_EQ(address->rfind(demo().baseURL() + "/nameservice/downloadImage?attachmentId=", 0), 0u);
    // Compresses the library photo a second time, which counts on the same picture giving the same
    // bytes each time.
    Bytes expected = ZBImageService::compressedJPEGData(platform->photos["assets-library://asset/1.JPG"]);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(download(*address), std::string(expected.begin(), expected.end()));
    EXPECT_TRUE(platform->cachedImageForURL(*address));  // shown later without downloading
}

TEST_F(ZBImageServiceTest, BatchReportsOnceInInputOrderOrWithTheError) {
    // Plain variables without a lock: the test counts on batch answers arriving on its own thread
    // while it waits.
    int successes = 0, failures = 0;
    std::vector<std::string> addresses;
    std::optional<ZBNetWorkError> error;
    auto batch = [&](std::vector<std::string> urls) {
        // Only the counters start afresh. The addresses and the error keep their values from the
        // batch before, which matters for the checks on the empty batch.
        successes = failures = 0;
        ZBImageService::uploadImagesWithLocalImageUrls(
            urls,
            [&](const std::vector<std::string>& result) {
                successes++;
                addresses = result;
            },
            [&](const ZBNetWorkError& e) {
                failures++;
                error = e;
            });
        EXPECT_TRUE(waitFor([&] { return successes + failures > 0; }));
        // The wait ends at the first answer. Draining the main loop gives a second one the chance
        // to be counted, so that a count of 1 means exactly once.
        RunLoop::main().runUntilIdle();
    };
    // The order 3, 1, 2 differs from the sorted order of the names, so a result sorted by address
    // or by photo would fail.
    batch({"assets-library://asset/3.JPG", "assets-library://asset/1.JPG", "assets-library://asset/2.JPG"});
    ASSERT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(addresses.size(), 3u);
    const char* order[] = {"assets-library://asset/3.JPG", "assets-library://asset/1.JPG",
                           "assets-library://asset/2.JPG"};
    for (int i = 0; i < 3; ++i) {
        // Matches by content: addresses[0] must serve the bytes of 3.JPG, addresses[1] those of
        // 1.JPG and addresses[2] those of 2.JPG.
        Bytes expected = ZBImageService::compressedJPEGData(platform->photos[order[i]]);
        EXPECT_EQ(download(addresses[i]), std::string(expected.begin(), expected.end())) << i;
    }

    // A photo that is not in the library fails the batch once with the library's error.
    batch({"assets-library://asset/1.JPG", "assets-library://asset/missing.JPG",
           "assets-library://asset/2.JPG"});
    // The missing photo stands between two good ones, and still neither a partial success nor a
    // second failure is reported.
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
    ASSERT_TRUE(error);
    // Code and text are the ones FakePlatform made up, so the service hands the library's error on
    // unchanged.
    EXPECT_EQ(error->code(), -3300);
    EXPECT_EQ(error->msg(), "找不到照片");

    // An empty list is answered too, as a success. Without an answer the wait inside batch would
    // fail.
    batch({});
    EXPECT_EQ(successes, 1);
    // The first batch left three addresses here and the failed one did not touch them, so an empty
    // list shows that this success delivered its own result.
    EXPECT_TRUE(addresses.empty());
}

TEST_F(ZBImageServiceTest, UploadFailureCarriesTheLinkMessage) {
    DemoServer::Fault broken;
    // The photo itself is in the library, so the failure has to come from the address lookup at
    // the name service.
    broken.httpStatus = 500;
    demo().setFault("/nameservice/getAddrByName", broken);
    std::mutex mutex;
    std::optional<ZBNetWorkError> error;
    // The success callback does nothing: if the upload succeeded, no error would be set and the
    // wait below would fail the test.
    ZBImageService::uploadImagesWithLocalImageUrl(
        "assets-library://asset/2.JPG", [](const std::string&) {},
        [&](const ZBNetWorkError& e) {
            std::lock_guard lock(mutex);
            error = e;
        });
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return error.has_value();
    }));
    EXPECT_EQ(error->code(), 999999999);
    // The caller gets the link's own wording, which does not mention the HTTP status 500.
    EXPECT_EQ(error->localizedDescription(), "invalid response from nameservice");
}

TEST_F(ZBImageServiceTest, DownloadsKeepInputOrderWithPlaceholders) {
    platform->remote["http://img/a"] = photo(1);
    platform->remote["http://img/c"] = photo(3);
    // The outer optional tells whether the callback ran, the inner one is what the service passed.
    // This keeps "no answer yet", "no list" and "an empty list" apart.
    std::optional<std::optional<std::vector<std::shared_ptr<UIImage>>>> result;
    auto fetch = [&](std::vector<std::string> urls) {
        // Without the reset the wait would end at once on the answer of the previous fetch.
        result.reset();
        ZBImageService::downLoadImagesWithUrlStrings(urls, [&](const auto& images) { result = images; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    };
    fetch({"http://img/a", "http://img/b", "http://img/c"});
    ASSERT_TRUE(*result);
    ASSERT_EQ((*result)->size(), 3u);
    // Compares pointers: the very image that was downloaded is expected, not a copy.
    EXPECT_EQ((**result)[0], platform->remote["http://img/a"]);
    EXPECT_NE((**result)[1], nullptr);  // the placeholder
    // The address b has no picture, yet c stays at index 2 because the placeholder keeps the slot
    // of b.
    EXPECT_EQ((**result)[2], platform->remote["http://img/c"]);
    fetch({"http://img/x", "http://img/y"});
    ASSERT_TRUE(*result);
    // When no picture at all arrives, the list is empty and does not hold two placeholders.
    EXPECT_TRUE((*result)->empty());
    fetch({});
    // For no addresses the callback still runs, since fetch waits for it, but it passes no list.
    EXPECT_FALSE(*result);
}

// The device's platform over a photo library of one picture in a temporary app container.
class ZBImageServiceDeviceTest : public ZBImageServiceTest {
protected:
    void SetUp() override {
        ZBImageServiceTest::SetUp();
        // The base SetUp has installed the fake. Null brings back the service's own device
        // platform, which these tests are about.
        ZBImageService::setPlatform(nullptr);
        const auto folder =
            std::filesystem::path(ALAssetsLibrary::libraryPath()) / ALAssetsLibrarySavedPhotosFolder;
        std::filesystem::create_directories(folder);
        // The sides are well above the 256 of a thumbnail, so the test can tell the two apart.
        // Scaled to 256 on the long side, 600 by 400 becomes about 256 by 171.
        Bytes png = UIImagePNGRepresentation(
            UIImage::imageWithColor(UIColor::colorWithRGB(200, 60, 30), CGSize{600, 400}));
        ASSERT_FALSE(png.empty());
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // written out and closed before the library is enumerated.
        std::ofstream(folder / "IMG_0001.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        ALAssetsLibrary().enumerateGroupsWithTypes(
            ALAssetsGroupSavedPhotos,
            [this](std::shared_ptr<ALAssetsGroup> group, bool*) {
                // The library marks the end of an enumeration with a null group, and a group does
                // so with a null asset. Both checks keep that last call from wiping out the asset
                // found.
                if (group)
                    group->enumerateAssetsUsingBlock([this](std::shared_ptr<ALAsset> found, long, bool*) {
                        if (found) asset = found;
                    });
            },
            [](const NSError&) {});
        // Lets enumeration answers waiting on the main loop arrive before the asset is checked.
        RunLoop::main().runUntilIdle();
        // A fatal failure in SetUp skips the test body, so the tests may use the asset without
        // checking it.
        ASSERT_TRUE(asset);
    }
    void TearDown() override {
        // The authorization status is shared by the whole process. A test that denied access would
        // otherwise leave it denied for the tests that follow.
        ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatusAuthorized);
        ZBImageServiceTest::TearDown();
    }

    struct Outcome {
        std::optional<std::string> address;
        std::optional<ZBNetWorkError> error;
    };
    Outcome upload(const std::string& localUrl) {
        // Both callbacks share ownership of the outcome and the mutex, so an answer that comes
        // after the wait has given up still writes to live objects.
        auto outcome = std::make_shared<Outcome>();
        auto mutex = std::make_shared<std::mutex>();
        ZBImageService::uploadImagesWithLocalImageUrl(
            localUrl,
            [outcome, mutex](const std::string& url) {
                std::lock_guard lock(*mutex);
                outcome->address = url;
            },
            [outcome, mutex](const ZBNetWorkError& e) {
                std::lock_guard lock(*mutex);
                outcome->error = e;
            });
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard lock(*mutex);
            return outcome->address || outcome->error;
        }));
        std::lock_guard lock(*mutex);
        // The copy is made while the lock is still held, because the lock is released after the
        // return value is built.
        return *outcome;
    }
    std::vector<std::shared_ptr<UIImage>> fetch(const std::string& url) {
        std::optional<std::optional<std::vector<std::shared_ptr<UIImage>>>> result;
        ZBImageService::downLoadImagesWithUrlStrings({url}, [&](const auto& images) { result = images; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        // No answer and no list both become an empty vector, so callers check the size before they
        // use images[0].
        return result && *result ? **result : std::vector<std::shared_ptr<UIImage>>{};
    }

    // Built with the fixture, so it is in place before SetUp creates the library folder, and it
    // goes away after TearDown.
    TemporaryContainer container;
    std::shared_ptr<ALAsset> asset;
};

TEST_F(ZBImageServiceDeviceTest, LibraryPictureIsUploadedAndKeptInTheRemoteImageCache) {
    auto thumbnail = UIImage::imageWithCGImage(asset->aspectRatioThumbnail());
    EXPECT_EQ(std::max(thumbnail->size().width, thumbnail->size().height), 256);  // not the original
    // Made from the thumbnail, because that is what the device platform hands to the upload.
    Bytes expected = ZBImageService::compressedJPEGData(thumbnail);
    ASSERT_FALSE(expected.empty());

    auto outcome = upload(asset->url());
    ASSERT_TRUE(outcome.address) << outcome.error->msg();
    const std::string address = *outcome.address;
    EXPECT_EQ(download(address), std::string(expected.begin(), expected.end()));

    // Stored under the address: in memory, and on disk as the very bytes the address serves.
    auto& cache = RemoteImageCache::sharedImageCache();
    auto cached = cache.imageFromMemoryCacheForKey(address);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), thumbnail->size());
    // Pointer comparison: the platform's lookup gives back the same object that the memory cache
    // holds.
    EXPECT_EQ(ZBImageService::platform()->cachedImageForURL(address), cached);
    std::ifstream file(cache.cachePathForKey(address), std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being read as a function
    // declaration.
    std::string onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, std::string(expected.begin(), expected.end()));

    // Downloads come from that cache; without it, from the address, and are cached again.
    demo().clearRequests();
    auto images = fetch(address);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0], cached);
    // The requests were cleared before this fetch because download(address) had already sent a GET
    // to the same path.
    EXPECT_EQ(countRequests("GET", "/nameservice/downloadImage"), 0u);
    // Has to drop the memory copy and the disk copy alike. If either were left, the next fetch
    // would not send the GET counted below.
    cache.removeImageForKey(address);
    images = fetch(address);
    ASSERT_EQ(images.size(), 1u);
    // This image was decoded anew from the downloaded bytes, so its pixel size is compared and not
    // its pointer.
    EXPECT_EQ(images[0]->CGImage()->width(), thumbnail->CGImage()->width());
    EXPECT_EQ(images[0]->CGImage()->height(), thumbnail->CGImage()->height());
    EXPECT_EQ(countRequests("GET", "/nameservice/downloadImage"), 1u);
    EXPECT_TRUE(cache.diskImageExistsWithKey(address));
}

TEST_F(ZBImageServiceDeviceTest, MissingPictureAndRefusedLibraryFailOnce) {
    auto missing = upload("assets-library://asset/asset.PNG?id=0123456789&ext=PNG");
    ASSERT_TRUE(missing.error);
    EXPECT_FALSE(missing.address);
    // A picture that is not there gets the service's own code, while the refusal below keeps the
    // library's code.
    EXPECT_EQ(missing.error->code(), ZBImageService::uploadFailureCode);
    EXPECT_EQ(missing.error->localizedDescription(), "找不到这张照片");

    // Denied only now, because SetUp needs access to find the asset whose address is used next.
    ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatusDenied);
    auto refused = upload(asset->url());
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code(), ALAssetsLibraryAccessUserDeniedError);
    // The requests are not cleared within this test, so the count covers the missing picture as
    // well as the refused library.
    EXPECT_EQ(countRequests("GET", "/nameservice/getAddrByName"), 0u);  // nothing was sent
}

TEST(ZBImageServiceRules, QualityAddressesAndCacheKey) {
    // The three values agree with 0.3 divided by the size, capped at 1: 0.3 / 0.6 = 0.5, while 0.3
    // / 0.2 = 1.5 becomes 1.0.
    EXPECT_DOUBLE_EQ(ZBImageService::compressionQualityForSizeInMiB(0.6), 0.5);
    EXPECT_DOUBLE_EQ(ZBImageService::compressionQualityForSizeInMiB(0.2), 1.0);
    EXPECT_DOUBLE_EQ(ZBImageService::compressionQualityForSizeInMiB(0.3), 1.0);
    // The first address is kept whole. The second adds only its path, /b/2.png, without scheme,
    // host and the query ?x=1, and then /cache is appended.
    EXPECT_EQ(ZBImageService::getCacheUrlStringWithArray(
                  {"http://h.example/a/1.png", "https://o.example/b/2.png?x=1"}),
              "http://h.example/a/1.png/b/2.png/cache");
    // Without addresses there is no key at all, rather than a bare "/cache".
    EXPECT_FALSE(ZBImageService::getCacheUrlStringWithArray({}));
}

// The attachment uploads go through the poster handed in: the picture's address names the id it was given
// (a new upper-case UUID per upload), its failure text reaches the caller, and without a poster an upload
// fails at once.
TEST(ZBImageServiceAttachments, UploadsGoThroughThePosterHandedIn) {
    struct Posted {
        std::string id;
        Bytes data;
    };
    std::vector<Posted> posted;
    bool refuse = false;
    // The poster outlives this statement and refers to local variables of the test, so it has to
    // be taken out again before they go out of scope.
    ZBImageService::setAttachmentPoster([&](const std::string& id, const Bytes& data,
                                            std::function<void(const std::string&)> success,
                                            std::function<void(long, const std::string&)> failure) {
        // Recorded before the refusal is decided, so a refused upload counts in posted as well.
        posted.push_back({id, data});
        if (refuse) return failure(7, "对象存储拒绝");
        success(id);
    });
    auto& env = ZBEnvManager::sharedInstance();
    const Value settings =
        *Value::fromJSON(R"({"production": {"avatarBaseURL": "http://cdn.example/avatar"}})");
    // The avatar address is built from these settings. They go into a shared instance, which is
    // why the test ends by restoring the defaults.
    env.applySettings(settings);
    env.setEnvironmentParams();
    const Bytes bytes{1, 2, 3};
    std::vector<std::string> addresses, failures;
    auto keep = [&](const std::string& url) { addresses.push_back(url); };
    auto fail = [&](const std::string& text) { failures.push_back(text); };

    // The poster answers within the call, so the results can be checked without waiting.
    ZBImageService::postShareImageWithImageData(bytes, keep, fail);
    ZBImageService::postPraciteceImageWithImageData(bytes, keep, fail);
    ZBImageService::postAvatarImageWithImageData(bytes, keep, fail);
    ASSERT_EQ(posted.size(), 3u);
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[0], ZBImageService::getShareImageUrlWithUUID(posted[0].id));
    // Practice pictures share the address form of the share pictures. Only the avatar uses the
    // base URL from the settings.
    EXPECT_EQ(addresses[1], ZBImageService::getShareImageUrlWithUUID(posted[1].id));
    EXPECT_EQ(addresses[2], "http://cdn.example/avatar/" + posted[2].id);
    for (const auto& upload : posted) {
        EXPECT_EQ(upload.data, bytes);
        // A UUID in text form has 32 hex digits and 4 hyphens, which makes 36.
        EXPECT_EQ(upload.id.size(), 36u);
        EXPECT_EQ(upload.id.find_first_of("abcdef"), std::string::npos) << upload.id;
    }
    EXPECT_NE(posted[0].id, posted[1].id);

    refuse = true;
    ZBImageService::postShareImageWithImageData(bytes, keep, fail);
    // The poster's code 7 has no place here: the failure callback of these uploads takes the text
    // alone.
    EXPECT_EQ(failures, std::vector<std::string>{"对象存储拒绝"});

    ZBImageService::setAttachmentPoster(nullptr);
    ZBImageService::postAvatarImageWithImageData(bytes, keep, fail);
    // Three accepted uploads and the refused one make 4. The avatar upload without a poster adds
    // nothing here, but it adds the second failure.
    EXPECT_EQ(posted.size(), 4u);
    EXPECT_EQ(addresses.size(), 3u);
    EXPECT_EQ(failures.size(), 2u);
    env.resetToDefaults();
}

}  // namespace
