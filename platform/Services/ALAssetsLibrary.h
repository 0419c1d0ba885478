#pragma once
// The device's photo library: a folder of the app container (<root>/PhotoLibrary) whose sub-folders
// are the albums. "Camera Roll" is the saved-photos album (type 16), every other sub-folder an album
// (type 2). Pictures are PNG or JPEG files; .mov/.mp4 files are videos (counted, never drawn). An
// album lists its files in name order, which is the order they were saved in ("IMG_0001.png", …).
// The first use of a missing library seeds it with a few generated pictures.
//
// Every asset has an "assets-library://asset/asset.PNG?id=<ID>&ext=PNG" URL; the id is a digest of the
// album and file name, so URLs never carry paths and a lookup only ever finds files of the library.
// Orientations of saved pictures are kept in the library's index file; a JPEG put in by hand uses its
// EXIF orientation.
//
// Access follows the authorisation status (authorised unless set otherwise, see
// `setAuthorizationStatus`): when denied or restricted, enumerations, lookups and writes fail with
// ALAssetsLibraryErrorDomain / -3311. Enumeration, lookup and write results arrive on the main queue,
// after the call has returned; a group's asset enumeration and the image getters are synchronous.
//
// Threading: main thread (results are delivered there); the image getters may run on any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGImage.h"
#include "NSError.h"
#include "UIImage.h"

enum ALAuthorizationStatus {
    ALAuthorizationStatusNotDetermined = 0,
    ALAuthorizationStatusRestricted = 1,
    ALAuthorizationStatusDenied = 2,
    ALAuthorizationStatusAuthorized = 3,
};

using ALAssetsGroupType = unsigned;
inline constexpr ALAssetsGroupType ALAssetsGroupAlbum = 1 << 1;        // 2
inline constexpr ALAssetsGroupType ALAssetsGroupSavedPhotos = 1 << 4;  // 16
inline constexpr ALAssetsGroupType ALAssetsGroupAll = 0xFFFFFFFF;

using ALAssetOrientation = UIImageOrientation;

inline const std::string ALAssetsLibraryErrorDomain = "ALAssetsLibraryErrorDomain";
inline constexpr long ALAssetsLibraryAccessUserDeniedError = -3311;
inline constexpr long ALAssetsLibraryWriteFailedError = -3301;
inline constexpr long ALAssetsLibraryDataUnavailableError = -3310;

inline const std::string ALAssetTypePhoto = "ALAssetTypePhoto";
inline const std::string ALAssetTypeVideo = "ALAssetTypeVideo";

// The name of the saved-photos album's folder.
inline const std::string ALAssetsLibrarySavedPhotosFolder = "Camera Roll";

class ALAssetRepresentation {
public:
    ALAssetRepresentation(std::string path, std::string url, ALAssetOrientation orientation);
    std::string url() const { return url_; }
    std::string filename() const;
    // Bytes of the file.
    long long size() const;
    // Copies up to `length` bytes from `offset` into `buffer`; the number copied (0 and `error` set on
    // a read failure).
    std::size_t getBytes(std::uint8_t* buffer, long long offset, std::size_t length,
                         NSError* error = nullptr) const;
    // The stored pixels, not turned upright; draw with `orientation()`.
    CGImageRef fullResolutionImage() const;
    ALAssetOrientation orientation() const { return orientation_; }
    float scale() const { return 1.0f; }

private:
    std::string path_;
    std::string url_;
    ALAssetOrientation orientation_;
};

class ALAsset {
public:
    ALAsset(std::string path, std::string url, std::string type, ALAssetOrientation orientation);
    // The asset URL (the platform's ALAssetPropertyAssetURL).
    const std::string& url() const { return url_; }
    const std::string& type() const { return type_; }  // ALAssetTypePhoto or ALAssetTypeVideo
    // Upright, the longer side at most 256 pixels (never enlarged); nullptr for a video.
    CGImageRef aspectRatioThumbnail() const;
    // Upright, square (centre crop), 150 pixels; nullptr for a video.
    CGImageRef thumbnail() const;
    std::shared_ptr<ALAssetRepresentation> defaultRepresentation() const;

private:
    std::string path_;
    std::string url_;
    std::string type_;
    ALAssetOrientation orientation_;
};

class ALAssetsGroup {
public:
    enum class Filter { AllAssets, AllPhotos };

    ALAssetsGroup(std::string folder, std::string name, ALAssetsGroupType type);
    // The platform's ALAssetsGroupPropertyName, …PersistentID and …Type.
    const std::string& name() const { return name_; }
    std::string persistentID() const;
    ALAssetsGroupType type() const { return type_; }

    void setAssetsFilter(Filter filter) { filter_ = filter; }
    long numberOfAssets() const;
    // The thumbnail of the group's last asset (by the filter), or nullptr for an empty group.
    CGImageRef posterImage() const;
    // Calls `block` for each asset in order, then once with nullptr (index -1) at the end, unless
    // `*stop` was set.
    void enumerateAssetsUsingBlock(
        const std::function<void(std::shared_ptr<ALAsset>, long index, bool* stop)>& block) const;

private:
    std::vector<std::shared_ptr<ALAsset>> assets() const;

    std::string folder_;
    std::string name_;
    ALAssetsGroupType type_;
    Filter filter_ = Filter::AllAssets;
};

class ALAssetsLibrary {
public:
    using FailureBlock = std::function<void(const NSError&)>;
    // nullptr marks the end of the enumeration.
    using GroupsEnumerationBlock = std::function<void(std::shared_ptr<ALAssetsGroup> group, bool* stop)>;
    using AssetResultBlock = std::function<void(std::shared_ptr<ALAsset> asset)>;
    // `assetURL` empty when `error` is set.
    using WriteCompletionBlock =
        std::function<void(const std::string& assetURL, const std::optional<NSError>& error)>;

    static ALAuthorizationStatus authorizationStatus();
    // The device's answer (tests and the person's settings).
    static void setAuthorizationStatus(ALAuthorizationStatus status);
    // The library's folder in the current app container.
    static std::string libraryPath();

    // Reports the groups whose type is in `types`, saved photos first, then albums by name; then
    // nullptr (also after `*stop` was set).
    void enumerateGroupsWithTypes(ALAssetsGroupType types, GroupsEnumerationBlock block,
                                  FailureBlock failure);
    // The asset of an "assets-library:" URL; the result gets nullptr when there is none.
    void assetForURL(const std::string& url, AssetResultBlock result, FailureBlock failure);
    // Adds the picture, with its orientation, to the saved-photos album.
    void writeImageToSavedPhotosAlbum(const CGImageRef& image, ALAssetOrientation orientation,
                                      WriteCompletionBlock completion);
};

// Whether a text is a photo-library URL: it starts with "assets-library:".
bool isAssetsLibraryURL(const std::string& text);

// Saves a picture (as shown, with its orientation) into the saved-photos album; the completion, when
// given, runs on the main queue with the error or nullopt.
void UIImageWriteToSavedPhotosAlbum(
    const std::shared_ptr<UIImage>& image,
    std::function<void(const std::optional<NSError>& error)> completion = nullptr);
