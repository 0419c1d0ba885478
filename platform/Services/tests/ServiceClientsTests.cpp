// The analytics, push-service, WeChat link and social-share clients: what they record, which set-up
// they keep, and how posts complete.
#include <gtest/gtest.h>

#include "AnalyticsClient.h"
#include "Log.h"
#include "PushServiceClient.h"
#include "ServicesTestSupport.h"
#include "SocialShareClient.h"
#include "WeChatLinkClient.h"

namespace {

// Exercises the AnalyticsClient, PushServiceClient, WeChatLinkClient and SocialShareClient
// singletons by calling them and reading back what they recorded. The singletons outlive a test,
// so SetUp resets all four and each test starts from a clean state. Log lines are captured into
// logged_, which lets tests search them for keys that must not appear. Push payloads, push errors
// and share completions arrive through the main queue, so tests run it until idle before they
// check them.
class ServiceClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs whatever an earlier test left on the queue before the resets; afterwards it would
        // act on the fresh state.
        RunLoop::main().runUntilIdle();
        AnalyticsClient::sharedInstance().reset();
        PushServiceClient::sharedInstance().reset();
        WeChatLinkClient::sharedInstance().reset();
        SocialShareClient::sharedInstance().reset();
        // At the most detailed level, so that a key written in even a minor message would be
        // caught.
        Log::setLevel(LogLevel::Verbose);
        Log::setCapture([this](LogLevel, const std::string& line) { logged_ += line + "\n"; });
    }
    // The queue is emptied while the capture is still in place, since pending work may log. The
    // capture holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override {
        RunLoop::main().runUntilIdle();
        Log::setCapture(nullptr);
        Log::setLevel(LogLevel::Info);
    }
    std::string logged_;
};

TEST_F(ServiceClientsTest, AnalyticsRecordsEventsAndPagesAndNeverLogsTheKey) {
    auto& analytics = AnalyticsClient::sharedInstance();
    const std::string key = "0123456789abcdef01234567";
    analytics.setLogEnabled(true);
    analytics.setAppVersion("2.3.0");
    analytics.startWithAppKey(key, 1);
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_TRUE(analytics.isStartedWithAppKey(key));
    EXPECT_FALSE(analytics.isStartedWithAppKey("other"));
    EXPECT_EQ(analytics.reportPolicy(), 1);
    EXPECT_EQ(analytics.appVersion(), "2.3.0");

    analytics.event("click_mine");
    analytics.event("click_loginbutton", {{"loginState", "success"}});
    // Two pages are begun and one of them is ended, which leaves "Page_Mine_Profile" open. Ending
    // a page that was never begun opens nothing, but is still recorded.
    analytics.beginLogPageView("PageMeSetting");
    analytics.beginLogPageView("Page_Mine_Profile");
    analytics.endLogPageView("PageMeSetting");
    analytics.endLogPageView("NeverBegun");

    auto events = analytics.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "click_mine");
    EXPECT_TRUE(events[0].attributes.empty());
    EXPECT_EQ(events[1].attributes.at("loginState"), "success");
    // Two begins and two ends, the unmatched one included.
    EXPECT_EQ(analytics.pageMarks().size(), 4u);
    EXPECT_EQ(analytics.openPages(), std::vector<std::string>{"Page_Mine_Profile"});
    // Shows that logging and capture really work; without it, the missing key on the next check
    // would prove nothing.
    EXPECT_NE(logged_.find("click_mine"), std::string::npos);
    EXPECT_EQ(logged_.find(key), std::string::npos);

    // An empty key does not start it.
    analytics.reset();
    // Follows a reset, so the earlier valid start cannot hide a wrong result.
    analytics.startWithAppKey("", 1);
    EXPECT_FALSE(analytics.isStarted());
}

// Keeps the error codes and payloads in the order they arrive, so a test can check both their
// number and their content.
class RecordingPushDelegate : public PushServiceClientDelegate {
public:
    void pushClientDidFail(const NSError& error) override { errors.push_back(error.code); }
    void pushClientDidReceivePayload(const Value& payload) override { payloads.push_back(payload); }
    std::vector<long> errors;
    std::vector<Value> payloads;
};

