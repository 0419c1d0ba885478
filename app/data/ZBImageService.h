#pragma once
// ZBImageService: moves the app's pictures. It uploads image bytes as attachments to the object store of
// the message link (through the attachment poster that the shell hands in at launch; without one an
// upload fails, with no text) and turns the attachment id into the picture's address, uploads photos of the
// device's photo library (compressed to about 0.3 MiB of JPEG first, one or several), downloads several
// pictures at once, and names the cache key of a picture pieced together from several.
//
// The photo library and the remote-image loader are reached through ZBImageServicePlatform. The one in
// place from the start is the device's: library photos are looked up in the photo library, stored
// pictures go into the remote-image cache, downloads go through the remote-image loader. Tests may put
// in their own.
//
// Threading: call from any thread. The attachment uploads call their blocks on a background queue (the
// message link's); a batch upload and the downloads report on the main queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NSError.h"
#include "UIImage.h"
#include "Value.h"
#include "ZBNetWorkError.h"

class ZBImageServicePlatform {
public:
    // The picture of a photo-library asset, or nullptr: with the library's error when it refused, with
    // none when there is no such picture.
    using ThumbnailCompletion =
        std::function<void(std::shared_ptr<UIImage> image, const std::optional<NSError>& error)>;

    virtual ~ZBImageServicePlatform() = default;
    // Looks up the asset at an "assets-library:" URL and hands over its aspect-ratio thumbnail. The
    // completion runs exactly once, on any thread (possibly inside the call).
    virtual void assetThumbnailForURL(const std::string& url, ThumbnailCompletion completion) = 0;
    // Downloads an image (the cache first); the completion runs on the main queue with the image or nullptr.
    virtual void downloadImageWithURL(const std::string& url,
                                      std::function<void(std::shared_ptr<UIImage>)> completion) = 0;
    // Puts an image into the remote-image cache under a URL, with the bytes that the URL serves.
    virtual void storeImage(const std::shared_ptr<UIImage>& image, const Bytes& data,
                            const std::string& url) = 0;
    virtual std::shared_ptr<UIImage> cachedImageForURL(const std::string& url) = 0;
};

class ZBImageService {
public:
    using URLSuccess = std::function<void(const std::string& url)>;
    using MessageFailure = std::function<void(const std::string& message)>;
    using ErrorFailure = std::function<void(const ZBNetWorkError& error)>;
    // Uploads the bytes as the attachment named by the id; success gets the id, failure the store's code
    // and text. The blocks may run on any thread.
    using AttachmentPoster = std::function<void(
        const std::string& attachmentId, const Bytes& data, std::function<void(const std::string&)> success,
        std::function<void(long code, const std::string& text)> failure)>;

    // NAME_SERVICE_URL + IMAGE_DOWNLOAD_URI + "?attachmentId=" + id.
    static std::string getShareImageUrlWithUUID(const std::string& uuid);
    // The avatar image store's address (ZBEnvManager avatarBaseURL, a deployment value) + "/" + id.
    static std::string getAvatarImageUrlWithUUID(const std::string& uuid);

    // Upload under a new upper-case UUID; success gets the share (or avatar) address, failure the link's
    // message. Both run on a background queue.
    static void postShareImageWithImageData(const Bytes& data, URLSuccess success, MessageFailure failure);
    static void postPraciteceImageWithImageData(const Bytes& data, URLSuccess success,
                                                MessageFailure failure);
    static void postAvatarImageWithImageData(const Bytes& data, URLSuccess success, MessageFailure failure);
    // Multipart POST of one file part to "/v1/user-center/avatar"; success gets the response JSON.
    static void uploadImageWithImageData(const Bytes& data, const std::string& name,
                                         const std::string& fileName, const std::string& mimeType,
                                         std::function<void(const Value&)> success, ErrorFailure failure);
    // Compresses and uploads one library photo; exactly one of the blocks runs, on a background queue. A
    // URL that names no picture fails with uploadFailureCode and photoNotFoundText; a library that refuses
    // fails with its own code and text.
    static void uploadImagesWithLocalImageUrl(const std::string& localUrl, URLSuccess success,
                                              ErrorFailure failure);
    // All at once; once every one has reported, on the main queue: the addresses in input order, or the
    // last error when any failed.
    static void uploadImagesWithLocalImageUrls(const std::vector<std::string>& localUrls,
                                               std::function<void(const std::vector<std::string>&)> success,
                                               ErrorFailure failure);
    // All at once; on the main queue: nullopt for an empty input, an empty list when none arrived, else
    // one image per URL in order with the error placeholder for those that failed.
    static void downLoadImagesWithUrlStrings(
        const std::vector<std::string>& urls,
        std::function<void(const std::optional<std::vector<std::shared_ptr<UIImage>>>&)> completeHandel);
    // "<scheme>://<host><path of the first>" + the paths of the others + "/cache"; nullopt when empty.
    static std::optional<std::string> getCacheUrlStringWithArray(const std::vector<std::string>& urls);

    // The JPEG quality for a photo whose quality-0 JPEG has this size in MiB: 0.3 / size above 0.3 MiB,
    // else 1.0.
    static double compressionQualityForSizeInMiB(double size);
    // The bytes that are uploaded for a photo: JPEG at the quality above (empty when it cannot be encoded).
    static Bytes compressedJPEGData(const std::shared_ptr<UIImage>& image);

    // A photo upload's own failures: this code, with one of these texts (or the attachment store's).
    static constexpr long long uploadFailureCode = 999999999;
    static constexpr const char* photoNotFoundText = "找不到这张照片";
    static constexpr const char* photoNotEncodedText = "图片处理失败";

    // What the attachment uploads go through (the message link's object store in the app).
    static void setAttachmentPoster(AttachmentPoster poster);

    static std::shared_ptr<ZBImageServicePlatform> platform();
    // nullptr puts the device's back.
    static void setPlatform(std::shared_ptr<ZBImageServicePlatform> platform);
};
