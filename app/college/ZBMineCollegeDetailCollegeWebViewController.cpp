#include "ZBMineCollegeDetailCollegeWebViewController.h"

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "URLEncode.h"
#include "ZBEnvManager.h"

void ZBMineCollegeDetailCollegeWebViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    contentView()->addSubview(webView());
    webView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

void ZBMineCollegeDetailCollegeWebViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView("PageMineCollegeDetailCollege");
}

void ZBMineCollegeDetailCollegeWebViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("PageMineCollegeDetailCollege");
}

const std::shared_ptr<ZBWebView>& ZBMineCollegeDetailCollegeWebViewController::webView() {
    if (!webView_) {
        shareUrlStr_ = pageURL(ZBEnvManager::sharedInstance().feBaseURL(), collegeId);
        webView_ = ZBWebView::create();
        webView_->loadRequest(NSURLRequest(shareUrlStr_));
    }
    return webView_;
}

std::string ZBMineCollegeDetailCollegeWebViewController::pageURL(const std::string& feBaseURL,
                                                                 const std::string& collegeId) {
    return feBaseURL + "/#/university/" + URLEncode::encodeURLComponent(collegeId);
}
