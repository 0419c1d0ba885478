/*
 * Lists the account's details in three sections, opens the editor behind a row, and carries out
 * the change of the avatar. A picked photo is fetched at screen size, encoded as JPEG and
 * uploaded; the address that comes back is then set in the profile and the rows are rebuilt. The
 * work crosses queues, so the callbacks hold the screen weakly and return to the main queue to
 * touch it. The placeholder picture is shared state: it starts as the default avatar and becomes
 * the new photo during an upload.
 */
#include "ZBProfileViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "Dispatch.h"
#include "RemoteImageLoader.h"
#include "UIApplication.h"
#include "UIImageView.h"
#include "URLEncode.h"
#include "ZBAccountCenterService.h"
#include "ZBGenderEditViewController.h"
#include "ZBImageService.h"
#include "ZBMineBindingPersonalInformationViewController.h"
#include "ZBMineEditPasswordViewController.h"
#include "ZBNameEditViewController.h"
#include "ZBToast.h"

namespace {
// Yields null once the screen is gone, so each callback has to test the result before using it.
std::shared_ptr<ZBProfileViewController> lockScreen(const std::weak_ptr<UIViewController>& weak) {
    return std::dynamic_pointer_cast<ZBProfileViewController>(weak.lock());
}
}  // namespace

void ZBProfileViewController::viewDidLoad() {
    // Set before the base class loads, so that an avatar row built from then on already has its
    // placeholder.
    imageHolder_ = UIImage::imageNamed("default_avatar");
    setTitle("个人详情");
    ZBAccountListViewController::viewDidLoad();
    startRowsBelowBar();
}

void ZBProfileViewController::viewWillAppear(bool animated) {
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != UIStatusBarStyle::Default) {
        application.setStatusBarStyle(UIStatusBarStyle::Default, true);
    }
    ZBAccountListViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView("Page_Mine_Profile");
}

void ZBProfileViewController::viewWillDisappear(bool animated) {
    ZBAccountListViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("Page_Mine_Profile");
}

// The order of the sections matters: heightForRowAtIndexPath gives section 0 the 88-point height
// that the 64-point avatar needs. The avatar row has no destination because didSelectItem handles
// it itself. The other rows carry factories, so an editor is created only when its factory is
// called.
std::vector<ZBAccountListViewController::Section> ZBProfileViewController::buildSections() {
    auto account = AuthorizationCenter::defaultCenter().account();
    return {{item("我的头像", "")},
            {item("昵称", account ? account->nickname() : "",
                  [] { return std::make_shared<ZBNameEditViewController>(); }),
             item("性别", account ? account->gender() : "",
                  [] { return std::make_shared<ZBGenderEditViewController>(); })},
            {item("账号绑定", "",
                  [] { return std::make_shared<ZBMineBindingPersonalInformationViewController>(); }),
             item("修改密码", "", [] { return std::make_shared<ZBMineEditPasswordViewController>(); })}};
}

std::shared_ptr<UITableViewCell> ZBProfileViewController::cellForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
    auto row = itemAt(indexPath);
    auto cell = makeCell(row, "cell");
    // The avatar row is recognised by its text, so this literal must stay the same here, in
    // buildSections and in didSelectItem.
    if (row && row->text() == "我的头像") {
        auto avatar = UIImageView::create();
        avatar->setFrame(CGRectMake(0, 0, 64, 64));
        // Half of the 64-point side, which makes the square a circle; masksToBounds then clips the
        // picture to it.
        avatar->layer()->setCornerRadius(32);
        avatar->layer()->setMasksToBounds(true);
        avatar->setContentMode(UIViewContentMode::ScaleAspectFill);
        avatar->setAccessibilityIdentifier("profileAvatar");
        auto account = AuthorizationCenter::defaultCenter().account();
        const std::string url = account ? account->avatar() : "";
        // Without an address the placeholder is the final picture; otherwise it only stands in
        // until the image has loaded.
        if (url.empty())
            avatar->setImage(imageHolder_);
        else
            setImageWithURL(avatar, URLEncode::encodeURL(url), imageHolder_);
        // Centred vertically, its right edge 14 pt inside the cell's (an accessory view would sit at 15).
        cell->contentView()->addSubview(avatar);
        avatar->makeConstraints([&](ConstraintMaker& make) {
            make.centerY().equalTo(cell->contentView());
            make.right().equalTo(cell->contentView()).offset(-14);
            make.width().height().equalTo(64);
        });
    } else {
        cell->setAccessoryView(arrowView());
    }
    return cell;
}

