/*
 * Shows the score forecast page and shares its result as a picture with a short text. viewDidLoad
 * starts the page and connects the script bridge, whose messages set the title, reveal the share
 * button and supply the score. Opening the share sheet also asks the page for a picture, which is
 * decoded in the background and kept in shareImage_. Qzone needs that picture uploaded first, so
 * its path runs through uploadImage, while other platforms go straight to shareOfSNSTypes. Screen
 * state is changed on the main queue only, also when decoding or an upload finishes elsewhere.
 */
#include "ZBMineCollegeForecastWebViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "Dispatch.h"
#include "NSCalendar.h"
#include "SocialShareClient.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "URLEncode.h"
#include "ZBCapturedImage.h"
#include "ZBCollegeShareSheet.h"
#include "ZBEnvManager.h"
#include "ZBImageService.h"
#include "ZBPalette.h"
#include "ZBRegion.h"
#include "ZBToast.h"
#include "ZBViewControllerShareUtil.h"
#include "ZBWebViewController.h"

namespace {

const std::shared_ptr<UIColor>& accent() {
    // Made on first use and then shared, so the bar, the status strip and the line over their seam
    // have the same colour.
    static const auto color = ZBPalette::brandRed();
    return color;
}

}  // namespace

std::shared_ptr<ZBMineCollegeForecastWebViewController> ZBMineCollegeForecastWebViewController::self() {
    return std::static_pointer_cast<ZBMineCollegeForecastWebViewController>(shared_from_this());
}

// Building ---------------------------------------------------------------------------------------------

void ZBMineCollegeForecastWebViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    isUploadedImage_ = false;
    view()->setBackgroundColor(UIColor::whiteColor());
    contentView()->addSubview(webView());
    contentView()->addSubview(shareButton());
    contentView()->addSubview(lineView());
    // The views are added above before any constraint is made, since these tie them to their
    // parent and to each other. The web view stops 73 points above the bottom (14 + 45 + 14). The
    // button takes up 58 of those, its 44 plus the 14 below it, which leaves 15 between it and the
    // page.
    webView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(contentView());
        make.right().equalTo(contentView());
        make.top().equalTo(contentView());
        make.bottom().equalTo(contentView()).offset(-(14 + 45 + 14));
    });
    lineView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(contentView());
        make.right().equalTo(contentView());
        make.top().equalTo(webView(), Attribute::Bottom);
        make.height().equalTo(0.25);
    });
    shareButton()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(contentView()).offset(14);
        make.right().equalTo(contentView()).offset(-14);
        make.bottom().equalTo(contentView()).offset(-14);
        make.height().equalTo(44);
    });
    // The screen owns the bridge and the bridge's handler needs the screen, so the handler holds
    // it weakly to avoid a cycle. The call below reads webView_ directly, which works because
    // webView() has already created it above.
    std::weak_ptr<ZBMineCollegeForecastWebViewController> weakSelf = self();
    // The bridge becomes the web view's delegate and passes its load events on to the progress tracker.
    bridge_ =
        ScriptBridge::bridgeForWebView(webView_, webView_->progressProxy(),
                                       [weakSelf](const Value& data, const ScriptBridge::ResponseCallback&) {
                                           if (auto self = weakSelf.lock()) self->handlePageMessage(data);
                                       });
}

void ZBMineCollegeForecastWebViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // Repeated on each appearance, because the status bar style belongs to the whole application
    // and another screen may have changed it in the meantime.
    styleNavigation();
    AnalyticsClient::sharedInstance().beginLogPageView(pageName);
}

void ZBMineCollegeForecastWebViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    // Set once more after the transition, which overrides a style that was set while the screens
    // were changing.
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent, true);
}

void ZBMineCollegeForecastWebViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView(pageName);
}

