/*
 * Uploads pictures and downloads them in groups, and builds the addresses under which uploaded
 * ones are found. A local photo is looked up through the platform, compressed, posted through the
 * installed attachment poster, and then stored in the image cache under its new address. The batch
 * versions start one operation per entry and use a dispatch group to report once all have ended.
 * The platform and the poster are shared settings behind one mutex, so a poster has to be
 * installed before attachments can be sent.
 */
#include "ZBImageService.h"

#include <map>
#include <mutex>

#include "ALAssetsLibrary.h"
#include "Crypto.h"
#include "Dispatch.h"
#include "PLXUploadFirework.h"
#include "RemoteImageCache.h"
#include "RemoteImageLoader.h"
#include "ZBEnvManager.h"
#include "ZBNetworkUtil.h"

namespace {

constexpr const char* placeholderImageName = "error_placeholder_picture_default_full";

// The device's: the photo library, the remote-image loader and its cache. The library and the loader
// are used on the main queue, where they report.
class DevicePlatform : public ZBImageServicePlatform {
public:
    void assetThumbnailForURL(const std::string& url, ThumbnailCompletion completion) override {
        DispatchQueue::main()->async([url, completion = std::move(completion)] {
            auto library = std::make_shared<ALAssetsLibrary>();
            // Both blocks capture the library to keep it alive until it reports; otherwise it
            // would be released as soon as this block returns. A missing asset or thumbnail gives
            // a null image with no error, which the upload tells apart from a failed lookup.
            library->assetForURL(
                url,
                [library, completion](std::shared_ptr<ALAsset> asset) {
                    CGImageRef thumbnail = asset ? asset->aspectRatioThumbnail() : nullptr;
                    completion(thumbnail ? UIImage::imageWithCGImage(thumbnail) : nullptr, std::nullopt);
                },
                [library, completion](const NSError& error) { completion(nullptr, error); });
        });
    }

    void downloadImageWithURL(const std::string& url,
                              std::function<void(std::shared_ptr<UIImage>)> completion) override {
        DispatchQueue::main()->async([url, completion = std::move(completion)] {
            RemoteImageLoader::sharedLoader().downloadImageWithURL(url, completion);
        });
    }

    // The shared cache is the shared loader's, so a stored picture is shown without a download.
    void storeImage(const std::shared_ptr<UIImage>& image, const Bytes& data,
                    const std::string& url) override {
        RemoteImageCache::sharedImageCache().storeImage(image, data, url);
    }

    std::shared_ptr<UIImage> cachedImageForURL(const std::string& url) override {
        return RemoteImageCache::sharedImageCache().imageFromCacheForKey(url);
    }
};

// The mutex guards both other members. Readers copy what they need under the lock and use the copy
// after releasing it.
struct Settings {
    std::mutex mutex;
    std::shared_ptr<ZBImageServicePlatform> platform = std::make_shared<DevicePlatform>();
    ZBImageService::AttachmentPoster attachmentPoster;
};

Settings& settings() {
    static Settings s;
    return s;
}

// Sends the data under a fresh identifier and turns the attachment id in the poster's reply, not
// that identifier, into an address with the given function. Without a poster it fails at once on
// the calling thread. Failures pass on only the message; the numeric code is dropped.
void postAttachment(const Bytes& data, std::function<std::string(const std::string&)> address,
                    ZBImageService::URLSuccess success, ZBImageService::MessageFailure failure) {
    ZBImageService::AttachmentPoster poster;
    {
        // The lock is released before the poster runs, because the mutex is not recursive: a
        // poster that led back to setAttachmentPoster or platform on the same thread would block
        // itself.
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        poster = s.attachmentPoster;
    }
    if (!poster) {
        if (failure) failure("");
        return;
    }
    poster(
        uuidString(), data,
        [address = std::move(address), success = std::move(success)](const std::string& attachmentId) {
            if (success) success(address(attachmentId));
        },
        [failure = std::move(failure)](long, const std::string& message) {
            if (failure) failure(message);
        });
}

ZBNetWorkError uploadError(long long code, const std::string& message) {
    ZBNetWorkError error;
    error.setErrorCode(Value(code));
    error.setMsg(message);
    return error;
}

}  // namespace

// The id travels as a query parameter here, while avatars carry it as the last path segment, so
// the two address forms are not interchangeable.
std::string ZBImageService::getShareImageUrlWithUUID(const std::string& uuid) {
    auto& env = ZBEnvManager::sharedInstance();
    return env.NAME_SERVICE_URL() + env.IMAGE_DOWNLOAD_URI() + "?attachmentId=" + uuid;
}

std::string ZBImageService::getAvatarImageUrlWithUUID(const std::string& uuid) {
    return ZBEnvManager::sharedInstance().avatarBaseURL() + "/" + uuid;
}

void ZBImageService::setAttachmentPoster(AttachmentPoster poster) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.attachmentPoster = std::move(poster);
}

