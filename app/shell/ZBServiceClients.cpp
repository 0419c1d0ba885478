/*
 * Hands the configured credentials to the WeChat, analytics, sharing and feedback clients.
 * `registerThirdPart` is the full entry: it registers the WeChat app id, then runs
 * `setUpServiceClients` for the rest.
 */
#include "ZBServiceClients.h"

#include "AnalyticsClient.h"
#include "AppConfig.h"
#include "FeedbackClient.h"
#include "SocialShareClient.h"
#include "WeChatLinkClient.h"
#include "ZBEnvManager.h"
#include "ZVEnv.h"

void ZBServiceClients::registerThirdPart() {
    WeChatLinkClient::sharedInstance().registerApp(
        ZBEnvManager::sharedInstance().clientCredentials().wechatAppId);
    setUpServiceClients();
}

void ZBServiceClients::setUpServiceClients() {
    const ZBEnvManager::ClientCredentials c = ZBEnvManager::sharedInstance().clientCredentials();
    // One key, chosen by environment, serves analytics, sharing and feedback alike. It is picked
    // once per call, whereas the feedback address is passed as a function that reads the base URL
    // each time it is called.
    const std::string analyticsKey =
        ZVEnv::isDevelopmentEnv() ? c.analyticsDevelopmentAppKey : c.analyticsProductionAppKey;
    auto& analytics = AnalyticsClient::sharedInstance();
    // Logging and version are set before the start, so they already apply when the client begins.
    analytics.setLogEnabled(false);
    analytics.setAppVersion(AppConfig::version());
    analytics.startWithAppKey(analyticsKey, 1);

    auto& share = SocialShareClient::sharedInstance();
    share.setAppKey(analyticsKey);
    share.setLogEnabled(false);
    FeedbackClient::sharedInstance().setAppKey(analyticsKey);
    share.setSupportedInterfaceOrientations(30);
    share.setWechatAppId(c.wechatAppId, c.wechatAppSecret, c.makerPageURL);
    share.setSinaSSOWithAppKey(c.weiboAppKey, c.weiboAppSecret, c.weiboRedirectURL);
    share.setQQWithAppId(c.qqAppId, c.qqAppKey, c.makerPageURL);
    FeedbackClient::sharedInstance().setLogEnabled(false);
    // The feedback service's stand-in answers beside the school's service, in the current environment.
    FeedbackClient::sharedInstance().setServiceAddress(
        [] { return ZBEnvManager::sharedInstance().baseURL(); });
    // Weibo is configured above but not listed here, so it is not hidden by this call when its app
    // is missing.
    share.hideNotInstalledPlatforms({SocialSharePlatformQQ, SocialSharePlatformQzone,
                                     SocialSharePlatformWechatSession, SocialSharePlatformWechatTimeline});
}
