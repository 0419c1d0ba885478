#pragma once
// The picker's grid: the photos of one album, four to a line, each with a check button; a bottom bar
// with the preview button "预览" and the done button "完成(n)". A tap on a photo opens the browser on
// every photo of the album at that photo; the preview button opens it on the selected photos. The grid,
// the browser and the count are one selection, kept in the shared models: coming back from the browser,
// the cells show what was changed there. The caller's identifiers are selected again each time an album
// loads; other selections live in the models and go with them when another album is chosen.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "QPBasicViewController.h"
#include "UICollectionView.h"

class QPPhotoPickerController : public QPBasicViewController,
                                public UICollectionViewDataSource,
                                public UICollectionViewDelegate {
public:
    const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<UIButton>& perViewButton();
    // Identifiers to preselect: asset URLs or local identifiers.
    const std::vector<std::string>& selectedAssetIDs() const { return selectedAssetIDs_; }
    void setSelectedAssetIDs(std::vector<std::string> ids) { selectedAssetIDs_ = std::move(ids); }
    const std::string& albumName() const { return albumName_; }
    // Also the screen's title.
    void setAlbumName(std::string name);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The count on the done button, and both buttons enabled while a photo is selected.
    void updataToolBar();
    // Loads the current album (the camera roll until one is chosen).
    void loadSourceData();
    // The preview button: the browser on the selected photos.
    void perviewAction();

    long numberOfItemsInSection(UICollectionView&, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) override;

private:
    void setupUI();
    void photosDidLoad(std::vector<std::shared_ptr<QPPhotoModel>> photos);
    // Each visible cell's check as its model's selection now is.
    void showSelectionOfVisibleCells();
    void pushBrowser(std::vector<std::shared_ptr<QPPhotoModel>> photos, long index);

    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<UIButton> perViewButton_;
    std::vector<std::string> selectedAssetIDs_;
    std::string albumName_;
};
