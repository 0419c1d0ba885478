#pragma once
// One photo of the app's own picker: a photo-library asset (`alAsset`), a Photos-framework asset
// (`asset`, never set by any screen) or a ready image with its URL (`image`, from the picture row).
// The screens mark it selected in `isSelect`. The screens treat a model by its first source in the
// order asset, alAsset, image.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "ALAssetsLibrary.h"
#include "UIImage.h"

class PHAsset;

class QPPhotoModel {
public:
    static std::shared_ptr<QPPhotoModel> create() { return std::make_shared<QPPhotoModel>(); }

    const std::string& localIdentifier() const { return localIdentifier_; }
    void setLocalIdentifier(std::string identifier) { localIdentifier_ = std::move(identifier); }
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    bool isSelect() const { return isSelect_; }
    void setIsSelect(bool select) { isSelect_ = select; }
    // Also sets `localIdentifier` to the asset's local identifier.
    const std::shared_ptr<PHAsset>& asset() const { return asset_; }
    void setAsset(std::shared_ptr<PHAsset> asset);
    // Also sets `localIdentifier` and `url` to the asset's URL.
    const std::shared_ptr<ALAsset>& alAsset() const { return alAsset_; }
    void setAlAsset(std::shared_ptr<ALAsset> asset);
    // The "assets-library:" URL (empty when none).
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

private:
    std::string localIdentifier_;
    std::shared_ptr<UIImage> image_;
    bool isSelect_ = false;
    std::shared_ptr<PHAsset> asset_;
    std::shared_ptr<ALAsset> alAsset_;
    std::string url_;
};

// One album of the picker's album list.
class QPAlbumModel {
public:
    static std::shared_ptr<QPAlbumModel> create() { return std::make_shared<QPAlbumModel>(); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The album's persistent ID (or a collection's local identifier).
    const std::string& ID() const { return ID_; }
    void setID(std::string id) { ID_ = std::move(id); }
    long photoCount() const { return photoCount_; }
    void setPhotoCount(long count) { photoCount_ = count; }
    const std::shared_ptr<UIImage>& posterImage() const { return posterImage_; }
    void setPosterImage(std::shared_ptr<UIImage> image) { posterImage_ = std::move(image); }
    // Epoch seconds; set only by the Photos-framework manager (0 otherwise).
    double endDate() const { return endDate_; }
    void setEndDate(double date) { endDate_ = date; }

private:
    std::string name_;
    std::string ID_;
    long photoCount_ = 0;
    std::shared_ptr<UIImage> posterImage_;
    double endDate_ = 0;
};