TEST_F(ServiceClientsTest, PushClientRecordsStartTokenAndAliasesAndDeliversPayloads) {
    auto& push = PushServiceClient::sharedInstance();
    auto delegate = std::make_shared<RecordingPushDelegate>();
    const std::string id = "AbCdEfGhIjKlMnOpQrStUv", key = "0123456789ABCDEFabcdef",
                      secret = "SecretSecretSecret1234";
    push.startWithAppId(id, key, secret, delegate);
    push.registerDeviceToken("a1b2c3");
    push.bindAlias("10086");
    // An alias is released only by its own name, so "10086" survives this call and goes with the
    // next unbind.
    push.unbindAlias("other");  // not the bound one: stays bound
    EXPECT_EQ(push.alias(), "10086");
    push.unbindAlias("10086");
    push.resume();

    EXPECT_TRUE(push.isStartedWithCredentials(id, key, secret));
    // Every part of the credentials has to match; here only the secret differs.
    EXPECT_FALSE(push.isStartedWithCredentials(id, key, "other"));
    EXPECT_EQ(push.deviceToken(), "a1b2c3");
    EXPECT_EQ(push.alias(), "");
    std::vector<std::string> names;
    // The record keeps calls in order, including the unbind that changed nothing, hence two
    // "unbindAlias" entries. No recorded argument may contain the key or the secret.
    for (const auto& call : push.calls()) {
        names.push_back(call.name);
        EXPECT_EQ(call.argument.find(secret), std::string::npos);
        EXPECT_EQ(call.argument.find(key), std::string::npos);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"start", "registerDeviceToken", "bindAlias", "unbindAlias",
                                               "unbindAlias", "resume"}));

    push.deliverPayloadForTesting(Value{{"mode", 3}});
    EXPECT_TRUE(delegate->payloads.empty());  // delivered on the main queue
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->payloads.size(), 1u);
    EXPECT_EQ(delegate->payloads[0]["mode"].intValue(), 3);

    // Incomplete credentials: not started, the delegate hears of it; nothing about the key in the log.
    push.reset();
    push.startWithAppId(id, key, "", delegate);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(push.isStarted());
    // Exactly one error over the whole test, so the complete start earlier reported none.
    EXPECT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(logged_.find(key), std::string::npos);
}

TEST_F(ServiceClientsTest, WeChatLinkHandlesOnlyURLsOfItsRegisteredId) {
    auto& wechat = WeChatLinkClient::sharedInstance();
    // Refused before registration and not recorded either, which is why only two URLs are counted
    // at the end.
    EXPECT_FALSE(wechat.handleOpenURL("wx0123456789abcdef://oauth"));  // nothing registered yet
    EXPECT_FALSE(wechat.registerApp(""));
    EXPECT_TRUE(wechat.registerApp("wx0123456789abcdef"));
    EXPECT_EQ(wechat.registeredAppId(), "wx0123456789abcdef");
    struct Case {
        const char* url;
        bool handled;
    };
    // The whole scheme has to equal the registered id, without regard to case. The third case
    // differs only in its last character, "e" for "f", and the last one has the right id but no
    // "://".
    const Case cases[] = {{"wx0123456789abcdef://platformId=wechat", true},
                          {"WX0123456789ABCDEF://pay", true},
                          {"wx0123456789abcdee://oauth", false},
                          {"tencent1104://x", false},
                          {"wx0123456789abcdef", false}};
    for (const auto& c : cases) EXPECT_EQ(wechat.handleOpenURL(c.url), c.handled) << c.url;
    EXPECT_EQ(wechat.handledURLs().size(), 2u);
}

TEST_F(ServiceClientsTest, ShareTargetsOfMissingAppsAreHiddenOnlyWhenAskedTo) {
    auto& share = SocialShareClient::sharedInstance();
    // The list's order matters as well as its content, because visiblePlatforms is compared as a
    // vector and must keep the order it was given.
    const std::vector<std::string> all = {"qq", "qzone", "wxsession", "wxtimeline", "sina"};
    // By default every app is there.
    EXPECT_EQ(share.visiblePlatforms(all), all);
    share.setInstalledURLSchemes({"weixin"});
    EXPECT_TRUE(share.canOpenURL("weixin://"));
    EXPECT_FALSE(share.canOpenURL("mqq://"));
    // Knowing which apps are installed is not enough to hide a target; that starts with
    // hideNotInstalledPlatforms.
    EXPECT_EQ(share.visiblePlatforms(all), all);  // nothing hidden yet
    share.hideNotInstalledPlatforms({"qq", "qzone", "wxsession", "wxtimeline"});
    struct Case {
        std::set<std::string> installed;
        std::vector<std::string> visible;
    };
    // One app can stand behind several targets: "weixin" brings back wxsession and wxtimeline, and
    // "mqq" brings back qq and qzone. Sina was not named in the call above, so it stays visible
    // even when nothing is installed.
    const Case cases[] = {
        {{}, {"sina"}},
        {{"weixin"}, {"wxsession", "wxtimeline", "sina"}},
        {{"mqq"}, {"qq", "qzone", "sina"}},
        {{"mqq", "weixin"}, all},
    };
    for (const auto& c : cases) {
        // Each call replaces the previous set of schemes, and visibility follows it without a new
        // call to hide.
        share.setInstalledURLSchemes(c.installed);
        EXPECT_EQ(share.visiblePlatforms(all), c.visible);
    }
}

