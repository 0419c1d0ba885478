/*
 * Shows one photo either as a grid thumbnail or as a zoomable page. Whichever source a model has,
 * its picture ends up in `setImage`, which fills the image view and, in preview mode, calls
 * `layoutPreview` to move that same view into the scroll view and fit it. The subviews are made on
 * first use, so the scroll view costs nothing in the grid. From then on the scroll view's delegate
 * calls keep the zoomed photo centred.
 */
#include "QPPhotoCell.h"

#include <algorithm>

#include "QPAlbumManager.h"
#include "QPAssetsLibraryManager.h"
#include "QPPhotoModel.h"
#include "UIResponder+WeakSelf.h"

namespace {
// The check button's pop: from a tenth of its size back to full size on a spring.
void pop(const std::shared_ptr<UIView>& view) {
    view->setTransform(CGAffineTransformMakeScale(0.1, 0.1));
    // Held weakly so that a pending animation does not keep a removed button alive.
    std::weak_ptr<UIView> weak = view;
    UIView::animateWithDuration(0.25, 0, 0.5, 0, UIViewAnimationOptionNone, [weak] {
        if (auto v = weak.lock()) v->setTransform(CGAffineTransformIdentity);
    });
}
}  // namespace

QPPhotoCell::QPPhotoCell(const CGRect& frame) : UICollectionViewCell(frame) {
    setupUI();
    // Aspect fill lets the picture reach past the cell's edges; without clipping it would cover
    // its neighbours.
    setClipsToBounds(true);
}

void QPPhotoCell::setupUI() {
    // Added before the check button, which therefore lies on top of the photo.
    addSubview(photoView());
    const CGFloat width = bounds().size.width;
    // 35% of the cell's width but at least 30, to stay easy to tap: a width of 100 gives 35, a
    // width of 80 would give 28 and gets 30.
    const CGFloat d = std::max<CGFloat>(static_cast<float>(0.35f * static_cast<float>(width)), 30);
    selectBtn()->setFrame({{width - d, 0}, {d, d}});
    addSubview(selectBtn());
}

const std::shared_ptr<UIImageView>& QPPhotoCell::photoView() {
    if (!photoView_) {
        photoView_ = std::make_shared<UIImageView>(bounds());
        photoView_->setContentMode(UIViewContentMode::ScaleAspectFill);
    }
    return photoView_;
}

const std::shared_ptr<UIButton>& QPPhotoCell::selectBtn() {
    if (!selectBtn_) {
        selectBtn_ = std::make_shared<UIButton>();
        selectBtn_->setImage(UIImage::imageNamed("QPPickerIcon.bundle/icon_select_d.png"),
                             UIControlStateNormal);
        selectBtn_->setImage(UIImage::imageNamed("list_select_selected"), UIControlStateSelected);
        selectBtn_->setAccessibilityIdentifier("icon_select_d");
        // The button is this cell's own subview, so it never acts after the cell is gone.
        selectBtn_->addTarget([this](UIControl&) { selectBtnAction(); }, UIControlEventTouchUpInside);
        selectBtn_->setContentEdgeInsets(UIEdgeInsetsMake(3, 2, 2, 3));
    }
    return selectBtn_;
}

const std::shared_ptr<UIScrollView>& QPPhotoCell::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<UIScrollView>();
        scrollView_->setDelegate(sharedSelfOf(this));
        scrollView_->setMinimumZoomScale(1);
        scrollView_->setMaximumZoomScale(3);
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setShowsVerticalScrollIndicator(false);
    }
    return scrollView_;
}

void QPPhotoCell::selectBtnAction() {
    if (!selectAction_) return;
    // The action runs before the button changes; a false answer leaves the button exactly as it
    // was.
    if (!selectAction_(selectBtn()->isSelected())) return;
    pop(selectBtn());
    selectBtn()->setSelected(!selectBtn()->isSelected());
}

