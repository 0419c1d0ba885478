#include "QPPhotoManagerController.h"

#include "QPAlbumController.h"
#include "QPPhotoBrowserController.h"
#include "QPPhotoModel.h"
#include "QPPhotoPickerController.h"
#include "ZBPalette.h"

void QPPhotoManagerController::viewDidLoad() {
    UINavigationController::viewDidLoad();
    // The picker owns the whole screen: under the browser's see-through bar lies black, as under its
    // pages, not the screen the picker was opened over.
    view()->setBackgroundColor(UIColor::blackColor());
    const auto& bar = navigationBar();
    bar->setTintColor(UIColor::whiteColor());
    bar->setTitleTextAttributes(UIFont::systemFontOfSize(19), UIColor::whiteColor());
    bar->setBarTintColor(ZBPalette::brandRed());
    // The top screen's items were shown before the tint was set: shown again in white.
    updateNavigationBar();
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
}

void QPPhotoManagerController::setupPhotoPicker() {
    auto grid = std::make_shared<QPPhotoPickerController>();
    grid->setCompeletionHandle(compeletionHandle_);
    grid->setSelectedAssetIDs(selectedAssetIDs_);
    grid->setMaxPickerCount(maxPickerCount_);
    pickerVc_ = grid;
    pushViewController(grid, false);
}

std::shared_ptr<QPPhotoManagerController> QPPhotoManagerController::showPickerWithSelectAssetIDs(
    std::vector<std::string> ids, long maxPickerCout, CompletionHandle handle) {
    auto albums = std::make_shared<QPAlbumController>();
    albums->setTitle("相册");
    albums->view()->setBackgroundColor(UIColor::whiteColor());
    auto grid = std::make_shared<QPPhotoPickerController>();
    grid->setCompeletionHandle(std::move(handle));
    grid->setSelectedAssetIDs(std::move(ids));
    grid->setMaxPickerCount(maxPickerCout);
    auto manager = UINavigationController::createWithRoot<QPPhotoManagerController>(albums);
    manager->setPickerVc(grid);
    manager->pushViewController(grid, false);
    return manager;
}

std::shared_ptr<QPPhotoManagerController> QPPhotoManagerController::showBrowserWithImages(
    const std::vector<std::shared_ptr<UIImage>>& images, const std::vector<std::string>& assetIDs,
    long currentIdx, CompletionHandle handle) {
    std::vector<std::shared_ptr<QPPhotoModel>> photos;
    // A picture without an identifier could not be handed back in step with the others: it stays out.
    for (std::size_t i = 0; i < images.size() && i < assetIDs.size(); ++i) {
        auto model = QPPhotoModel::create();
        model->setImage(images[i]);
        model->setUrl(assetIDs[i]);
        model->setIsSelect(true);
        photos.push_back(model);
    }
    auto browser = std::make_shared<QPPhotoBrowserController>();
    browser->setPhotos(std::move(photos));
    browser->setCurrentIdx(currentIdx);
    browser->setCompeletionHandle(std::move(handle));
    return UINavigationController::createWithRoot<QPPhotoManagerController>(browser);
}