void ZBProfileViewController::didSelectItem(const std::shared_ptr<ZBTableItem>& row, const NSIndexPath&) {
    if (row->text() != "我的头像") {
        pushDestination(row);
        return;
    }
    AnalyticsClient::sharedInstance().event("click_mine_avatar", {{"Type", "photo_album"}});
    // The selection is shared between pickers, so it is cleared before a new one opens; otherwise
    // an earlier choice could count towards the limit of one photo.
    PhotoAlbumMultiPicker::resetSharedSelection();
    auto picker = std::make_shared<PhotoAlbumMultiPicker>(
        1, std::dynamic_pointer_cast<PhotoAlbumMultiPickerDelegate>(sharedController()));
    presentViewController(picker, true);
}

void ZBProfileViewController::photoPickerDidCancel(PhotoAlbumMultiPicker& picker) {
    AnalyticsClient::sharedInstance().event("click_mine_avatar", {{"Type", "photo_cancle"}});
    picker.dismissViewControllerAnimated(true);
}

void ZBProfileViewController::photoPickerDidFinishPicking(PhotoAlbumMultiPicker& picker) {
    // The loading view stays up until the whole change has ended, so each way out has to hide it:
    // the empty selection, the missing picture, and the success and failure callbacks in
    // uploadAvatar.
    showLoadingView();
    const auto selected = picker.selectedAssets();
    if (selected.empty()) {
        hideLoadingView();
    } else {
        auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
        PhotoAlbumMultiPicker::requestScreenSizedImage(selected.front(),
                                                       [weakSelf](std::shared_ptr<UIImage> picture) {
                                                           if (!picture) {
                                                               // The picture may arrive off the main queue, so
                                                               // hiding the loading view is posted back to it.
                                                               DispatchQueue::main()->async([weakSelf] {
                                                                   if (auto self = lockScreen(weakSelf))
                                                                       self->hideLoadingView();
                                                               });
                                                               return;
                                                           }
                                                           if (auto self = lockScreen(weakSelf))
                                                               self->uploadAvatar(picture);
                                                       });
    }
    // The picker closes at once, while the picture is still being fetched and uploaded behind the
    // loading view.
    picker.dismissViewControllerAnimated(true);
}

float ZBProfileViewController::uploadQuality(float megabytes) {
    // A size of 0.6 gives quality 0.5 and 1.2 gives 0.25, while 0.3 or less gives 1.0. An empty
    // encoding of size 0 therefore never reaches the division, and the result stays above 0 and at
    // most 1.
    return megabytes > 0.3f ? 0.3f / megabytes : 1.0f;
}

Bytes ZBProfileViewController::uploadDataForImage(const std::shared_ptr<UIImage>& image) {
    // This first encoding, at the lowest quality, only serves to measure the picture. About
    // 629,146 bytes come to 0.6 MiB, so the second encoding below is made at quality 0.5.
    const Bytes smallest = UIImageJPEGRepresentation(image, 0.0);
    const float megabytes = static_cast<float>(smallest.size()) / 1024.0f / 1024.0f;
    return UIImageJPEGRepresentation(image, uploadQuality(megabytes));
}

// Runs on the image manager's background queue.
void ZBProfileViewController::uploadAvatar(const std::shared_ptr<UIImage>& picture) {
    const Bytes data = uploadDataForImage(picture);
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    const bool online = AuthorizationCenter::defaultCenter().networkState() != 0;
    // Queued before the upload starts, so the new placeholder is in place ahead of main-queue work
    // that the upload posts later. When offline the old placeholder stays, since the upload is not
    // expected to succeed.
    DispatchQueue::main()->async([weakSelf, data, online] {
        auto self = lockScreen(weakSelf);
        if (self && online) self->imageHolder_ = UIImage::imageWithData(data);
        // Done even if the screen is gone, because the selection outlives it.
        PhotoAlbumMultiPicker::resetSharedSelection();
    });
    ZBImageService::postAvatarImageWithImageData(
        data,
        [weakSelf](const std::string& url) {
            // The upload alone only yields an address; this second request makes it the account's
            // avatar, and the loading view stays up across both.
            ZBAccountCenterService::updatePersionalProfileWithDictionary(
                Value::dictionary({{"avatar", url}}),
                [weakSelf] {
                    auto self = lockScreen(weakSelf);
                    if (!self) return;
                    self->setupData();
                    self->hideLoadingView();
                },
                [weakSelf](const ZBNetWorkError& error) {
                    if (auto self = lockScreen(weakSelf)) self->hideLoadingView();
                    ZBToast::showInfo(error.localizedDescription());
                });
        },
        [weakSelf](const std::string&) {
            DispatchQueue::main()->async([weakSelf] {
                auto self = lockScreen(weakSelf);
                if (!self) return;
                self->hideLoadingView();
                // The network state is read again at the moment of failure, so the message fits a
                // connection lost during the upload.
                const bool offline = AuthorizationCenter::defaultCenter().networkState() == 0;
                ZBToast::showError(offline ? "请检查网络" : "服务器吓cry了！呆会儿试试吧", 1.0f);
            });
        });
}
