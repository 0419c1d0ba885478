/*
 * Shows the saved photos as a grid of four columns and lets taps add them to, or take them from,
 * one selection shared by all pickers. viewDidLoad builds the bar and grid and starts the
 * enumeration, which fills assets_ and calls reloadThumbnails; a tap goes to toggleAssetAtIndex,
 * which changes the selection and draws the grid again. finish and cancel only tell the delegate:
 * the selection stays until resetSharedSelection, so a later picker opens with the same photos
 * marked.
 */
#include "PhotoAlbumMultiPicker.h"

#include <algorithm>
#include <cmath>

#include "Dispatch.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIScreen.h"

namespace {
// The selection every picker shares: the chosen photos' URLs, in order.
std::vector<std::string>& sharedSelection() {
    // Created on first use and kept for the life of the process. It holds URLs because each picker
    // loads its own asset objects, and the URL is what they have in common.
    static std::vector<std::string> selection;
    return selection;
}
// The buttons start at 20 and are 44 high, so the grid begins right below them.
constexpr CGFloat barHeight = 64;

std::weak_ptr<PhotoAlbumMultiPicker> weakPickerOf(PhotoAlbumMultiPicker& picker) {
    return std::static_pointer_cast<PhotoAlbumMultiPicker>(picker.sharedController());
}
// The distance from one thumbnail to the next; the thumbnail itself is 2 smaller, which leaves the
// gap.
constexpr CGFloat cell = 93;
}  // namespace

// A maxCount of 0 or less means no limit, as toggleAssetAtIndex checks it only when positive.
PhotoAlbumMultiPicker::PhotoAlbumMultiPicker(long maxCount,
                                             std::weak_ptr<PhotoAlbumMultiPickerDelegate> delegate)
    : maxCount_(maxCount), delegate_(std::move(delegate)) {}

void PhotoAlbumMultiPicker::resetSharedSelection() {
    sharedSelection().clear();
}

// Decodes and scales on the global queue and calls the completion there too, so a caller that
// touches views must first go to the main queue. The completion gets null when the asset, its
// representation or its pixels are missing.
void PhotoAlbumMultiPicker::requestScreenSizedImage(
    const std::shared_ptr<ALAsset>& asset, std::function<void(std::shared_ptr<UIImage>)> completion) {
    DispatchQueue::global()->async([asset, completion = std::move(completion)] {
        std::shared_ptr<UIImage> result;
        if (auto representation = asset ? asset->defaultRepresentation() : nullptr) {
            if (auto pixels = representation->fullResolutionImage()) {
                // With the orientation applied, size() is that of the upright photo: 4032 x 3024
                // pixels stored on their side count as 3024 x 4032. Scale 1 makes one point one
                // pixel.
                auto upright = UIImage::imageWithCGImage(pixels, 1, representation->orientation());
                const CGSize size = upright->size();
                const CGSize screen = UIScreen::mainScreen().bounds().size;
                const CGFloat scale = 2;  // the screen's pixels per point
                // Takes the tighter side and never enlarges. On a 375 x 667 screen the box is 750
                // x 1334 pixels, so a 3000 x 4000 photo gets min(1, 0.25, 0.33) and becomes 750 x
                // 1000. The inner max avoids dividing by zero.
                const CGFloat fit = std::min({1.0, screen.width * scale / std::max<CGFloat>(size.width, 1),
                                              screen.height * scale / std::max<CGFloat>(size.height, 1)});
                const CGSize target = CGSizeMake(std::floor(size.width * fit), std::floor(size.height * fit));
                // The target is already in pixels, so the context has scale 1; a larger scale
                // would multiply it again.
                UIGraphicsBeginImageContextWithOptions(target, true, 1);
                upright->drawInRect(CGRectMake(0, 0, target.width, target.height));
                result = UIGraphicsGetImageAndEndImageContext();
            }
        }
        if (completion) completion(result);
    });
}

// Returns the photos in the order they were picked, not in grid order. A URL that this picker has
// not loaded is skipped, so the result can be shorter than the shared selection.
std::vector<std::shared_ptr<ALAsset>> PhotoAlbumMultiPicker::selectedAssets() const {
    std::vector<std::shared_ptr<ALAsset>> selected;
    for (const auto& url : sharedSelection()) {
        auto found =
            std::find_if(assets_.begin(), assets_.end(), [&](const auto& a) { return a->url() == url; });
        if (found != assets_.end()) selected.push_back(*found);
    }
    return selected;
}

// True when the selection changed; false for an index out of range or a full selection.
bool PhotoAlbumMultiPicker::toggleAssetAtIndex(std::size_t index) {
    if (index >= assets_.size()) return false;
    auto& selection = sharedSelection();
    const std::string url = assets_[index]->url();
    auto found = std::find(selection.begin(), selection.end(), url);
    if (found != selection.end()) {
        selection.erase(found);
    } else {
        // Checked only when adding, so a full selection can still be reduced: with a limit of 9
        // and 9 chosen, a new photo is refused, but tapping a chosen one leaves 8. Photos picked
        // in an earlier picker count too.
        if (maxCount_ > 0 && static_cast<long>(selection.size()) >= maxCount_) return false;
        selection.push_back(url);
    }
    reloadThumbnails();
    return true;
}

