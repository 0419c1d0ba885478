#pragma once
// What the screens of the app's own photo picker share: the "取消" button that closes the whole picker,
// the white bottom bar with the done button "完成", the count limit with its alert, and the done step
// that turns the selected photos into images and hands them, with their identifiers at the same
// indexes, to the completion.
//
// Threading: main thread only; the completion runs on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UIImage.h"
#include "UIViewController.h"

class QPPhotoModel;
class QPNumberView;
class QPAssetsLibraryManager;

class QPBasicViewController : public UIViewController {
public:
    using CompletionHandle =
        std::function<void(std::vector<std::shared_ptr<UIImage>> images, std::vector<std::string> ids)>;

    const CompletionHandle& compeletionHandle() const { return compeletionHandle_; }
    void setCompeletionHandle(CompletionHandle handle) { compeletionHandle_ = std::move(handle); }
    // The most photos that may be selected; 0 means 9.
    long maxPickerCount() const { return maxPickerCount_; }
    void setMaxPickerCount(long count) { maxPickerCount_ = count; }
    const std::vector<std::shared_ptr<QPPhotoModel>>& photos() const { return photos_; }
    void setPhotos(std::vector<std::shared_ptr<QPPhotoModel>> photos) { photos_ = std::move(photos); }
    // Always the shared library manager.
    QPAssetsLibraryManager& albumManager();

    const std::shared_ptr<UIView>& bottomBar();
    const std::shared_ptr<UIButton>& compeletButton();
    const std::shared_ptr<QPNumberView>& numberView();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Closes the picker without calling the completion.
    void dismissVc();
    // Escape: as "取消".
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return true; }
    // The done button: closes the picker, then the completion with the selected photos in order.
    void compeletAction();
    // True (after showing "最多只能选择%ld张图片") when no further photo may be selected.
    bool isOverMaxPickerCount();
    // The number of selected photos.
    long selectedCount() const;

private:
    CompletionHandle compeletionHandle_;
    long maxPickerCount_ = 0;
    std::vector<std::shared_ptr<QPPhotoModel>> photos_;
    std::shared_ptr<UIView> bottomBar_;
    std::shared_ptr<UIButton> compeletButton_;
    std::shared_ptr<QPNumberView> numberView_;
};
