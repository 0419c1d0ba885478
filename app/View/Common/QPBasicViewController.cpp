/*
 * Builds the picker's shared controls on first use and runs the done step over the photo models.
 * The selection lives in the models' own flags, so the count, the limit check and the done step
 * each read it afresh from photos_. The done button leads to compeletAction(), which closes the
 * picker, gathers the selected photos and passes images and identifiers to the completion. The
 * cancel button and the escape gesture only close it.
 */
#include "QPBasicViewController.h"

#include <cstdio>

#include "QPAssetsLibraryManager.h"
#include "QPNumberView.h"
#include "QPPhotoModel.h"
#include "UIAlertController.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBPalette.h"

namespace {
CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}
constexpr CGFloat kBarHeight = 56;
constexpr CGFloat kToolbarHeight = 44;
}  // namespace

QPAssetsLibraryManager& QPBasicViewController::albumManager() {
    return QPAssetsLibraryManager::shareManager();
}

const std::shared_ptr<UIView>& QPBasicViewController::bottomBar() {
    if (!bottomBar_) {
        // The bar is placed from the view's height at the first call: a view 812 high puts its top
        // at 756. viewDidAppear() places it again.
        bottomBar_ =
            UIView::create({{0, view()->frame().size.height - kBarHeight}, {screenWidth(), kBarHeight}});
        bottomBar_->setBackgroundColor(UIColor::whiteColor());
        bottomBar_->addSubview(compeletButton());
    }
    return bottomBar_;
}

const std::shared_ptr<UIButton>& QPBasicViewController::compeletButton() {
    if (!compeletButton_) {
        // On a screen 375 wide the button starts at x 288 and ends 14 short of the right edge.
        // With a height of 36 in a bar of 56, the top offset of 10 centres it.
        auto button = std::make_shared<UIButton>(CGRect{{screenWidth() - 73 - 14, 10}, {73, 36}});
        button->setTitle("完成", UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateDisabled);
        button->setBackgroundImage(imageWithColor(ZBPalette::brandRed(), {73, 36}), UIControlStateNormal);
        button->setBackgroundImage(imageWithColor(ZBPalette::brandRedPressed(), {73, 36}),
                                   UIControlStateHighlighted);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        // The screen owns the button and the button owns this closure, so a strong reference back
        // would keep both alive for good.
        auto weakSelf = weakSelfOf(this);
        button->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->compeletAction();
            },
            UIControlEventTouchUpInside);
        // Starts disabled because nothing is known to be selected yet; a screen enables it once
        // its count is above 0.
        button->setEnabled(false);
        button->layer()->setCornerRadius(3);
        // Without clipping, the square background image would cover the rounded corners.
        button->setClipsToBounds(true);
        compeletButton_ = button;
    }
    return compeletButton_;
}

const std::shared_ptr<QPNumberView>& QPBasicViewController::numberView() {
    if (!numberView_) {
        const CGFloat d = 0.7 * kToolbarHeight;
        numberView_ = std::make_shared<QPNumberView>(CGRect{{0, 0}, {d, d}});
        numberView_->setNumber(0);
        numberView_->setBGImage(UIImage::imageNamed("icon_number"));
    }
    return numberView_;
}

void QPBasicViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto weakSelf = weakSelfOf(this);
    navigationItem().setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>("取消", UIBarButtonItemStyle::Done, [weakSelf](UIBarButtonItem&) {
            if (auto self = weakSelf.lock()) self->dismissVc();
        }));
}

void QPBasicViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // The view may have got its final height only after the bar was created, so the bar is put
    // back on the bottom edge here.
    bottomBar()->setFrame({{0, view()->frame().size.height - kBarHeight}, {screenWidth(), kBarHeight}});
}

void QPBasicViewController::dismissVc() {
    // Dismissing through the container closes every screen of the picker at once; a screen without
    // a container dismisses itself.
    auto container = navigationController();
    if (container)
        container->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

long QPBasicViewController::selectedCount() const {
    long count = 0;
    for (const auto& photo : photos_)
        if (photo->isSelect()) ++count;
    return count;
}

void QPBasicViewController::compeletAction() {
    dismissVc();
    std::vector<std::shared_ptr<ALAsset>> assets;
    std::vector<std::shared_ptr<UIImage>> images;
    std::vector<std::string> ids;
    for (const auto& photo : photos_) {
        if (!photo->isSelect()) continue;
        if (photo->alAsset()) {
            assets.push_back(photo->alAsset());
            ids.push_back(photo->url());
        } else {
            images.push_back(photo->image());
            ids.push_back(photo->url());
        }
    }
    // The closure below holds its own copy, so it needs nothing from this screen, which has
    // already been told to close.
    const auto handle = compeletionHandle_;
    if (!images.empty()) {
        if (handle) handle(std::move(images), std::move(ids));
        return;
    }
    // The result has one entry per asset, so image i belongs to identifier i. A picture that
    // cannot be read arrives as a null entry at its index.
    albumManager().imagesFromAssets(assets, [handle, ids](std::vector<std::shared_ptr<UIImage>> result) {
        if (handle) handle(std::move(result), ids);
    });
}

bool QPBasicViewController::isOverMaxPickerCount() {
    // With the default of 9, eight selected photos let another one in and nine do not. The true
    // case also presents the alert, so call this only when a photo is about to be selected.
    const long limit = maxPickerCount_ == 0 ? 9 : maxPickerCount_;
    // At or past the limit: preselected pictures may already exceed a limit lowered by the host.
    if (selectedCount() < limit) return false;
    // In UTF-8 the fixed text takes 27 bytes and a 64-bit number at most 20, so 64 bytes hold the
    // message with its terminator.
    char title[64];
    std::snprintf(title, sizeof title, "最多只能选择%ld张图片", limit);
    auto alert = UIAlertController::alertControllerWithTitle(std::string(title), std::nullopt,
                                                             UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default));
    presentViewController(alert, true);
    return true;
}

bool QPBasicViewController::accessibilityPerformEscape() {
    dismissVc();
    return true;
}
