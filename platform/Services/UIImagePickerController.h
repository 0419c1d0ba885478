#pragma once
// UIImagePickerController: the system camera screen, presented by its caller. There is no camera here:
// the screen shows the picture the camera stand-in takes when the screen loads (CameraStandIn: a picture
// chosen by a test, or a file chosen by the person running the app) with "取消" and "使用照片"; with no
// picture chosen, or no camera, it says so and offers only "取消". Its delegate hears the picture (full
// size, with its orientation) or the cancel, once per screen, and dismisses the screen itself; a screen
// whose delegate is gone dismisses itself.
//
// Threading: main thread only.
#include <memory>

#include "UIViewController.h"

class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UIImagePickerController;

// The sources a picker can take pictures from. Only the camera is here: the photo library has the
// app's own picker.
enum class UIImagePickerControllerSourceType { Camera = 1 };

// What the screen hands back when a picture is used.
struct UIImagePickerMediaInfo {
    std::shared_ptr<UIImage>
        originalImage;  // the picture as taken: full size, unedited, with its orientation
};

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    // "使用照片": the delegate keeps the picture and dismisses the screen.
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                    const UIImagePickerMediaInfo& info) = 0;
    // "取消": the delegate dismisses the screen.
    virtual void imagePickerControllerDidCancel(UIImagePickerController& picker) = 0;
};

class UIImagePickerController : public UIViewController {
public:
    // True when the device has the source (the camera stand-in's setting for the camera).
    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);

    UIImagePickerControllerSourceType sourceType() const { return UIImagePickerControllerSourceType::Camera; }
    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIImagePickerControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The picture the camera took for this screen; nullptr before the view loads and when there is none.
    const std::shared_ptr<UIImage>& image() const { return image_; }
    // The two buttons; "使用照片" only when there is a picture.
    const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<UIButton>& useButton() const { return useButton_; }
    // The "no picture" note; nullptr when there is a picture.
    const std::shared_ptr<UILabel>& emptyLabel() const { return emptyLabel_; }

    // The buttons' actions. Only the first of them reaches the delegate: the screen answers once.
    void usePhoto();
    void cancel();

    void viewDidLoad() override;
    // While presented and unanswered it stands over the screen: Escape cancels it, and a field it covers
    // gets the focus back when it goes (OverlayFocus).
    bool accessibilityViewIsModal() const override { return presentingViewController() && !answered_; }
    bool accessibilityPerformEscape() override;

private:
    std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> emptyLabel_;
    std::shared_ptr<UIButton> cancelButton_;
    std::shared_ptr<UIButton> useButton_;
    bool answered_ = false;
};