void ZBImageService::postShareImageWithImageData(const Bytes& data, URLSuccess success,
                                                 MessageFailure failure) {
    postAttachment(data, &ZBImageService::getShareImageUrlWithUUID, std::move(success), std::move(failure));
}

void ZBImageService::postPraciteceImageWithImageData(const Bytes& data, URLSuccess success,
                                                     MessageFailure failure) {
    postAttachment(data, &ZBImageService::getShareImageUrlWithUUID, std::move(success), std::move(failure));
}

void ZBImageService::postAvatarImageWithImageData(const Bytes& data, URLSuccess success,
                                                  MessageFailure failure) {
    postAttachment(data, &ZBImageService::getAvatarImageUrlWithUUID, std::move(success), std::move(failure));
}

void ZBImageService::uploadImageWithImageData(const Bytes& data, const std::string& name,
                                              const std::string& fileName, const std::string& mimeType,
                                              std::function<void(const Value&)> success,
                                              ErrorFailure failure) {
    auto upload = PLXUploadFirework::create("/v1/user-center/avatar");
    // The file part has to be attached before the request is resumed. This route does not use the
    // attachment poster, and its success block gets the whole response instead of an address.
    upload->uploadWithFileData(data, name, fileName, mimeType);
    upload->resumeWithSuccessBlock(
        [success = std::move(success)](const std::shared_ptr<PLXFirework>& firework) {
            if (success) success(firework->responseJSONObject());
        },
        [failure = std::move(failure)](const std::shared_ptr<PLXFirework>& firework) {
            if (failure) failure(ZBNetworkUtil::filtedErrorWithOriginalResponse(firework));
        });
}

// Quality falls in proportion to the size above 0.3 MiB: 0.6 gives 0.3 / 0.6 = 0.5, and 1.2 gives
// 0.25. At 0.3 or below it is 1.0, so the result stays above 0 and never exceeds 1.
double ZBImageService::compressionQualityForSizeInMiB(double size) {
    return size > 0.3 ? 0.3 / size : 1.0;
}

// Encodes twice. The first pass at quality 0 only measures how large the picture is at its
// smallest, and that size picks the quality of the second pass. The measured size is thus a lower
// guide, not the size of the returned data. A null or unencodable image gives empty data, which
// callers must check.
Bytes ZBImageService::compressedJPEGData(const std::shared_ptr<UIImage>& image) {
    if (!image) return {};
    Bytes smallest = UIImageJPEGRepresentation(image, 0.0);
    if (smallest.empty()) return {};
    double size = static_cast<double>(smallest.size()) / 1024.0 / 1024.0;
    return UIImageJPEGRepresentation(image, compressionQualityForSizeInMiB(size));
}

void ZBImageService::uploadImagesWithLocalImageUrl(const std::string& localUrl, URLSuccess success,
                                                   ErrorFailure failure) {
    // The platform is taken once and captured, so the one that found the photo also stores it,
    // even if setPlatform installs another meanwhile.
    auto service = platform();
    service->assetThumbnailForURL(
        localUrl, [service, success, failure](std::shared_ptr<UIImage> image,
                                              const std::optional<NSError>& lookupError) {
            // Compressed and sent off the main queue; every outcome is reported on a background queue.
            DispatchQueue::global()->async([service, image, lookupError, success, failure] {
                // The error is tested before the image, because a failed lookup delivers a null
                // image too and would otherwise be reported as a photo that was not found.
                if (lookupError) {
                    if (failure) failure(uploadError(lookupError->code, lookupError->localizedDescription()));
                    return;
                }
                if (!image) {
                    if (failure) failure(uploadError(uploadFailureCode, photoNotFoundText));
                    return;
                }
                Bytes data = compressedJPEGData(image);
                if (data.empty()) {
                    if (failure) failure(uploadError(uploadFailureCode, photoNotEncodedText));
                    return;
                }
                postPraciteceImageWithImageData(
                    data,
                    [service, image, data, success](const std::string& url) {
                        // Shown later from the cache, without downloading it again.
                        service->storeImage(image, data, url);
                        if (success) success(url);
                    },
                    [failure](const std::string& message) {
                        if (failure) failure(uploadError(uploadFailureCode, message));
                    });
            });
        });
}

