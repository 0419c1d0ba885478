#pragma once
// One photo of the picker: in the grid a square thumbnail with a check button in its top-right corner;
// in preview mode (the browser's pages) the full picture fitted and centred in a scroll view that
// zooms from 1 to 3, without the check button. `isPerview` must be set before `photoMod`.
//
// The check button asks `selectAction` (with its current selected state) before it toggles; the cell's
// `isSelected` is what the screen last gave it, not the button's toggles.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "ALAssetsLibrary.h"
#include "UIButton.h"
#include "UICollectionViewCell.h"
#include "UIImageView.h"
#include "UIScrollView.h"

class PHAsset;
class QPPhotoModel;

class QPPhotoCell : public UICollectionViewCell, public UIScrollViewDelegate {
public:
    explicit QPPhotoCell(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIImageView>& photoView();
    const std::shared_ptr<UIButton>& selectBtn();
    // Preview mode only: the zooming page around the photo.
    const std::shared_ptr<UIScrollView>& scrollView();

    const std::shared_ptr<PHAsset>& imageAsset() const { return imageAsset_; }
    void setImageAsset(std::shared_ptr<PHAsset> asset);
    const std::shared_ptr<ALAsset>& alAsset() const { return alAsset_; }
    // Shows the full-resolution picture in preview mode, the grid thumbnail otherwise.
    void setAlAsset(std::shared_ptr<ALAsset> asset);
    std::shared_ptr<UIImage> image() const { return image_.lock(); }
    // Shows the image; in preview mode also fits it into the page.
    void setImage(const std::shared_ptr<UIImage>& image);
    // The selection state the screen gave the cell (this hides the collection view's own selection
    // flag, which the picker does not use).
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);
    bool isPerview() const { return isPerview_; }
    void setIsPerview(bool preview) { isPerview_ = preview; }
    const std::shared_ptr<QPPhotoModel>& photoMod() const { return photoMod_; }
    // Shows the model by its first source: asset, alAsset, image.
    void setPhotoMod(std::shared_ptr<QPPhotoModel> model);
    using SelectAction = std::function<bool(bool selected)>;
    const SelectAction& selectAction() const { return selectAction_; }
    void setSelectAction(SelectAction action) { selectAction_ = std::move(action); }

    // The check button: asks `selectAction`; when allowed, pops and toggles.
    void selectBtnAction();

    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) override;
    void scrollViewDidZoom(UIScrollView& scrollView) override;

private:
    void setupUI();
    void layoutPreview(const std::shared_ptr<UIImage>& image);

    std::shared_ptr<UIImageView> photoView_;
    std::shared_ptr<UIButton> selectBtn_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<PHAsset> imageAsset_;
    std::shared_ptr<ALAsset> alAsset_;
    std::weak_ptr<UIImage> image_;
    bool isSelected_ = false;
    bool isPerview_ = false;
    std::shared_ptr<QPPhotoModel> photoMod_;
    SelectAction selectAction_;
};
