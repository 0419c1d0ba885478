#pragma once
// ZBMineCollegeDetailCollegeWebViewController: one college's page of the web front end, addressed by the
// college's id (one percent-encoded path segment). The opener sets the id and name before the view loads.
// Through the script bridge the page sets the title, shows or hides a share button in the navigation bar
// and names the college's badge picture; the share button shares a link to the page, with the badge as
// its picture, to QQ, Qzone, WeChat or Weibo. Page messages count only while the page on show is on the
// web front end (ZBWebViewController::isBridgeAllowedForURL), and only with values of the expected types.
//
// Threading: main thread only; the bridge's handler and the share's completion hold the screen weakly.
#include <memory>
#include <string>

#include "ScriptBridge.h"
#include "UIButton.h"
#include "Value.h"
#include "ZBShareAlertView.h"
#include "ZBViewController.h"
#include "ZBWebView.h"

class ZBMineCollegeDetailCollegeWebViewController : public ZBViewController {
public:
    static constexpr const char* pageName = "PageMineCollegeDetailCollege";

    // Set before the view loads.
    std::string collegeId;
    std::string collegeName;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    const std::shared_ptr<ZBWebView>& webView();
    const std::shared_ptr<ScriptBridge>& bridge() const { return bridge_; }
    const std::shared_ptr<UIButton>& shareButton();
    const std::shared_ptr<ZBShareAlertView>& shareAlertView() const { return shareAlertView_; }
    // The page's address, also the link that is shared.
    const std::string& shareUrlStr() const { return shareUrlStr_; }
    const std::string& badgeUrlStr() const { return badgeUrlStr_; }

    void showShareAlertView();
    void hide();
    void shareOfButtonTag(long tag);
    void shareOfSNSTypes(const std::string& platform);

    static std::string pageURL(const std::string& feBaseURL, const std::string& collegeId);
    // The share text of a platform for a college page's title and address (pure).
    static std::string shareText(const std::string& platform, const std::string& title,
                                 const std::string& link, const std::string& weiboPageURL);

private:
    std::shared_ptr<ZBMineCollegeDetailCollegeWebViewController> self();
    void handlePageMessage(const Value& message);

    std::shared_ptr<ZBWebView> webView_;
    std::shared_ptr<ScriptBridge> bridge_;
    std::shared_ptr<UIButton> shareButton_;
    std::shared_ptr<ZBShareAlertView> shareAlertView_;
    std::string shareUrlStr_;
    std::string badgeUrlStr_;
};
