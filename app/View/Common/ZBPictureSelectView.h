#pragma once
// The row of pictures a student attaches to a note or an answer: square thumbnails, four to a line,
// each with a delete badge, then an add button while the row holds fewer pictures than its limit. The
// row sets its own height after every change; the host gives it an origin and `maxWidth`.
//
// It keeps two parallel lists: `photos` (the images) and `photoUrls` (at the same index, the picture's
// "assets-library:" URL). Every change goes through one of five paths that change both lists in one
// step: moving to a superview (empties them), a camera photo (appended once the library has stored it),
// the picker's and the browser's results (replace both), and a delete badge (removes one).
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UIView.h"

class UIViewController;

// It is the delegate of the camera screen it presents.
class ZBPictureSelectView : public UIView, public UIImagePickerControllerDelegate {
public:
    ZBPictureSelectView() : UIView(CGRectZero) {}
    static std::shared_ptr<ZBPictureSelectView> create() { return std::make_shared<ZBPictureSelectView>(); }

    const std::vector<std::shared_ptr<UIImage>>& photos() const { return photos_; }
    const std::vector<std::string>& photoUrls() const { return photoUrls_; }
    // Replaces both lists at once (they must have the same length; a longer list is cut to the shorter).
    void setPhotos(std::vector<std::shared_ptr<UIImage>> photos, std::vector<std::string> urls);

    int maxPhotosNumber() const { return maxPhotosNumber_; }
    void setMaxPhotosNumber(int number) { maxPhotosNumber_ = number; }
    int maxPictures() const { return maxPictures_; }
    void setMaxPictures(int number) { maxPictures_ = number; }
    CGFloat maxWidth() const { return maxWidth_; }
    // Stores the width and lays the row out again.
    void setMaxWidth(CGFloat width);
    std::shared_ptr<UIViewController> targetVc() const { return targetVc_.lock(); }
    void setTargetVc(std::weak_ptr<UIViewController> controller) { targetVc_ = std::move(controller); }
    const std::function<void()>& completeSelectPicture() const { return completeSelectPicture_; }
    void setCompleteSelectPicture(std::function<void()> block) { completeSelectPicture_ = std::move(block); }

    void didMoveToSuperview() override;
    // Rebuilds every thumbnail and the add button, and sets the row's height.
    void layoutPhotos();
    // The delete badge of picture `index`.
    void deletePicture(long index);
    // The add button: applies the limit set by the host (0 means 9), then offers "拍照" and "相册" in
    // the bottom menu.
    void addPhotoAction();
    // The menu's "拍照": checks the camera and the limit, then presents the camera screen on `targetVc`.
    void cameraButtonTapped();
    // The menu's "相册": checks the library access and the limit, then presents the picker (on the
    // navigation controller of `targetVc`) with the row's pictures preselected. False when refused.
    bool albumButtonTapped();
    // A thumbnail: presents the browser (on `targetVc`) over the row's pictures, all selected, at
    // picture `index`.
    void tapImage(long index);
    // The camera screen's photo: saved into the library, then appended with its URL (dropped with an
    // alert at the limit). Then `targetVc` dismisses the camera screen and, once it is gone, the host's
    // bars get their dark look back.
    void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                            const UIImagePickerMediaInfo& info) override;
    // The camera screen cancelled: the same dismissal; the pictures stay as they are.
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override;
    // The picker's or the browser's result: both lists replaced, in the given order.
    void selectionDidFinish(std::vector<std::shared_ptr<UIImage>> images, std::vector<std::string> ids);
    // A system alert with the title, the message and "确定".
    void notifyUserAboutDenial(const std::string& title, const std::string& message);

    // Thumbnail side S and the frame of cell `index` for the current width.
    CGFloat thumbnailSide() const;
    CGRect cellFrame(long index) const;

private:
    void changed();
    // `targetVc` dismisses the camera screen; when it is gone, the host's bars get their dark look back.
    void dismissCamera();

    std::vector<std::shared_ptr<UIImage>> photos_;
    std::vector<std::string> photoUrls_;
    int maxPhotosNumber_ = 0;
    int maxPictures_ = 9;
    CGFloat maxWidth_ = 0;
    std::weak_ptr<UIViewController> targetVc_;
    std::function<void()> completeSelectPicture_;
};