// Passes the picker itself, so the delegate can read selectedAssets from it. Like cancel, it does
// nothing once the delegate is gone.
void PhotoAlbumMultiPicker::finish() {
    if (auto delegate = delegate_.lock()) delegate->photoPickerDidFinishPicking(*this);
}

void PhotoAlbumMultiPicker::cancel() {
    if (auto delegate = delegate_.lock()) delegate->photoPickerDidCancel(*this);
}

void PhotoAlbumMultiPicker::viewDidLoad() {
    UIViewController::viewDidLoad();
    const CGRect bounds = UIScreen::mainScreen().bounds();
    view()->setBackgroundColor(UIColor::whiteColor());
    auto cancelButton = UIButton::create(CGRectMake(0, 20, 80, 44));
    cancelButton->setTitle("取消", UIControlStateNormal);
    cancelButton->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    // The buttons hold the picker weakly: its view may outlive it (a dismissal still fading it out), and
    // a tap then reaches nothing.
    auto weakPicker = weakPickerOf(*this);
    cancelButton->addTarget(
        [weakPicker](UIControl&) {
            if (auto self = weakPicker.lock()) self->cancel();
        },
        UIControlEventTouchUpInside, this);
    auto doneButton = UIButton::create(CGRectMake(bounds.size.width - 80, 20, 80, 44));
    doneButton->setTitle("完成", UIControlStateNormal);
    doneButton->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    doneButton->addTarget(
        [weakPicker](UIControl&) {
            if (auto self = weakPicker.lock()) self->finish();
        },
        UIControlEventTouchUpInside, this);
    // Must exist before the enumeration starts, since reloadThumbnails returns early without a
    // grid.
    grid_ = UIScrollView::create(CGRectMake(0, barHeight, bounds.size.width, bounds.size.height - barHeight));
    view()->addSubview(grid_);
    view()->addSubview(cancelButton);
    view()->addSubview(doneButton);

    // Kept in a member because assets are valid only as long as the library they came from.
    library_ = std::make_shared<ALAssetsLibrary>();
    // The enumeration may report after the picker has gone; a weak reference lets the block notice
    // this and stop.
    std::weak_ptr<UIViewController> weakSelf = sharedController();
    library_->enumerateGroupsWithTypes(
        ALAssetsGroupSavedPhotos,
        [weakSelf](std::shared_ptr<ALAssetsGroup> group, bool*) {
            auto self = std::dynamic_pointer_cast<PhotoAlbumMultiPicker>(weakSelf.lock());
            // The library marks the end of the groups with a null group, and the end of a group's
            // photos with a null asset.
            if (!self || !group) return;
            group->enumerateAssetsUsingBlock([&](std::shared_ptr<ALAsset> asset, long, bool*) {
                if (asset && asset->type() == ALAssetTypePhoto) self->assets_.push_back(asset);
            });
            self->reloadThumbnails();
        },
        [](const NSError&) {});
}

// Builds all the buttons anew from assets_ and the selection, so the borders follow the selection
// without separate bookkeeping. Before the view is loaded there is no grid, and toggling then
// changes only the selection.
void PhotoAlbumMultiPicker::reloadThumbnails() {
    if (!grid_) return;
    for (auto& button : thumbnails_) button->removeFromSuperview();
    thumbnails_.clear();
    const auto& selection = sharedSelection();
    for (std::size_t i = 0; i < assets_.size(); ++i) {
        // Photo 5 is in column 1 of row 1, at (94, 94), with a side of 91.
        auto button =
            UIButton::create(CGRectMake(1 + (i % 4) * cell, 1 + (i / 4) * cell, cell - 2, cell - 2));
        button->setBackgroundImage(UIImage::imageWithCGImage(assets_[i]->thumbnail()), UIControlStateNormal);
        const bool selected =
            std::find(selection.begin(), selection.end(), assets_[i]->url()) != selection.end();
        button->setAccessibilityIdentifier("photo" + std::to_string(i));
        if (selected) {
            button->layer()->setBorderWidth(3);
            button->layer()->setBorderColor(UIColor::colorWithRGB(238, 107, 82));
        }
        // The index stays right for the button because assets_ only grows at its end.
        button->addTarget(
            [weakPicker = weakPickerOf(*this), i](UIControl&) {
                if (auto self = weakPicker.lock()) self->toggleAssetAtIndex(i);
            },
            UIControlEventTouchUpInside, this);
        grid_->addSubview(button);
        thumbnails_.push_back(button);
    }
    // Adding 3 before dividing rounds up to whole rows: 9 photos need 3 rows, or 279 points, and
    // none need 0.
    grid_->setContentSize(CGSizeMake(grid_->bounds().size.width, ((assets_.size() + 3) / 4) * cell));
}
