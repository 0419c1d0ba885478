/*
 * Setting an asset copies its identifiers into the model; setting null leaves the identifiers it
 * had before.
 */
#include "QPPhotoModel.h"

#include "QPAlbumManager.h"

void QPPhotoModel::setAsset(std::shared_ptr<PHAsset> asset) {
    asset_ = std::move(asset);
    if (asset_) localIdentifier_ = asset_->localIdentifier();
}

void QPPhotoModel::setAlAsset(std::shared_ptr<ALAsset> asset) {
    alAsset_ = std::move(asset);
    if (alAsset_) {
        localIdentifier_ = alAsset_->url();
        url_ = alAsset_->url();
    }
}