void ZBMineCollegeForecastWebViewController::styleNavigation() {
    titleLabel()->setTextColor(UIColor::whiteColor());
    titleLabel()->setFont(UIFont::systemFontOfSize(18));
    navigationBar()->setBackgroundColor(accent());
    statusBarView()->setBackgroundColor(accent());
    // Styling runs on each appearance, so the strip is made only once; otherwise a new view would
    // be stacked each time. It reaches from 18.5 to 20.5 points and so overlaps both coloured
    // areas.
    if (!statusLineView_) {
        // Covers the seam between the status-bar strip and the bar.
        statusLineView_ =
            UIView::create(CGRectMake(0, 19.5 - 1, UIScreen::mainScreen().bounds().size.width, 2));
        statusLineView_->setBackgroundColor(accent());
        view()->addSubview(statusLineView_);
    }
    backButton()->setImage(UIImage::imageNamed("nav_button_back2_default"), UIControlStateNormal);
    backButton()->setImage(UIImage::imageNamed("nav_button_back2_pressed"),
                           UIControlStateHighlighted | UIControlStateSelected);
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent, true);
}

const std::shared_ptr<ZBWebView>& ZBMineCollegeForecastWebViewController::webView() {
    if (!webView_) {
        webView_ = ZBWebView::create();
        // The address is built here, on the first call, so the goal, score type and rank must be
        // set before anything asks for the web view. Later changes do not reload the page.
        webView_->loadRequest(NSURLRequest(pageURL()));
    }
    return webView_;
}

const std::shared_ptr<ZBYellowButton>& ZBMineCollegeForecastWebViewController::shareButton() {
    if (!shareButton_) {
        shareButton_ = ZBYellowButton::create();
        shareButton_->setTitle("  分享", UIControlStateNormal);
        shareButton_->setImage(UIImage::imageNamed("share_icon_default"), UIControlStateNormal);
        shareButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Center);
        shareButton_->layer()->setCornerRadius(3);
        shareButton_->setClipsToBounds(true);
        // Starts fully transparent and fades in when the page asks for it. UIKit sends no touches
        // to a view with alpha 0, so it cannot be tapped before then, though its space is already
        // kept free in the layout.
        shareButton_->setAlpha(0);
        std::weak_ptr<ZBMineCollegeForecastWebViewController> weakSelf = self();
        shareButton_->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->showShareAlertView();
            },
            UIControlEventTouchUpInside, this);
    }
    return shareButton_;
}

const std::shared_ptr<UIView>& ZBMineCollegeForecastWebViewController::lineView() {
    if (!lineView_) {
        lineView_ = UIView::create();
        lineView_->setBackgroundColor(ZBPalette::borderGrey());
    }
    return lineView_;
}

// Page messages ----------------------------------------------------------------------------------------

void ZBMineCollegeForecastWebViewController::handlePageMessage(const Value& message) {
    // bridge_ is assigned only after the handler has been handed over, so a message that came
    // before that would be dropped here. The address is checked per message because the page on
    // show can change.
    if (!bridge_ || !ZBWebViewController::isBridgeAllowedForURL(bridge_->currentPageURL())) return;
    if (!message.isDictionary()) return;
    // The help button arrives together with a title from the page; a message without one changes
    // neither.
    if (const Value& title = message["setTitle"]; title.isString()) {
        setTitle(title.string());
        showHelpButton();
    }
    // A missing key counts like any value other than 1: an open share sheet is taken down, so a
    // message with only a title closes it too. The share button is not hidden again in that case.
    const Value& showShare = message["showShare"];
    if (showShare.isNumber() && showShare.doubleValue() == 1) {
        auto button = shareButton();
        UIView::animateWithDuration(0.3, [button] { button->setAlpha(1); });
    } else if (shareAlertView_) {
        shareAlertView_->removeFromSuperview();
        shareAlertView_.reset();
    }
    // Only a string is taken: "620" is stored, while the number 620 leaves the earlier score in
    // place. The value is used in the share text.
    if (const Value& score = message["setShareForecastScore"]; score.isString())
        forecastScore_ = score.string();
}

void ZBMineCollegeForecastWebViewController::showHelpButton() {
    auto button = rightBarButton();
    button->setImage(UIImage::imageNamed("nav_button_help_default"), UIControlStateNormal);
    button->setImage(UIImage::imageNamed("nav_button_help_pressed"), UIControlStateHighlighted);
    // The image view's frame is read on the next line and is current only after layout.
    button->layoutIfNeeded();
    const CGFloat x = button->imageView() ? button->imageView()->frame().origin.x : 0;
    // Equal and opposite insets move the image without resizing its area. With x at 20 they are 6
    // on the left and -6 on the right, a shift of 6 points to the right.
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, x - 14, 0, 14 - x));
    if (!button->superview()) navigationBar()->addSubview(button);
}

