/*
 * Shows the chosen pictures as a grid of four square cells a row, with an add button in the next
 * free cell while there is room, and sets the view's own height to fit. Two parallel lists,
 * pictures and their library URLs, hold the state. The camera, the album, the browser and the
 * delete badges change both lists together and end in `changed`, which rebuilds the cells and then
 * calls the owner's callback. The closures hold the view weakly, so a button or picker does not
 * keep it alive.
 */
#include "ZBPictureSelectView.h"

#include <cmath>
#include <cstdio>

#include "ALAssetsLibrary.h"
#include "CameraStandIn.h"
#include "QPPhotoManagerController.h"
#include "UIAlertView.h"
#include "UIImage+Ext.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIViewController.h"
#include "ZBPopUpMenuView.h"

namespace {

constexpr CGFloat kMargin = 14;
constexpr CGFloat kGap = 8;

std::string limitMessage(int limit) {
    char text[64];
    std::snprintf(text, sizeof text, "最多支持%d张图片", limit);
    return text;
}

}  // namespace

// Only stores the lists: nothing is redrawn or reported here, and joining a superview empties
// them, so they are to be set after the view has been added.
void ZBPictureSelectView::setPhotos(std::vector<std::shared_ptr<UIImage>> photos,
                                    std::vector<std::string> urls) {
    // The lists describe the same pictures index by index; unmatched tails are dropped together.
    const std::size_t n = std::min(photos.size(), urls.size());
    photos.resize(n);
    urls.resize(n);
    photos_ = std::move(photos);
    photoUrls_ = std::move(urls);
}

void ZBPictureSelectView::setMaxWidth(CGFloat width) {
    maxWidth_ = width;
    layoutPhotos();
}

// Runs on leaving a superview as well as on joining one, so each move starts the row afresh with
// no pictures and the default limit of nine.
void ZBPictureSelectView::didMoveToSuperview() {
    photos_.clear();
    photoUrls_.clear();
    maxPictures_ = 9;
    layoutPhotos();
}

CGFloat ZBPictureSelectView::thumbnailSide() const {
    const CGFloat W = maxWidth_ == 0 ? UIScreen::mainScreen().bounds().size.width : maxWidth_;
    // Four squares share what two margins and three gaps leave: a width of 320 gives (320 - 28 -
    // 24) / 4 = 67 points.
    return (W - 2 * kMargin - 3 * kGap) / 4;
}

CGRect ZBPictureSelectView::cellFrame(long index) const {
    const CGFloat S = thumbnailSide();
    const long column = index % 4;
    const long line = index / 4;
    return {{kMargin + column * (S + kGap), kMargin + line * (S + kGap)}, {S, S}};
}

// Rebuilds the row from the lists instead of moving cells. The closures below capture plain
// indexes, so a change to the lists needs a rebuild to keep them right.
void ZBPictureSelectView::layoutPhotos() {
    const auto old = subviews();
    for (const auto& view : old) view->removeFromSuperview();

    const CGFloat scale = UIScreen::mainScreen().scale();
    const CGFloat S = thumbnailSide();
    std::weak_ptr<ZBPictureSelectView> weakSelf = std::static_pointer_cast<ZBPictureSelectView>(shared());
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        const long index = static_cast<long>(i);
        auto thumbnail = std::make_shared<UIButton>(cellFrame(index), UIButtonType::Custom);
        thumbnail->setTag(index);
        thumbnail->layer()->setShadowColor(UIColor::grayColor());
        thumbnail->layer()->setShadowOffset({0.5, 1});
        thumbnail->layer()->setShadowRadius(1);
        thumbnail->layer()->setShadowOpacity(0.4f);

        auto badge = std::make_shared<UIButton>(CGRect{{S - 25, 0}, {25, 25}}, UIButtonType::Custom);
        badge->setTag(index);
        badge->setImage(UIImage::imageNamed("common_photo_delete"), UIControlStateNormal);
        badge->setAccessibilityIdentifier("common_photo_delete");
        badge->addTarget(
            [weakSelf, index](UIControl&) {
                if (auto self = weakSelf.lock()) self->deletePicture(index);
            },
            UIControlEventTouchUpInside);
        // As a subview of the thumbnail the badge lies on top in its corner and takes the touches
        // there, so a tap on it deletes and does not open the browser.
        thumbnail->addSubview(badge);
        // The filled picture has S × scale pixels; at the screen's scale it is the S-point square of its
        // cell (at scale 1 it would be drawn `scale` times too large, over the margin and the next cell).
        if (photos_[i]) {
            if (auto filled = imageFillSize(photos_[i], {S * scale, S * scale}))
                thumbnail->setImage(UIImage::imageWithCGImage(filled->CGImage(), scale),
                                    UIControlStateNormal);
        }
        thumbnail->addTarget(
            [weakSelf, index](UIControl&) {
                if (auto self = weakSelf.lock()) self->tapImage(index);
            },
            UIControlEventTouchUpInside);
        addSubview(thumbnail);
    }

    const long n = static_cast<long>(photos_.size());
    CGFloat height;
    if (n < maxPictures_) {
        auto add = std::make_shared<UIButton>(cellFrame(n), UIButtonType::Custom);
        add->setImage(UIImage::imageNamed("add_normal"), UIControlStateNormal);
        add->setImage(UIImage::imageNamed("add_pressed"), UIControlStateHighlighted);
        add->setImage(UIImage::imageNamed("add_pressed"), UIControlStateSelected);
        add->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Fill);
        add->setContentVerticalAlignment(UIControlContentVerticalAlignment::Fill);
        add->setAccessibilityIdentifier("add_normal");
        add->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->addPhotoAction();
            },
            UIControlEventTouchUpInside);
        addSubview(add);
        // The add button counts as one more cell, and 4.0 keeps the division from dropping the
        // remainder: 3 pictures give one row, 4 give two, or 2 × (67 + 14) = 162 points with
        // 67-point squares.
        height = (S + kMargin) * std::ceil((n + 1) / 4.0);
    } else {
        height = (S + kMargin) * std::ceil(n / 4.0) + kMargin;
    }
    CGRect f = frame();
    f.size.height = height;
    setFrame(f);
}

