/*
 * Shows a college's web page and shares its address to social platforms. webView() builds the
 * address, starts the load and ties the script bridge to the view, all on its first call. Messages
 * from the page then go through handlePageMessage, which updates the badge address, the share
 * button and the title. The share button opens the sheet, shareOfButtonTag turns a button's tag
 * into a platform, and shareOfSNSTypes posts with the title, address and badge held at that
 * moment.
 */
#include "ZBMineCollegeDetailCollegeWebViewController.h"

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "SocialShareClient.h"
#include "URLEncode.h"
#include "ZBCollegeShareSheet.h"
#include "ZBEnvManager.h"
#include "ZBPalette.h"
#include "ZBViewControllerShareUtil.h"
#include "ZBWebViewController.h"

std::shared_ptr<ZBMineCollegeDetailCollegeWebViewController>
ZBMineCollegeDetailCollegeWebViewController::self() {
    // shared_from_this needs a shared_ptr that already owns the screen, so this must not be called
    // from a constructor.
    return std::static_pointer_cast<ZBMineCollegeDetailCollegeWebViewController>(shared_from_this());
}

void ZBMineCollegeDetailCollegeWebViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    contentView()->addSubview(webView());
}

void ZBMineCollegeDetailCollegeWebViewController::viewWillLayoutSubviews() {
    ZBViewController::viewWillLayoutSubviews();
    // Layout can run many times. Remaking replaces the earlier constraints, where adding them
    // again would pile up duplicates.
    webView()->remakeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

void ZBMineCollegeDetailCollegeWebViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    titleLabel()->setTextColor(ZBPalette::textMedium());
    titleLabel()->setFont(UIFont::systemFontOfSize(18));
    // Paired with the end call in viewWillDisappear; both must use the same page name for the
    // visit to be closed.
    AnalyticsClient::sharedInstance().beginLogPageView(pageName);
}

void ZBMineCollegeDetailCollegeWebViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView(pageName);
}

const std::shared_ptr<ZBWebView>& ZBMineCollegeDetailCollegeWebViewController::webView() {
    if (!webView_) {
        // The first call fixes the address, so a collegeId set later has no effect, and
        // shareUrlStr_ is empty until then.
        shareUrlStr_ = pageURL(ZBEnvManager::sharedInstance().feBaseURL(), collegeId);
        webView_ = ZBWebView::create();
        webView_->setPaginationMode(UIWebPaginationMode::TopToBottom);
        webView_->loadRequest(NSURLRequest(shareUrlStr_));
        // The screen owns the bridge, so a handler that owned the screen in turn would keep both
        // alive for good.
        std::weak_ptr<ZBMineCollegeDetailCollegeWebViewController> weakSelf = self();
        // The bridge becomes the web view's delegate and passes its load events on to the progress tracker.
        bridge_ = ScriptBridge::bridgeForWebView(
            webView_, webView_->progressProxy(),
            [weakSelf](const Value& data, const ScriptBridge::ResponseCallback&) {
                if (auto self = weakSelf.lock()) self->handlePageMessage(data);
            });
    }
    return webView_;
}

const std::shared_ptr<UIButton>& ZBMineCollegeDetailCollegeWebViewController::shareButton() {
    if (!shareButton_) {
        shareButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        shareButton_->setImage(UIImage::imageNamed("bar_share_default"), UIControlStateNormal);
        shareButton_->setImage(UIImage::imageNamed("bar_share_pressed"), UIControlStateHighlighted);
        std::weak_ptr<ZBMineCollegeDetailCollegeWebViewController> weakSelf = self();
        shareButton_->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->showShareAlertView();
            },
            UIControlEventTouchUpInside, this);
    }
    return shareButton_;
}

std::string ZBMineCollegeDetailCollegeWebViewController::pageURL(const std::string& feBaseURL,
                                                                 const std::string& collegeId) {
    // Encoding keeps the id within one path segment: an id of "12/3" becomes "12%2F3" instead of
    // adding a level.
    return feBaseURL + "/#/university/" + URLEncode::encodeURLComponent(collegeId);
}

// Page messages ----------------------------------------------------------------------------------------