void ZBMineCollegeForecastWebViewController::helpButtonAction() {
    AnalyticsClient::sharedInstance().event("click_university_introduction");
    auto help = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() +
                                            "/#/university/introduction");
    help->setNavTitle("说明");
    if (auto navigation = navigationController()) navigation->pushViewController(help, true);
}

// Captured picture -------------------------------------------------------------------------------------

void ZBMineCollegeForecastWebViewController::decodeShareImage(const Value& answer) {
    // Numbers each answer so that only the latest may set the picture. If answer 1 takes longer to
    // decode than answer 2, it finds the counter at 2 and its image is dropped.
    const unsigned long request = ++imageRequest_;
    const std::string address = answer.isString() ? answer.string() : std::string();
    // Read here on the main queue, so the background block works on its own copies and never
    // touches the screen.
    const std::string feBaseURL = ZBEnvManager::sharedInstance().feBaseURL();
    std::weak_ptr<ZBMineCollegeForecastWebViewController> weakSelf = self();
    DispatchQueue::global()->async([weakSelf, request, address, feBaseURL] {
        auto image = ZBCapturedImage::image(address, feBaseURL);
        DispatchQueue::main()->async([weakSelf, request, image] {
            auto self = weakSelf.lock();
            // Both the comparison and the assignment happen on the main queue, where the counter
            // is also raised, so no lock is needed.
            if (self && request == self->imageRequest_) self->shareImage_ = image;
        });
    });
}

// Sharing ----------------------------------------------------------------------------------------------

void ZBMineCollegeForecastWebViewController::showShareAlertView() {
    std::weak_ptr<ZBMineCollegeForecastWebViewController> weakSelf = self();
    // The page answers later and the sheet opens without waiting for it. A platform picked before
    // the answer is decoded is handled with whatever shareImage_ holds at that moment.
    if (bridge_) {
        bridge_->send(Value("getShareSreenShot"), [weakSelf](const Value& answer) {
            if (auto self = weakSelf.lock()) self->decodeShareImage(answer);
        });
    }
    shareAlertView_ = ZBCollegeShareSheet::showForScreen(self());
}

void ZBMineCollegeForecastWebViewController::hide() {
    ZBCollegeShareSheet::hide(shareAlertView_);
}

void ZBMineCollegeForecastWebViewController::shareOfButtonTag(long tag) {
    auto platform = ZBViewControllerShareUtil::snsNameofButtonTag(tag);
    if (!platform) return;
    // Qzone takes a detour through the upload, which calls shareOfSNSTypes itself once it has an
    // address. A tag without a platform has already returned above.
    if (*platform == SocialSharePlatformQzone)
        uploadImage();
    else
        shareOfSNSTypes(*platform);
}

void ZBMineCollegeForecastWebViewController::uploadImage() {
    // After a successful upload, later Qzone shares go straight to the post with the stored
    // address instead of uploading again.
    if (isUploadedImage_) {
        shareOfSNSTypes(SocialSharePlatformQzone);
        return;
    }
    if (!shareImage_) {
        // Nothing captured yet: nothing to upload.
        ZBToast::showInfo("分享失败", view(), 1.0f);
        return;
    }
    // The callbacks keep their own hold on the sheet, because a page message can clear
    // shareAlertView_ during the upload. The progress message is then still removed from the sheet
    // it was shown on.
    auto sheet = shareAlertView_;
    if (sheet) ZBToast::showMessage("正在分享", sheet);
    std::weak_ptr<ZBMineCollegeForecastWebViewController> weakSelf = self();
    // The upload answers on a background queue; its screen work moves to the main queue.
    ZBImageService::postShareImageWithImageData(
        UIImageJPEGRepresentation(shareImage_, 0.9),
        [weakSelf, sheet](const std::string& url) {
            DispatchQueue::main()->async([weakSelf, sheet, url] {
                // Done before the screen is checked, so the progress message goes away even if the
                // screen no longer exists.
                if (sheet) ZBToast::hideHUDForView(sheet);
                auto self = weakSelf.lock();
                if (!self) return;
                // The address must be stored before the share call below, which reads it and
                // returns without posting to Qzone while it is empty.
                self->imageUrlStr_ = url;
                self->isUploadedImage_ = true;
                self->shareOfSNSTypes(SocialSharePlatformQzone);
            });
        },
        [weakSelf, sheet](const std::string&) {
            DispatchQueue::main()->async([weakSelf, sheet] {
                if (sheet) ZBToast::hideHUDForView(sheet);
                auto self = weakSelf.lock();
                if (!self) return;
                // With the flag false, the next Qzone tap starts a new upload instead of using a
                // stored address.
                self->isUploadedImage_ = false;
                ZBToast::showInfo("分享失败", self->view(), 1.0f);
            });
        });
}