TEST_F(ServiceClientsTest, SharePostsRecordTheirDataAndCompleteWithTheChosenCode) {
    auto& share = SocialShareClient::sharedInstance();
    share.setToastHidden(true, 1000001);
    EXPECT_TRUE(share.isToastHidden());
    EXPECT_EQ(share.toastPosition(), 1000001);
    // The default share data is shared by all posts, and each post keeps its own copy of it as it
    // stood when the post was made.
    share.defaultShareData().qqData.messageType = SocialShareMessageTypeQQImage;
    share.defaultShareData().qzoneData.url = "http://cdn/x.jpg";
    share.defaultShareData().wechatSessionData.messageType = SocialShareMessageTypeWechatImage;

    std::vector<int> codes;
    // Codes are collected in the order the completions run, which the check below expects to be
    // the order of posting.
    auto record = [&](const SocialShareResponse& r) { codes.push_back(r.responseCode); };
    share.post({"qq"}, "Veltrasco", nullptr, nullptr, nullptr, record);
    // Applies to later posts only. The first post keeps its 200, although its completion has not
    // run yet.
    share.setResponseCodeForTesting(SocialShareResponseCancel);
    share.defaultShareData().qzoneData.url = "http://cdn/y.jpg";  // later changes do not alter the first post
    auto resource = std::make_shared<SocialShareURLResource>(
        SocialShareURLResource{SocialShareURLResource::Image, "http://b/badge.png"});
    share.post({"qzone"}, "text", nullptr, resource, nullptr, record);
    share.setResponseCodeForTesting(5000);
    share.post({"wxsession"}, "text", nullptr, nullptr, nullptr, record);
    share.post({"facebook"}, "text", nullptr, nullptr, nullptr, record);  // unknown platform
    // An empty platform list fails just as an unknown name does. The chosen code, still 5000, is
    // not used for either.
    share.post({}, "text", nullptr, nullptr, nullptr, record);
    EXPECT_TRUE(codes.empty());  // completions come on the main queue
    RunLoop::main().runUntilIdle();

    EXPECT_EQ(codes, (std::vector<int>{200, 5052, 5000, SocialShareResponseFail, SocialShareResponseFail}));
    const auto& posts = share.posts();
    // The two failed posts are recorded too.
    ASSERT_EQ(posts.size(), 5u);
    EXPECT_EQ(posts[0].platforms, std::vector<std::string>{"qq"});
    EXPECT_EQ(posts[0].text, "Veltrasco");
    EXPECT_EQ(posts[0].data.qqData.messageType, SocialShareMessageTypeQQImage);
    EXPECT_EQ(posts[0].data.qzoneData.url, "http://cdn/x.jpg");
    EXPECT_EQ(posts[1].data.qzoneData.url, "http://cdn/y.jpg");
    ASSERT_TRUE(posts[1].urlResource);
    EXPECT_EQ(posts[1].urlResource->url, "http://b/badge.png");
    // The record holds the code its own post was given, although the chosen code has changed
    // since.
    EXPECT_EQ(posts[1].responseCode, 5052);
}

TEST_F(ServiceClientsTest, ShareClientKeepsItsSetUpAndClaimsOnlyItsPlatformsURLs) {
    auto& share = SocialShareClient::sharedInstance();
    share.setAppKey("0123456789abcdef01234567");
    share.setLogEnabled(false);
    share.setSupportedInterfaceOrientations(30);
    share.setWechatAppId("wx0123456789abcdef", "0123456789abcdef0123456789abcdef", "http://maker");
    share.setSinaSSOWithAppKey("1234567890", "0123456789abcdef0123456789abcdef", "http://maker/cb");
    share.setQQWithAppId("1104567890", "AbBsCiHt73330084", "http://maker");
    EXPECT_TRUE(share.isConfiguredWithAppKey("0123456789abcdef01234567"));
    EXPECT_EQ(share.supportedInterfaceOrientations(), 30);
    struct Case {
        const char* url;
        bool handled;
    };
    // The last two are refused: "weixin" is the scheme of the WeChat app itself, not of this
    // registration, and the web address given at set-up is not a callback scheme.
    const Case cases[] = {{"wx0123456789abcdef://oauth", true},
                          {"tencent1104567890://qzapp", true},
                          {"wb1234567890://response", true},
                          {"weixin://", false},
                          {"http://maker", false}};
    for (const auto& c : cases) EXPECT_EQ(share.handleOpenURL(c.url), c.handled) << c.url;
    // The count starts from the reset in SetUp, so one call gives exactly 1.
    share.applicationDidBecomeActive();
    EXPECT_EQ(share.becameActiveCount(), 1);
}

}  // namespace
