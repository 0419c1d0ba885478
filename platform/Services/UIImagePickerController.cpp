#include "UIImagePickerController.h"

#include "CameraStandIn.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"

namespace {
constexpr CGFloat kToolbarHeight = 96;
constexpr CGFloat kButtonHeight = 44;
}  // namespace

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type) {
    return type == UIImagePickerControllerSourceType::Camera &&
           CameraStandIn::sharedInstance().isCameraAvailable();
}

void UIImagePickerController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto& camera = CameraStandIn::sharedInstance();
    // image_ can stay null even with a camera available, so the code below tests image_ and not
    // the camera.
    if (camera.isCameraAvailable()) image_ = camera.takePicture();

    const CGRect bounds = UIScreen::mainScreen().bounds();
    const CGFloat width = bounds.size.width;
    const CGRect pictureArea = CGRectMake(0, 0, width, bounds.size.height - kToolbarHeight);
    view()->setBackgroundColor(UIColor::blackColor());

    if (image_) {
        imageView_ = std::make_shared<UIImageView>(pictureArea);
        imageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
        imageView_->setClipsToBounds(true);
        imageView_->setImage(image_);
        view()->addSubview(imageView_);
    } else {
        emptyLabel_ = UILabel::create(CGRectInset(pictureArea, 24, 0));
        emptyLabel_->setNumberOfLines(0);
        emptyLabel_->setTextAlignment(NSTextAlignment::Center);
        emptyLabel_->setTextColor(UIColor::whiteColor());
        emptyLabel_->setFont(UIFont::systemFontOfSize(16));
        // Without a picture there are two cases: a camera with nothing to take, or no camera at
        // all.
        emptyLabel_->setText(camera.isCameraAvailable()
                                 ? "没有相机照片\n用 QUILLON_CAMERA_PICTURE\n指定一张图片文件"
                                 : "没有相机");
        emptyLabel_->setAccessibilityIdentifier("cameraNoPicture");
        view()->addSubview(emptyLabel_);
    }

    // The toolbar begins where the picture area ends: with a height of 568 the picture gets 0 to
    // 472 and the toolbar 472 to 568.
    auto toolbar = UIView::create(CGRectMake(0, CGRectGetMaxY(pictureArea), width, kToolbarHeight));
    toolbar->setBackgroundColor(UIColor::colorWithWhite(0.1));
    view()->addSubview(toolbar);
    const CGFloat buttonY = (kToolbarHeight - kButtonHeight) / 2;
    cancelButton_ = UIButton::create(CGRectMake(8, buttonY, 80, kButtonHeight));
    cancelButton_->setTitle("取消", UIControlStateNormal);
    cancelButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    cancelButton_->addTarget([this](UIControl&) { cancel(); }, UIControlEventTouchUpInside, this);
    toolbar->addSubview(cancelButton_);
    if (image_) {
        // Keeps a margin of 8 on the right: at width 320 the button runs from 212 to 312.
        useButton_ = UIButton::create(CGRectMake(width - 8 - 100, buttonY, 100, kButtonHeight));
        useButton_->setTitle("使用照片", UIControlStateNormal);
        useButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        useButton_->addTarget([this](UIControl&) { usePhoto(); }, UIControlEventTouchUpInside, this);
        toolbar->addSubview(useButton_);
    }
}

void UIImagePickerController::usePhoto() {
    if (answered_ || !image_) return;
    // Set before the delegate is called, so a call back into usePhoto or cancel from there does
    // nothing.
    answered_ = true;
    if (auto delegate = delegate_.lock())
        delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, UIImagePickerMediaInfo{image_});
    else
        dismissViewControllerAnimated(true);
}

bool UIImagePickerController::accessibilityPerformEscape() {
    // Once answered, or when not presented, Escape is reported as not handled.
    if (!accessibilityViewIsModal()) return false;
    cancel();
    return true;
}

void UIImagePickerController::cancel() {
    if (answered_) return;
    answered_ = true;
    if (auto delegate = delegate_.lock())
        delegate->imagePickerControllerDidCancel(*this);
    else
        dismissViewControllerAnimated(true);
}