// Builds the text in three forms: Sina gets the dated score sentence plus its source in brackets,
// Qzone the same sentence without the source, and any other platform a fixed word. Month and day
// are not padded, so 6 and 7 give "6.7".
std::string ZBMineCollegeForecastWebViewController::shareText(const std::string& platform, long long year,
                                                              int month, int day,
                                                              const std::string& forecastScore,
                                                              const std::string& appStoreURL,
                                                              const std::string& weiboPageURL) {
    if (platform != SocialSharePlatformSina && platform != SocialSharePlatformQzone) return "Veltrasco";
    std::string text = "#Veltrasco#" + std::to_string(year) + "." + std::to_string(month) + "." +
                       std::to_string(day) + ", " + forecastScore +
                       "分，这是今天预测的结果。每一次练习，每一次反思都在让人进步。 " + appStoreURL;
    if (platform == SocialSharePlatformSina) text += "（分享自 " + weiboPageURL + "）";
    return text;
}

void ZBMineCollegeForecastWebViewController::shareOfSNSTypes(const std::string& platform) {
    auto& client = SocialShareClient::sharedInstance();
    client.setToastHidden(true, 1000001);
    // The date in the text is the day of sharing in the current calendar, not the day on which the
    // forecast was worked out.
    const auto today = NSCalendar::currentCalendar().components(Clock::current().wallNow());
    const auto clients = ZBEnvManager::sharedInstance().clientCredentials();
    const std::string text = shareText(platform, today.year, today.month, today.day, forecastScore_,
                                       clients.appStoreURL, clients.weiboPageURL);
    // These defaults live in the shared client and outlast this call. They are set for each
    // platform whichever was picked; for QQ and WeChat only the message type changes here, as the
    // picture itself is passed to post.
    auto& data = client.defaultShareData();
    data.qqData.messageType = SocialShareMessageTypeQQImage;
    data.qzoneData.url = imageUrlStr_;
    data.wechatSessionData.messageType = SocialShareMessageTypeWechatImage;
    data.wechatTimelineData.messageType = SocialShareMessageTypeWechatImage;
    // Qzone takes the picture by its uploaded address only.
    if (platform == SocialSharePlatformQzone && imageUrlStr_.empty()) return;
    client.post({platform}, text, shareImage_, nullptr, self(), ZBCollegeShareSheet::postCompletion(self()));
}

// Address ----------------------------------------------------------------------------------------------

std::string ZBMineCollegeForecastWebViewController::pageURL() const {
    auto account = AuthorizationCenter::defaultCenter().account();
    // An unset rank or a missing account is passed on as an empty string, and the static overload
    // puts the replacements in.
    return pageURL(ZBEnvManager::sharedInstance().feBaseURL(), scoreGoal, scoreType, gradeRank.value_or(""),
                   account ? account->regionCode() : "");
}

std::string ZBMineCollegeForecastWebViewController::pageURL(const std::string& feBaseURL,
                                                            const std::string& scoreGoal,
                                                            const std::string& scoreType,
                                                            const std::string& gradeRank,
                                                            const std::string& regionCode) {
    // Each value is encoded by itself, so a slash inside one cannot add a segment and shift those
    // after it.
    auto segment = [](const std::string& text) { return URLEncode::encodeURLComponent(text) + "/"; };
    // The page address holds its values by position. Goal "620", type "1", no rank and no region
    // give 620/1/0/ followed by the default region code. The 0 keeps the rank's place, where an
    // empty value would leave two slashes in a row. Goal and type have no such replacement.
    return feBaseURL + "/#/university/forecast/" + segment(scoreGoal) + segment(scoreType) +
           segment(gradeRank.empty() ? "0" : gradeRank) +
           URLEncode::encodeURLComponent(regionCode.empty() ? ZBRegion::defaultRegionCode : regionCode);
}
