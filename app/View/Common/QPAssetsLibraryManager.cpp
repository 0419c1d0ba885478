/*
 * Reads albums and photos by walking the library's groups, and turns assets into models or images.
 * A walk collects into a shared vector that its callbacks keep alive, and a null group marks the
 * end, where the list goes to the handler. The stored album ID decides which group the photo walk
 * takes. The image getters return null at the first missing piece, and the batch getter keeps
 * those nulls in place.
 */
#include "QPAssetsLibraryManager.h"

#include <algorithm>

#include "Log.h"
#include "QPPhotoModel.h"

QPAssetsLibraryManager& QPAssetsLibraryManager::shareManager() {
    static QPAssetsLibraryManager manager;
    return manager;
}

const std::shared_ptr<ALAssetsLibrary>& QPAssetsLibraryManager::assetLibrary() {
    if (!assetLibrary_) assetLibrary_ = std::make_shared<ALAssetsLibrary>();
    return assetLibrary_;
}

// The handler runs before this returns, and an empty asset list still gives it one call with an
// empty result.
void QPAssetsLibraryManager::imagesFromAssets(const std::vector<std::shared_ptr<ALAsset>>& assets,
                                              const ImagesHandle& handle) {
    std::vector<std::shared_ptr<UIImage>> images;
    images.reserve(assets.size());
    // One entry per asset, so that the images stay paired with their identifiers; an unreadable
    // picture is a null entry that the caller drops together with its identifier.
    for (const auto& asset : assets) images.push_back(fetchullResolutionImageWithAsset(asset));
    if (handle) handle(std::move(images));
}

std::shared_ptr<ALAssetsGroup> QPAssetsLibraryManager::fetchColltctionWithName(const std::string&) {
    assetLibrary()->enumerateGroupsWithTypes(
        ALAssetsGroupAll, [](std::shared_ptr<ALAssetsGroup>, bool*) {},
        [](const NSError& error) { QLOG_ERROR(error.description()); });
    return nullptr;
}

void QPAssetsLibraryManager::fetchPhotosWithHandle(const PhotosHandle& handle) {
    // Shared by the enumeration callbacks: the photos found so far.
    auto result = std::make_shared<std::vector<std::shared_ptr<QPPhotoModel>>>();
    // Copied before the walk starts, so a choice made while the callbacks are pending cannot
    // change which group this walk matches.
    const std::string chosen = selectAlbumID_;
    assetLibrary()->enumerateGroupsWithTypes(
        ALAssetsGroupAll,
        [this, result, chosen, handle](std::shared_ptr<ALAssetsGroup> group, bool* stop) {
            // The end of the walk. If no group matched, for example because the chosen ID is no
            // longer in the library, the handler gets an empty list here.
            if (!group) {
                if (handle) handle(*result);
                return;
            }
            // The filter has to be set before the photos are enumerated below, or videos would
            // come through as photos.
            group->setAssetsFilter(ALAssetsGroup::Filter::AllPhotos);
            const bool matches =
                chosen.empty() ? group->type() == ALAssetsGroupSavedPhotos : group->persistentID() == chosen;
            if (!matches) return;
            *result = fetchPhotosWithGroup(group);
            *stop = true;
            if (handle) handle(*result);
        },
        [](const NSError& error) { QLOG_ERROR(error.description()); });
}

std::vector<std::shared_ptr<QPPhotoModel>> QPAssetsLibraryManager::fetchPhotosWithGroup(
    const std::shared_ptr<ALAssetsGroup>& group) {
    std::vector<std::shared_ptr<QPPhotoModel>> photos;
    if (!group) return photos;
    // The local vector is captured by reference and returned right after this call, so the code
    // relies on the enumeration finishing before it returns. The null asset carries no photo and
    // is skipped.
    group->enumerateAssetsUsingBlock([&photos](std::shared_ptr<ALAsset> asset, long, bool*) {
        if (!asset) return;
        auto model = QPPhotoModel::create();
        model->setAlAsset(std::move(asset));
        photos.push_back(std::move(model));
    });
    return photos;
}

void QPAssetsLibraryManager::fetchAlbumListWithHandle(const AlbumsHandle& handle) {
    auto albums = std::make_shared<std::vector<std::shared_ptr<QPAlbumModel>>>();
    assetLibrary()->enumerateGroupsWithTypes(
        ALAssetsGroupAlbum | ALAssetsGroupSavedPhotos,
        [albums, handle](std::shared_ptr<ALAssetsGroup> group, bool*) {
            if (!group) {
                // Reversed only once all groups are in: groups walked as A, B, C are listed as C,
                // B, A.
                std::reverse(albums->begin(), albums->end());
                if (handle) handle(*albums);
                return;
            }
            auto album = QPAlbumModel::create();
            if (auto poster = group->posterImage()) album->setPosterImage(UIImage::imageWithCGImage(poster));
            album->setPhotoCount(group->numberOfAssets());
            album->setName(group->name());
            album->setID(group->persistentID());
            albums->push_back(std::move(album));
        },
        [](const NSError&) {});
}

std::shared_ptr<UIImage> QPAssetsLibraryManager::fetchThumbnailWithAsset(
    const std::shared_ptr<ALAsset>& asset) {
    if (!asset) return nullptr;
    auto thumbnail = asset->aspectRatioThumbnail();
    return thumbnail ? UIImage::imageWithCGImage(thumbnail) : nullptr;
}

std::shared_ptr<UIImage> QPAssetsLibraryManager::fetchullResolutionImageWithAsset(
    const std::shared_ptr<ALAsset>& asset) {
    if (!asset) return nullptr;
    const auto representation = asset->defaultRepresentation();
    if (!representation) return nullptr;
    auto pixels = representation->fullResolutionImage();
    if (!pixels) return nullptr;
    // Scale 1 makes a picture of 4000 by 3000 pixels measure 4000 by 3000 points. The orientation
    // travels with the image because the pixels alone do not carry it.
    return UIImage::imageWithCGImage(pixels, 1.0, representation->orientation());
}