void ZBImageService::uploadImagesWithLocalImageUrls(
    const std::vector<std::string>& localUrls, std::function<void(const std::vector<std::string>&)> success,
    ErrorFailure failure) {
    // Shared by the callbacks of all uploads, which may run at the same time on background queues,
    // hence the mutex.
    struct Batch {
        std::mutex mutex;
        // Keyed by position in the input, so the addresses come out in the caller's order whatever
        // order the uploads finish in, and a photo listed twice keeps two entries.
        std::map<std::size_t, std::string> addresses;
        std::optional<ZBNetWorkError> lastError;
    };
    auto batch = std::make_shared<Batch>();
    auto group = DispatchGroup::create();
    for (std::size_t i = 0; i < localUrls.size(); ++i) {
        // Each enter is matched by the leave in whichever block reports. An upload that reported
        // neither way would keep the batch waiting for good, and one that reported twice would
        // unbalance the group.
        group->enter();
        uploadImagesWithLocalImageUrl(
            localUrls[i],
            [batch, group, i](const std::string& url) {
                {
                    std::lock_guard lock(batch->mutex);
                    batch->addresses[i] = url;
                }
                // Leaving comes after the write, so the final block cannot run before this address
                // is in the map.
                group->leave();
            },
            [batch, group](const ZBNetWorkError& error) {
                {
                    std::lock_guard lock(batch->mutex);
                    batch->lastError = error;
                }
                group->leave();
            });
    }
    const std::size_t count = localUrls.size();
    group->notify(DispatchQueue::main(),
                  [batch, count, success = std::move(success), failure = std::move(failure)] {
                      std::lock_guard lock(batch->mutex);
                      // The batch succeeds only as a whole: with three photos and two addresses,
                      // failure gets the error recorded last and the two addresses are not passed
                      // on. An empty input has 0 of 0 and succeeds with an empty list.
                      if (batch->addresses.size() != count) {
                          if (failure) failure(batch->lastError.value_or(ZBNetWorkError()));
                          return;
                      }
                      std::vector<std::string> addresses;
                      for (auto& [index, url] : batch->addresses) addresses.push_back(url);
                      if (success) success(addresses);
                  });
}

void ZBImageService::downLoadImagesWithUrlStrings(
    const std::vector<std::string>& urls,
    std::function<void(const std::optional<std::vector<std::shared_ptr<UIImage>>>&)> completeHandel) {
    // An empty request answers with no value at all, which differs from the empty list given when
    // there were addresses but no picture could be loaded.
    if (urls.empty()) {
        if (completeHandel) completeHandel(std::nullopt);
        return;
    }
    auto images = std::make_shared<std::map<std::size_t, std::shared_ptr<UIImage>>>();
    auto group = DispatchGroup::create();
    auto service = platform();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        group->enter();
        // The loader reports on the main queue, so the map is only touched there.
        service->downloadImageWithURL(urls[i], [images, group, i](std::shared_ptr<UIImage> image) {
            // A failed download simply leaves its position out of the map, and the group is left
            // either way so that the final block still runs.
            if (image) (*images)[i] = std::move(image);
            group->leave();
        });
    }
    const std::size_t count = urls.size();
    group->notify(DispatchQueue::main(), [images, count, completeHandel = std::move(completeHandel)] {
        std::vector<std::shared_ptr<UIImage>> result;
        // One loaded picture is enough for a full-length result. If only the second of three
        // arrives, the list is placeholder, picture, placeholder; if none arrives, it stays empty.
        if (!images->empty()) {
            for (std::size_t i = 0; i < count; ++i) {
                auto found = images->find(i);
                result.push_back(found != images->end() ? found->second
                                                        : UIImage::imageNamed(placeholderImageName));
            }
        }
        if (completeHandel) completeHandel(result);
    });
}

// Builds one key for a list of pictures: the scheme and host of the first address, then the path
// of each in order, then "/cache". Two pictures with paths "/a.png" and "/b.png" give the first
// host followed by "/a.png/b.png/cache". Queries, fragments and the hosts of later entries are
// dropped, so lists differing only in those share a key, while a different order gives a different
// key.
std::optional<std::string> ZBImageService::getCacheUrlStringWithArray(const std::vector<std::string>& urls) {
    if (urls.empty()) return std::nullopt;
    auto pathOf = [](const std::string& url) {
        auto scheme = url.find("://");
        // The 3 skips "://", so the search finds the first slash after the host. Text without a
        // scheme counts as a path from its start, and an address with no slash after the host adds
        // nothing.
        auto start = scheme == std::string::npos ? 0 : url.find('/', scheme + 3);
        if (start == std::string::npos) return std::string();
        auto end = url.find_first_of("?#", start);
        return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    };
    const std::string& first = urls.front();
    auto scheme = first.find("://");
    std::string key;
    if (scheme != std::string::npos) {
        auto hostEnd = first.find_first_of("/?#", scheme + 3);
        key = first.substr(0, hostEnd == std::string::npos ? std::string::npos : hostEnd);
    }
    for (const auto& url : urls) key += pathOf(url);
    return key + "/cache";
}

// Returns a shared pointer copied under the lock, so work in progress keeps its platform alive
// after a replacement.
std::shared_ptr<ZBImageServicePlatform> ZBImageService::platform() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return s.platform;
}

void ZBImageService::setPlatform(std::shared_ptr<ZBImageServicePlatform> platform) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    // Passing null brings back a new device platform, so platform() never returns null.
    s.platform = platform ? std::move(platform) : std::make_shared<DevicePlatform>();
}
