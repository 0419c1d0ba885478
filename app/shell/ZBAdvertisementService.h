#pragma once
// ZBAdvertisementService: the splash advertisement. At launch (only when the running version is the one
// stored under "appVersion") it shows the stored image full screen in its own alert-level window for
// about four seconds with a counting skip button; tapping the image opens the stored jump target through
// the tap action. The screen part is ZBAdvertisementView; this keeps the count-down and the stored data.
// After an automatic sign-in, saveImageToFile asks the server for the next boot page
// (GET "/v1/config/boot-page/"), stores its jump mode (and address for mode 0) and downloads its image
// for the next launch — into a temporary file renamed over "kZBAdvertisementPath" once complete, so an
// interrupted download never leaves a partial image.
//
// Threading: main thread; saveImageToFile may be called from any thread and acts once per process.
#include <functional>
#include <memory>
#include <string>

#include "Dispatch.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "Value.h"
#include "ZBAdvertisementView.h"

class ZBAdvertisementService : public std::enable_shared_from_this<ZBAdvertisementService> {
public:
    using TapAction = std::function<void(const std::shared_ptr<UIViewController>& screen)>;

    static std::shared_ptr<ZBAdvertisementService> create() {
        return std::make_shared<ZBAdvertisementService>();
    }

    void showAdvertisemnetImageWithTapAction(TapAction tapAction);
    void timerCallBack();
    // `fromImage`: the image's tap recogniser (true) or the skip button (false).
    void didTap(bool fromImage);

    static void saveImageToFile();
    static std::shared_ptr<UIViewController> advertisememtTapAction();
    static void saveJumpModeWithDic(const Value& data);
    static std::shared_ptr<UIImage> getAdvertisementImage();
    // In the container of now (a test program's containers change between tests).
    static std::string filePath();

    bool isTapped() const { return isTapped_; }
    unsigned long timerCountBackCount() const { return timerCountBackCount_; }
    // The screen's parts while it is shown (nullptr otherwise).
    std::shared_ptr<UIImageView> imageView() const { return view_ ? view_->imageView() : nullptr; }
    std::shared_ptr<UIButton> skipButton() const { return view_ ? view_->skipButton() : nullptr; }
    std::shared_ptr<UIWindow> window() const { return view_ ? view_->window() : nullptr; }

    static const std::string jumpModeKey;  // "kAdvertisemnetJumpMode"
    static const std::string jumpURLKey;   // "kAdvertisemnetJumpURL"
    // Tests: lets saveImageToFile act again.
    static void resetOnceForTesting();

private:
    void closeWithAnimation();
    void stopTimer();

    bool isTapped_ = false;
    std::shared_ptr<ZBAdvertisementView> view_;
    std::shared_ptr<NSTimer> timer_;
    unsigned long timerCountBackCount_ = 0;
    TapAction tapAction_;
};
