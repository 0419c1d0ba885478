#pragma once
// PhotoAlbumMultiPicker: the photo-album multi-picker stand-in. A modal screen over the library's
// camera roll ("Camera Roll" of ALAssetsLibrary) showing its photos as tappable thumbnails, limited to a
// number of photos, with "取消" and "完成"; its delegate hears the finish (with the selected photos) or the
// cancel, and the caller presents and dismisses it. The selection is shared by every picker of the
// process (as the platform component keeps it) and cleared with `resetSharedSelection`. The image
// manager hands out a screen-sized bitmap of a photo (upright, fitted into the screen's pixels) on a
// background queue.
//
// Threading: main thread for the screen and the selection; `requestScreenSizedImage` calls back on a
// background queue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ALAssetsLibrary.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIScrollView.h"
#include "UIViewController.h"

class PhotoAlbumMultiPicker;

class PhotoAlbumMultiPickerDelegate {
public:
    virtual ~PhotoAlbumMultiPickerDelegate() = default;
    virtual void photoPickerDidFinishPicking(PhotoAlbumMultiPicker& picker) = 0;
    virtual void photoPickerDidCancel(PhotoAlbumMultiPicker& picker) = 0;
};

class PhotoAlbumMultiPicker : public UIViewController {
public:
    PhotoAlbumMultiPicker(long maxCount, std::weak_ptr<PhotoAlbumMultiPickerDelegate> delegate);

    static void resetSharedSelection();
    // The screen-sized bitmap of a photo; the completion runs on a background queue (nullptr when the
    // photo cannot be read).
    static void requestScreenSizedImage(const std::shared_ptr<ALAsset>& asset,
                                        std::function<void(std::shared_ptr<UIImage>)> completion);

    long maxCount() const { return maxCount_; }
    // The camera roll's photos, loaded when the view loads.
    const std::vector<std::shared_ptr<ALAsset>>& assets() const { return assets_; }
    // The selected photos, in the order they were chosen.
    std::vector<std::shared_ptr<ALAsset>> selectedAssets() const;
    // Toggles the photo at `index`; false when it is out of range or the limit is reached.
    bool toggleAssetAtIndex(std::size_t index);
    void finish();
    void cancel();

    void viewDidLoad() override;

private:
    void reloadThumbnails();

    long maxCount_;
    std::weak_ptr<PhotoAlbumMultiPickerDelegate> delegate_;
    std::shared_ptr<ALAssetsLibrary> library_;
    std::vector<std::shared_ptr<ALAsset>> assets_;
    std::shared_ptr<UIScrollView> grid_;
    std::vector<std::shared_ptr<UIButton>> thumbnails_;
};