void ZBPictureSelectView::changed() {
    // Laid out first, so that the callback already finds the new height in the frame.
    layoutPhotos();
    if (completeSelectPicture_) completeSelectPicture_();
}

void ZBPictureSelectView::deletePicture(long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= photos_.size()) return;
    // Both lists lose the same index, or the later pictures would be paired with the wrong URLs.
    photoUrls_.erase(photoUrls_.begin() + index);
    photos_.erase(photos_.begin() + index);
    changed();
}

void ZBPictureSelectView::addPhotoAction() {
    if (auto target = targetVc()) target->view()->endEditing(true);
    // Zero stands for the default of nine. The limit is copied here, so a new `maxPhotosNumber_`
    // counts from the next tap on the add button.
    maxPictures_ = maxPhotosNumber_ == 0 ? 9 : maxPhotosNumber_;

    std::weak_ptr<ZBPictureSelectView> weakSelf = std::static_pointer_cast<ZBPictureSelectView>(shared());
    auto menu = ZBPopUpMenuView::create();
    menu->firstButton()->setTitle("拍照", UIControlStateNormal);
    menu->secondButton()->setTitle("相册", UIControlStateNormal);
    menu->setFirstActionBlock([weakSelf](const std::shared_ptr<UIView>&) {
        if (auto self = weakSelf.lock()) self->cameraButtonTapped();
    });
    menu->setSecondActionBlock([weakSelf](const std::shared_ptr<UIView>&) {
        if (auto self = weakSelf.lock()) self->albumButtonTapped();
    });
    menu->setHideActionBlock([](const std::shared_ptr<UIView>&) {});
    menu->show();
}

void ZBPictureSelectView::notifyUserAboutDenial(const std::string& title, const std::string& message) {
    UIAlertView::create(title, message, {}, "确定")->show();
}

void ZBPictureSelectView::cameraButtonTapped() {
    if (!UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera)) {
        notifyUserAboutDenial("提示", "设备不支持拍照");
        return;
    }
    if (CameraStandIn::sharedInstance().authorizationStatus() == AVAuthorizationStatusDenied) {
        notifyUserAboutDenial("提示", "请在iPhone的\"设置－隐私－相机\"选项中，允许Quillon访问你的相机");
        return;
    }
    if (static_cast<long>(photos_.size()) > maxPictures_) {
        notifyUserAboutDenial("提示", limitMessage(maxPictures_));
        return;
    }
    auto target = targetVc();
    if (!target) return;
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setDelegate(std::static_pointer_cast<ZBPictureSelectView>(shared()));
    target->presentViewController(picker, true);
}

// Restores the bar styles in the completion, once the camera screen is gone; the host is held
// weakly, as it may be freed during the animation.
void ZBPictureSelectView::dismissCamera() {
    auto target = targetVc();
    if (!target) return;
    std::weak_ptr<UIViewController> weakTarget = target;
    target->dismissViewControllerAnimated(true, [weakTarget] {
        auto host = weakTarget.lock();
        if (!host) return;
        if (auto nav = host->navigationController()) nav->navigationBar()->setBarStyle(UIBarStyle::Black);
        UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
    });
}

