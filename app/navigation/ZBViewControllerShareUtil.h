#pragma once
// ZBViewControllerShareUtil: shares a picture of a screen to a QQ friend, Qzone, a WeChat friend, WeChat
// Moments or Weibo. `beginShareWithImage` shows the share sheet over the delegate screen's view; a
// tapped target becomes a platform name, the per-platform share data go to the social-share client
// (for Qzone after the picture is uploaded once per sheet, for its link) and the post's response code
// gives the outcome: 200 "分享成功" and the sheet goes, 5052 (cancelled in the other app) leaves the
// sheet up, anything else "分享失败" and the sheet goes.
//
// Threading: main thread. The upload's blocks may come on another thread; their screen work is moved
// to the main queue, and a util released meanwhile ignores them.
#include <memory>
#include <optional>
#include <string>

#include "UIImage.h"
#include "UIViewController.h"
#include "ZBShareAlertView.h"

// The screen that presents shares (declares no operations).
class ZBViewControllerShareUtilDelegate {
public:
    virtual ~ZBViewControllerShareUtilDelegate() = default;
};

class ZBViewControllerShareUtil : public std::enable_shared_from_this<ZBViewControllerShareUtil> {
public:
    // The delegate: the presenting screen (held weakly).
    std::shared_ptr<UIViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIViewController>& delegate) { delegate_ = delegate; }
    const std::string& shareText() const { return shareText_; }
    void setShareText(std::string text) { shareText_ = std::move(text); }
    const std::shared_ptr<UIImage>& shareImage() const { return shareImage_; }
    const std::shared_ptr<ZBShareAlertView>& shareAlertView() const { return shareAlertView_; }
    const std::string& imageUrlStr() const { return imageUrlStr_; }
    bool isUploadedImage() const { return isUploadedImage_; }

    void beginShareWithImage(const std::shared_ptr<UIImage>& image);
    // Fades the sheet out over 0.3 s, then removes it.
    void hide();
    void shareOfButtonTag(UIButton& button);
    static std::optional<std::string> snsNameofButtonTag(long tag);
    void shareOfSNSTypes(const std::string& platform);
    void uploadImage();

private:
    std::weak_ptr<UIViewController> delegate_;
    std::string shareText_;
    std::shared_ptr<UIImage> shareImage_;
    std::shared_ptr<ZBShareAlertView> shareAlertView_;
    std::string imageUrlStr_;
    bool isUploadedImage_ = false;
};
