#pragma once
// The picker's access to the device's photo library: the album list (poster, name, count), the photos
// of the current album (the camera roll until an album is chosen in the list; the choice is kept for
// the whole run), grid thumbnails and full-resolution images. One shared instance.
//
// The enumeration results arrive from the library's callbacks on the main queue, after the call has
// returned; on a failure (access denied) the error is logged and the handler is not called. The photo
// handler may run twice with the same list (at the match and at the end of the enumeration).
// The image getters work synchronously on the calling thread.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ALAssetsLibrary.h"
#include "UIImage.h"

class QPPhotoModel;
class QPAlbumModel;

class QPAssetsLibraryManager {
public:
    using PhotosHandle = std::function<void(std::vector<std::shared_ptr<QPPhotoModel>>)>;
    using AlbumsHandle = std::function<void(std::vector<std::shared_ptr<QPAlbumModel>>)>;
    using ImagesHandle = std::function<void(std::vector<std::shared_ptr<UIImage>>)>;

    static QPAssetsLibraryManager& shareManager();

    // Full-resolution images of the assets, in order (null for one that cannot be read), then `handle`
    // once.
    void imagesFromAssets(const std::vector<std::shared_ptr<ALAsset>>& assets, const ImagesHandle& handle);
    // Always nullptr: walks the groups and does nothing with them.
    std::shared_ptr<ALAssetsGroup> fetchColltctionWithName(const std::string& name);
    // The photos of the chosen album, or of the camera roll when none is chosen.
    void fetchPhotosWithHandle(const PhotosHandle& handle);
    // The group's photos (as its filter allows), in the library's order, unselected.
    std::vector<std::shared_ptr<QPPhotoModel>> fetchPhotosWithGroup(
        const std::shared_ptr<ALAssetsGroup>& group);
    // The albums and the camera roll, in reverse enumeration order; counts include videos.
    void fetchAlbumListWithHandle(const AlbumsHandle& handle);
    // The asset's aspect-ratio thumbnail (nullptr for a video).
    std::shared_ptr<UIImage> fetchThumbnailWithAsset(const std::shared_ptr<ALAsset>& asset);
    // The full-resolution picture, scale 1, with its orientation (nullptr when unreadable).
    std::shared_ptr<UIImage> fetchullResolutionImageWithAsset(const std::shared_ptr<ALAsset>& asset);

    // Created on first access and kept.
    const std::shared_ptr<ALAssetsLibrary>& assetLibrary();
    void setAssetLibrary(std::shared_ptr<ALAssetsLibrary> library) { assetLibrary_ = std::move(library); }
    // The persistent ID of the album chosen in the list; empty until then.
    const std::string& selectAlbumID() const { return selectAlbumID_; }
    void setSelectAlbumID(std::string id) { selectAlbumID_ = std::move(id); }

private:
    std::shared_ptr<ALAssetsLibrary> assetLibrary_;
    std::string selectAlbumID_;
};
