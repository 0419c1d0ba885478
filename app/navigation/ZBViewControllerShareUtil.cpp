/*
 * Takes a picture from the share sheet to the chosen social platform and reports the result in a
 * toast. beginShareWithImage() stores the picture, puts the sheet on the delegate's view and wires
 * its buttons; a tap then leads through the button's tag to shareOfSNSTypes(). Qzone takes a
 * detour, because its post carries the address of an uploaded copy, which uploadImage() obtains
 * first. The picture, the address and the uploaded flag are shared between these steps and are
 * touched on the main thread.
 */
#include "ZBViewControllerShareUtil.h"

#include "Dispatch.h"
#include "MBProgressHUD.h"
#include "SocialShareClient.h"
#include "UIApplication.h"
#include "UIImage+Ext.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "ZBImageService.h"
#include "ZBToast.h"

namespace {

// Runs on the main queue: at once when already there.
void onMain(Block block) {
    if (DispatchQueue::isMainThread())
        block();
    else
        DispatchQueue::main()->async(std::move(block));
}

}  // namespace

void ZBViewControllerShareUtil::beginShareWithImage(const std::shared_ptr<UIImage>& image) {
    shareImage_ = image;
    // Cleared before the early return, so an address uploaded for an earlier picture is not reused
    // for this one.
    isUploadedImage_ = false;
    auto presenter = delegate();
    if (!image || !presenter) return;
    shareAlertView_ = ZBShareAlertView::create(presenter->view()->bounds());
    // Starts invisible, so that show() has something to fade in from.
    shareAlertView_->setAlpha(0);
    presenter->view()->addSubview(shareAlertView_);
    // This object holds the sheet and the sheet holds the actions, so a strong capture in them
    // would form a cycle and neither would be freed.
    std::weak_ptr<ZBViewControllerShareUtil> weakSelf = shared_from_this();
    auto hideAction = [weakSelf] {
        if (auto self = weakSelf.lock()) self->hide();
    };
    shareAlertView_->maskView()->addGestureRecognizer(
        UITapGestureRecognizer::create([hideAction](auto&) { hideAction(); }));
    shareAlertView_->whiteButton()->addTarget([hideAction](UIControl&) { hideAction(); },
                                              UIControlEventTouchUpInside, this);
    // Wires the targets hidden by the installed-app filter too; they are not in the grid, so they
    // cannot be tapped.
    for (const auto& button : {shareAlertView_->qqFriendsButton(), shareAlertView_->qqZoneButton(),
                               shareAlertView_->weChatFriendsButton(), shareAlertView_->weChatMomentButton(),
                               shareAlertView_->sinaButton()}) {
        button->addTarget(
            [weakSelf](UIControl& control) {
                // The cast holds because this action is attached to nothing but the UIButtons of
                // the list above.
                if (auto self = weakSelf.lock()) self->shareOfButtonTag(static_cast<UIButton&>(control));
            },
            UIControlEventTouchUpInside, this);
    }
    shareAlertView_->show();
}

void ZBViewControllerShareUtil::hide() {
    // The local copy ties the animation to this sheet, even if a new share replaces
    // shareAlertView_ before the fade ends.
    auto sheet = shareAlertView_;
    if (!sheet) return;
    UIView::animateWithDuration(
        0.3, [sheet] { sheet->setAlpha(0); }, [sheet](bool) { sheet->removeFromSuperview(); });
}

// The cases must match the tags that ZBShareAlertView gives its buttons. Any other tag yields no
// platform, and the tap is then ignored.
std::optional<std::string> ZBViewControllerShareUtil::snsNameofButtonTag(long tag) {
    switch (tag) {
        case 1:
            return SocialSharePlatformQQ;
        case 2:
            return SocialSharePlatformQzone;
        case 3:
            return SocialSharePlatformWechatSession;
        case 4:
            return SocialSharePlatformWechatTimeline;
        case 5:
            return SocialSharePlatformSina;
        default:
            return std::nullopt;
    }
}

