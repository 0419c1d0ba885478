#pragma once
// The picker's library over the Photos framework. No screen reaches it (the picker always uses
// QPAssetsLibraryManager), and this system has no Photos framework: the library it sees is empty, so
// every fetch delivers an empty list and image requests deliver nothing. It keeps the interface the
// photo cell's branch for a Photos-framework model calls.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIImage.h"

class QPPhotoModel;
class QPAlbumModel;

// A Photos-framework asset: only its identity.
class PHAsset {
public:
    explicit PHAsset(std::string localIdentifier) : localIdentifier_(std::move(localIdentifier)) {}
    const std::string& localIdentifier() const { return localIdentifier_; }

private:
    std::string localIdentifier_;
};

class QPAlbumManager {
public:
    static QPAlbumManager& shareManager();

    const std::string& selectAlbumID() const { return selectAlbumID_; }
    void setSelectAlbumID(std::string id) { selectAlbumID_ = std::move(id); }
    bool dateAsending() const { return dateAsending_; }
    void setDateAsending(bool ascending) { dateAsending_ = ascending; }

    // The photos of the chosen collection (or of the user library); called at once.
    void fetchPhotosWithHandle(const std::function<void(std::vector<std::shared_ptr<QPPhotoModel>>)>& handle);
    // Collections holding images, newest first; called at once.
    void fetchAlbumListWithHandle(
        const std::function<void(std::vector<std::shared_ptr<QPAlbumModel>>)>& handle);
    // An image of the asset at the size; not called when the library has none.
    void imageFromAsset(const std::shared_ptr<PHAsset>& asset, CGSize size,
                        const std::function<void(std::shared_ptr<UIImage>)>& handle);
    void imagesFromAssets(const std::vector<std::shared_ptr<PHAsset>>& assets,
                          const std::function<void(std::vector<std::shared_ptr<UIImage>>)>& handle);

private:
    std::string selectAlbumID_;
    bool dateAsending_ = false;
};
