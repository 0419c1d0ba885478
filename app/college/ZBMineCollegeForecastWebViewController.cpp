#include "ZBRegion.h"
#include "ZBMineCollegeForecastWebViewController.h"

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "URLEncode.h"
#include "ZBEnvManager.h"
#include "ZBNetworkUtil.h"

void ZBMineCollegeForecastWebViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    contentView()->addSubview(webView());
    webView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

const std::shared_ptr<ZBWebView>& ZBMineCollegeForecastWebViewController::webView() {
    if (!webView_) {
        webView_ = ZBWebView::create();
        webView_->loadRequest(NSURLRequest(pageURL()));
    }
    return webView_;
}

std::string ZBMineCollegeForecastWebViewController::pageURL() const {
    auto account = AuthorizationCenter::defaultCenter().account();
    return pageURL(ZBEnvManager::sharedInstance().feBaseURL(), scoreGoal, scoreType, gradeRank.value_or(""),
                   account ? account->regionCode() : "");
}

std::string ZBMineCollegeForecastWebViewController::pageURL(const std::string& feBaseURL,
                                                            const std::string& scoreGoal,
                                                            const std::string& scoreType,
                                                            const std::string& gradeRank,
                                                            const std::string& regionCode) {
    auto segment = [](const std::string& text) { return URLEncode::encodeURLComponent(text) + "/"; };
    return feBaseURL + "/#/university/forecast/" + segment(scoreGoal) + segment(scoreType) +
           segment(gradeRank.empty() ? "0" : gradeRank) +
           URLEncode::encodeURLComponent(regionCode.empty() ? ZBRegion::defaultRegionCode : regionCode);
}
