#include "QPAlbumManager.h"

#include "Dispatch.h"
#include "QPPhotoModel.h"

QPAlbumManager& QPAlbumManager::shareManager() {
    static QPAlbumManager manager;
    return manager;
}

void QPAlbumManager::fetchPhotosWithHandle(
    const std::function<void(std::vector<std::shared_ptr<QPPhotoModel>>)>& handle) {
    if (handle) handle({});
}

void QPAlbumManager::fetchAlbumListWithHandle(
    const std::function<void(std::vector<std::shared_ptr<QPAlbumModel>>)>& handle) {
    if (!handle) return;
    // With every poster delivered (there are none), the list goes out on the main queue.
    DispatchQueue::main()->async([handle] { handle({}); });
}

void QPAlbumManager::imageFromAsset(const std::shared_ptr<PHAsset>&, CGSize,
                                    const std::function<void(std::shared_ptr<UIImage>)>&) {}

void QPAlbumManager::imagesFromAssets(
    const std::vector<std::shared_ptr<PHAsset>>& assets,
    const std::function<void(std::vector<std::shared_ptr<UIImage>>)>& handle) {
    if (!handle) return;
    // None of the requests can deliver; an empty request list completes at once.
    if (assets.empty()) DispatchQueue::main()->async([handle] { handle({}); });
}
