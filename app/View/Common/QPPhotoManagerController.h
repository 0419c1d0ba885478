#pragma once
// The app's own photo picker as one modal navigation stack: either the album list with the grid pushed
// on top (the student first sees the grid of the current album), or the browser alone over ready
// pictures. The caller presents what the class methods return; the done button ends the whole picker
// and hands the chosen images and, at the same indexes, their identifiers to the completion. "取消"
// closes it without calling the completion. The stack owns the whole screen: nothing of the screen it
// is presented over shows through it, not even through the browser's see-through bar.
//
// Threading: main thread only; the completion runs on the main thread.
#include <memory>
#include <string>
#include <vector>

#include "QPBasicViewController.h"
#include "UINavigationController.h"

class QPPhotoPickerController;

class QPPhotoManagerController : public UINavigationController {
public:
    using CompletionHandle = QPBasicViewController::CompletionHandle;

    // The album list, with the grid on top (preselecting `ids`, at most `maxPickerCount`, 0 meaning 9).
    static std::shared_ptr<QPPhotoManagerController> showPickerWithSelectAssetIDs(
        std::vector<std::string> ids, long maxPickerCout, CompletionHandle handle);
    // The browser over ready images (all selected) with their identifiers (at least as many as images),
    // at `currentIdx`.
    static std::shared_ptr<QPPhotoManagerController> showBrowserWithImages(
        const std::vector<std::shared_ptr<UIImage>>& images, const std::vector<std::string>& assetIDs,
        long currentIdx, CompletionHandle handle);

    const CompletionHandle& compeletionHandle() const { return compeletionHandle_; }
    void setCompeletionHandle(CompletionHandle handle) { compeletionHandle_ = std::move(handle); }
    const std::vector<std::string>& selectedAssetIDs() const { return selectedAssetIDs_; }
    void setSelectedAssetIDs(std::vector<std::string> ids) { selectedAssetIDs_ = std::move(ids); }
    long maxPickerCount() const { return maxPickerCount_; }
    void setMaxPickerCount(long count) { maxPickerCount_ = count; }
    // The grid; the album list pushes this same screen when an album is chosen.
    const std::shared_ptr<QPPhotoPickerController>& pickerVc() const { return pickerVc_; }
    void setPickerVc(std::shared_ptr<QPPhotoPickerController> controller) {
        pickerVc_ = std::move(controller);
    }

    // A grid from this controller's completion, identifiers and limit, pushed without animation.
    void setupPhotoPicker();

    void viewDidLoad() override;
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::LightContent; }

private:
    CompletionHandle compeletionHandle_;
    std::vector<std::string> selectedAssetIDs_;
    long maxPickerCount_ = 0;
    std::shared_ptr<QPPhotoPickerController> pickerVc_;
};