void ZBViewControllerShareUtil::shareOfButtonTag(UIButton& button) {
    // Tag 2 is Qzone, which needs the picture's address before it can post; the other targets go
    // straight on.
    if (button.tag() == 2) {
        uploadImage();
        return;
    }
    if (auto name = snsNameofButtonTag(button.tag())) shareOfSNSTypes(*name);
}

void ZBViewControllerShareUtil::uploadImage() {
    Bytes data = UIImageJPEGRepresentation(shareImage_, 0.9);
    // A second Qzone tap for the same picture, for example after a cancelled post, reuses the
    // address already stored.
    if (isUploadedImage_) {
        shareOfSNSTypes(SocialSharePlatformQzone);
        return;
    }
    // Captured by both answers, so the progress message is removed from the very sheet it was
    // shown on.
    auto sheet = shareAlertView_;
    if (sheet) ZBToast::showMessage("正在分享", sheet);
    std::weak_ptr<ZBViewControllerShareUtil> weakSelf = shared_from_this();
    // The upload answers on a background queue; the share state is read on the main thread, so it is
    // written there too.
    ZBImageService::postShareImageWithImageData(
        data,
        [weakSelf, sheet](const std::string& url) {
            onMain([weakSelf, sheet, url] {
                // Locked only once on the main queue: if this object has gone by then, the answer
                // is dropped and nothing is posted.
                auto self = weakSelf.lock();
                if (!self) return;
                // The address has to be stored before shareOfSNSTypes(), which copies it into the
                // Qzone data.
                self->imageUrlStr_ = url;
                self->isUploadedImage_ = true;
                if (sheet) ZBToast::hideHUDForView(sheet);
                self->shareOfSNSTypes(SocialSharePlatformQzone);
            });
        },
        [weakSelf, sheet](const std::string&) {
            onMain([weakSelf, sheet] {
                auto self = weakSelf.lock();
                if (!self) return;
                // Leaves the flag down and the sheet open, so another tap on Qzone uploads again.
                self->isUploadedImage_ = false;
                if (sheet) ZBToast::hideHUDForView(sheet);
                ZBToast::showError("分享失败", UIApplication::sharedApplication().keyWindow(), 1.0f);
            });
        });
}

void ZBViewControllerShareUtil::shareOfSNSTypes(const std::string& platform) {
    auto& client = SocialShareClient::sharedInstance();
    client.setToastHidden(true, 1000001);
    // The settings live in the shared client and are filled in for several platforms at once; the
    // name passed to post() decides where the picture goes.
    auto& data = client.defaultShareData();
    data.qqData.messageType = SocialShareMessageTypeQQImage;
    data.qzoneData.url = imageUrlStr_;
    data.wechatSessionData.messageType = SocialShareMessageTypeWechatImage;
    data.wechatTimelineData.messageType = SocialShareMessageTypeWechatImage;
    auto image = shareImage_;
    if (platform == SocialSharePlatformQzone && image) {
        // Qzone takes the picture at its pixel size with scale 1.
        CGSize size = image->size();
        // A picture of 100 by 80 points at scale 2 is cut with a rectangle of 200 by 160. Only the
        // local variable changes, so the other platforms still get the stored picture.
        image = subImageWithRect(image,
                                 CGRectMake(0, 0, size.width * image->scale(), size.height * image->scale()));
    }
    // Held weakly because the answer can come after the screen has closed; the toasts are then
    // skipped.
    std::weak_ptr<UIViewController> presenter = delegate_;
    std::weak_ptr<ZBViewControllerShareUtil> weakSelf = shared_from_this();
    client.post({platform}, shareText_, image, nullptr, presenter.lock(),
                [weakSelf, presenter](const SocialShareResponse& response) {
                    // Cancelling leaves the sheet up so that the user can pick another target,
                    // while success and failure both go on to hide it.
                    if (response.responseCode == SocialShareResponseCancel) return;
                    auto screen = presenter.lock();
                    std::shared_ptr<UIView> view = screen ? screen->view() : nullptr;
                    if (response.responseCode == SocialShareResponseSuccess) {
                        if (view) ZBToast::show("分享成功", "", view, 1.0f);
                    } else if (view) {
                        ZBToast::showError("分享失败", view, 1.0f);
                    }
                    if (auto self = weakSelf.lock()) self->hide();
                });
}