void ZBPictureSelectView::imagePickerControllerDidCancel(UIImagePickerController&) {
    dismissCamera();
}

void ZBPictureSelectView::imagePickerControllerDidFinishPickingMediaWithInfo(
    UIImagePickerController&, const UIImagePickerMediaInfo& info) {
    const auto image = info.originalImage;
    // Checked again on return, now refusing at the limit itself: with nine of nine pictures the
    // new one is neither saved nor added.
    if (static_cast<long>(photos_.size()) >= maxPictures_) {
        UIAlertView::create("提示", limitMessage(maxPictures_), {}, "确定")->show();
    } else if (image) {
        std::weak_ptr<ZBPictureSelectView> weakSelf = std::static_pointer_cast<ZBPictureSelectView>(shared());
        auto library = std::make_shared<ALAssetsLibrary>();
        // The picture joins the lists only once the save has given it a URL, since each entry
        // needs both. The closure holds the library object, which this method would otherwise let
        // go of on return, and the orientation is passed apart because a CGImage does not carry
        // it.
        library->writeImageToSavedPhotosAlbum(
            image->CGImage(), image->imageOrientation(),
            [weakSelf, image, library](const std::string& assetURL, const std::optional<NSError>& error) {
                auto self = weakSelf.lock();
                // A failed save drops the photo silently, as the row always has.
                if (!self || error || assetURL.empty()) return;
                self->photos_.push_back(scaleAndRotateImage(image));
                self->photoUrls_.push_back(assetURL);
                self->changed();
            });
    }
    dismissCamera();
}

// Returns false when access is denied or there are too many pictures. True means that these checks
// passed; the picker goes up only with a target inside a navigation controller.
bool ZBPictureSelectView::albumButtonTapped() {
    if (ALAssetsLibrary::authorizationStatus() == ALAuthorizationStatusDenied) {
        notifyUserAboutDenial("提示", "请在iPhone的\"设置－隐私－照片\"选项中，允许Quillon访问你的手机相册");
        return false;
    }
    if (static_cast<long>(photos_.size()) > maxPictures_) {
        notifyUserAboutDenial("提示", limitMessage(maxPictures_));
        return false;
    }
    std::weak_ptr<ZBPictureSelectView> weakSelf = std::static_pointer_cast<ZBPictureSelectView>(shared());
    // The current URLs go in as the starting selection, and what comes back replaces both lists
    // rather than adding to them.
    auto picker = QPPhotoManagerController::showPickerWithSelectAssetIDs(
        photoUrls_, maxPhotosNumber_,
        [weakSelf](std::vector<std::shared_ptr<UIImage>> images, std::vector<std::string> ids) {
            if (auto self = weakSelf.lock()) self->selectionDidFinish(std::move(images), std::move(ids));
        });
    if (auto target = targetVc())
        if (auto nav = target->navigationController()) nav->presentViewController(picker, true);
    return true;
}

// An index outside the list, or no target, is ignored. The browser gets both lists and the place
// to start, and its result comes back the same way as the album's.
void ZBPictureSelectView::tapImage(long index) {
    auto target = targetVc();
    if (!target || index < 0 || static_cast<std::size_t>(index) >= photos_.size()) return;
    std::weak_ptr<ZBPictureSelectView> weakSelf = std::static_pointer_cast<ZBPictureSelectView>(shared());
    auto browser = QPPhotoManagerController::showBrowserWithImages(
        photos_, photoUrls_, index,
        [weakSelf](std::vector<std::shared_ptr<UIImage>> images, std::vector<std::string> ids) {
            if (auto self = weakSelf.lock()) self->selectionDidFinish(std::move(images), std::move(ids));
        });
    target->presentViewController(browser, true);
}

void ZBPictureSelectView::selectionDidFinish(std::vector<std::shared_ptr<UIImage>> images,
                                             std::vector<std::string> ids) {
    // A picture the library could not read comes back empty: it leaves together with its URL.
    std::vector<std::shared_ptr<UIImage>> keptImages;
    std::vector<std::string> keptIds;
    // Stops at the shorter list and keeps pairs together: pictures A, empty, C with ids 1, 2, 3
    // leave A, C with 1, 3. An empty result clears the row.
    for (std::size_t i = 0; i < images.size() && i < ids.size(); ++i) {
        if (!images[i]) continue;
        keptImages.push_back(images[i]);
        keptIds.push_back(ids[i]);
    }
    photos_ = std::move(keptImages);
    photoUrls_ = std::move(keptIds);
    changed();
}