void ZBMineCollegeDetailCollegeWebViewController::handlePageMessage(const Value& message) {
    // Checked for each message against the page now on show, because the web view can move to
    // another page after the first load.
    if (!bridge_ || !ZBWebViewController::isBridgeAllowedForURL(bridge_->currentPageURL())) return;
    if (!message.isDictionary()) return;
    // Every message names the badge anew; one without it leaves none.
    const Value& badge = message["setShareBadgeUrl"];
    badgeUrlStr_ = badge.isString() ? badge.string() : std::string();
    // A message without this key leaves the button as it is. With the key, only the number 1 shows
    // the button; 0 or the string "1" takes it away.
    if (message.dictionary().count("showShare")) {
        const Value& showShare = message["showShare"];
        auto button = shareButton();
        if (showShare.isNumber() && showShare.doubleValue() == 1) {
            // The button object is kept when it is removed, so it may come back here or may still
            // be in place. The check avoids adding it twice, and remaking avoids doubled
            // constraints.
            if (!button->superview()) navigationBar()->addSubview(button);
            button->remakeConstraints([&](ConstraintMaker& make) {
                make.right().equalTo(navigationBar()).offset(-14);
                make.centerY().equalTo(navigationBar());
            });
        } else {
            button->removeFromSuperview();
        }
    }
    if (const Value& title = message["setTitle"]; title.isString()) setTitle(title.string());
}

// Sharing ----------------------------------------------------------------------------------------------

void ZBMineCollegeDetailCollegeWebViewController::showShareAlertView() {
    shareAlertView_ = ZBCollegeShareSheet::showForScreen(self());
}

void ZBMineCollegeDetailCollegeWebViewController::hide() {
    ZBCollegeShareSheet::hide(shareAlertView_);
}

void ZBMineCollegeDetailCollegeWebViewController::shareOfButtonTag(long tag) {
    // Counted before the tag is looked up, so a tag that matches no platform is still logged as a
    // click, though nothing is shared.
    AnalyticsClient::sharedInstance().event("click_share");
    if (auto platform = ZBViewControllerShareUtil::snsNameofButtonTag(tag)) shareOfSNSTypes(*platform);
}

// Only the Sina text carries the title and link itself; the other platforms get the plain
// sentence, and their link travels in the share data. For title T, link L and page W, the Sina
// text is T, a comma, the sentence, L and then W in brackets.
std::string ZBMineCollegeDetailCollegeWebViewController::shareText(const std::string& platform,
                                                                   const std::string& title,
                                                                   const std::string& link,
                                                                   const std::string& weiboPageURL) {
    const std::string sentence = "这是我想考的大学之一，想知道自己和理想大学的差距吗？";
    if (platform != SocialSharePlatformSina) return sentence;
    return title + "，" + sentence + link + " （分享自 " + weiboPageURL + "）";
}

void ZBMineCollegeDetailCollegeWebViewController::shareOfSNSTypes(const std::string& platform) {
    auto& client = SocialShareClient::sharedInstance();
    client.setToastHidden(true, 1000001);
    const std::string text = shareText(platform, title(), shareUrlStr_,
                                       ZBEnvManager::sharedInstance().clientCredentials().weiboPageURL);
    // This is a reference into the shared client, whose values outlast this call. The QQ, Qzone
    // and WeChat entries are all filled in, whichever platform was chosen, so that they describe
    // this page and not an earlier share.
    auto& data = client.defaultShareData();
    data.qqData = {SocialShareMessageTypeDefault, title(), shareUrlStr_};
    data.qzoneData.title = title();
    data.qzoneData.url = shareUrlStr_;
    data.wechatSessionData = {SocialShareMessageTypeWechatWeb, title(), shareUrlStr_};
    data.wechatTimelineData = {SocialShareMessageTypeWechatWeb, title(), shareUrlStr_};
    // Without a badge from the page the share carries no picture.
    std::shared_ptr<SocialShareURLResource> picture;
    if (!badgeUrlStr_.empty())
        picture = std::make_shared<SocialShareURLResource>(
            SocialShareURLResource{SocialShareURLResource::Image, badgeUrlStr_});
    // The picture goes out as an address in the fourth argument; the third, which the forecast
    // screen uses for an image in memory, stays null.
    client.post({platform}, text, nullptr, picture, self(), ZBCollegeShareSheet::postCompletion(self()));
}