void QPPhotoCell::setImage(const std::shared_ptr<UIImage>& image) {
    // Only a weak reference: `image()` gives null once nothing else holds the picture.
    image_ = image;
    photoView()->setImage(image);
    if (isPerview_) layoutPreview(image);
}

void QPPhotoCell::layoutPreview(const std::shared_ptr<UIImage>& image) {
    selectBtn()->setHidden(true);
    photoView()->setContentMode(UIViewContentMode::ScaleAspectFit);
    photoView()->removeFromSuperview();
    scrollView()->setFrame(bounds());
    addSubview(scrollView());
    scrollView()->addSubview(photoView());
    // Undoes the zoom left from the previous picture first, since the frames computed below are
    // meant for scale 1.
    scrollView()->setZoomScale(1);

    const CGFloat W = bounds().size.width, H = bounds().size.height;
    const CGFloat w = image ? image->size().width : 0, h = image ? image->size().height : 0;
    // A null or empty picture would make the ratios below divide by zero; the view just fills the
    // page.
    if (w <= 0 || h <= 0 || W <= 0) {
        photoView()->setFrame(bounds());
        return;
    }
    // Compares shapes to find the limiting side. On a 300 x 600 page, a 300 x 900 picture (3 > 2)
    // takes the full height, is 200 wide and starts at x = 50; a 600 x 300 one (0.5) takes the
    // full width, is 150 high and starts at y = 225.
    if (h / w > H / W) {
        const CGFloat fitted = w * H / h;
        photoView()->setFrame({{(W - fitted) / 2, 0}, {fitted, H}});
    } else {
        const CGFloat fitted = h * W / w;
        photoView()->setFrame({{0, (H - fitted) / 2}, {W, fitted}});
    }
}

void QPPhotoCell::setIsSelected(bool selected) {
    isSelected_ = selected;
    selectBtn()->setSelected(selected);
}

void QPPhotoCell::setPhotoMod(std::shared_ptr<QPPhotoModel> model) {
    photoMod_ = std::move(model);
    if (!photoMod_) return;
    if (photoMod_->asset())
        setImageAsset(photoMod_->asset());
    else if (photoMod_->alAsset())
        setAlAsset(photoMod_->alAsset());
    else
        setImage(photoMod_->image());
}

void QPPhotoCell::setImageAsset(std::shared_ptr<PHAsset> asset) {
    imageAsset_ = std::move(asset);
    auto weakSelf = weakSelfOf(this);
    QPAlbumManager::shareManager().imageFromAsset(imageAsset_, bounds().size,
                                                  [weakSelf](std::shared_ptr<UIImage> image) {
                                                      // A picture that arrives after the cell is gone is
                                                      // dropped.
                                                      if (auto self = weakSelf.lock()) self->setImage(image);
                                                  });
}

void QPPhotoCell::setAlAsset(std::shared_ptr<ALAsset> asset) {
    alAsset_ = std::move(asset);
    auto& library = QPAssetsLibraryManager::shareManager();
    setImage(isPerview_ ? library.fetchullResolutionImageWithAsset(alAsset_)
                        : library.fetchThumbnailWithAsset(alAsset_));
}

std::shared_ptr<UIView> QPPhotoCell::viewForZoomingInScrollView(UIScrollView&) {
    return photoView();
}

void QPPhotoCell::scrollViewDidZoom(UIScrollView& scrollView) {
    CGRect frame = photoView()->frame();
    // Half the spare room while the photo is narrower than the page, otherwise 0 so that its left
    // edge can still be scrolled to: on a 300 page, a width of 240 gives 30 and a width of 400
    // gives 0.
    frame.origin.x = std::max<CGFloat>(0, (scrollView.frame().size.width - frame.size.width) / 2);
    frame.origin.y = std::max<CGFloat>(0, (scrollView.frame().size.height - frame.size.height) / 2);
    photoView()->setFrame(frame);
}
