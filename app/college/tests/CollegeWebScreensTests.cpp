// The forecast and college pages against the demo's web front end: what the page may tell them through
// the script bridge (and what a page elsewhere may not), the captured picture, the share texts and what
// each post carries, Qzone's single upload and how a post ends.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "CollegeTestSupport.h"
#include "Crypto.h"
#include "DemoPictureRoutes.h"
#include "NSTimeZone.h"
#include "ScreenRenderer.h"
#include "UIApplication.h"
#include "UIImage.h"
#include "ZBCapturedImage.h"
#include "ZBEnvManager.h"
#include "ZBMIneCollegeForecastHeaderView.h"
#include "ZBMineCollegeDetailCollegeWebViewController.h"
#include "ZBMineCollegeForecastWebViewController.h"
#include "ZBNavigationController.h"
#include "ZBWebViewController.h"

namespace {

using Forecast = ZBMineCollegeForecastWebViewController;
using CollegePage = ZBMineCollegeDetailCollegeWebViewController;

// A data address of a small PNG picture.
std::string pictureAddress() {
    auto image = UIImage::imageWithColor(UIColor::colorWithRGB(238, 107, 82), CGSizeMake(4, 3));
    return "data:image/png;base64," + base64Encode(UIImagePNGRepresentation(image));
}

class CollegeWebScreensTest : public CollegeFixture {
protected:
    // Fades and toasts run on the manual clock.
    CollegeWebScreensTest() { needs_.manualClock = true; }

    template <class Screen>
    void show(const std::shared_ptr<Screen>& screen) {
        navigation_ = ZBNavigationController::create(std::make_shared<ZBViewController>());
        window_->setRootViewController(navigation_);
        settle();
        navigation_->pushViewController(screen, false);
        settle();
        auto view = screen->webView();
        ASSERT_TRUE(waitFor([&] { return !view->isLoading() && view->estimatedProgress() >= 1; }));
        settle();
    }
    std::shared_ptr<Forecast> showForecast() {
        auto screen = std::make_shared<Forecast>();
        screen->scoreGoal = "600";
        screen->scoreType = "1";
        show(screen);
        return screen;
    }
    std::shared_ptr<CollegePage> showCollegePage(const std::string& collegeId = "c1001") {
        auto screen = std::make_shared<CollegePage>();
        screen->collegeId = collegeId;
        screen->collegeName = "北京大学";
        show(screen);
        return screen;
    }
    // The page on show now lies outside the web front end: the front end moves to another host.
    void moveFrontEndElsewhere() {
        std::string other = demo().baseURL();
        other.replace(other.find("127.0.0.1"), 9, "localhost");
        useService(other);
        ZBEnvManager::sharedInstance().setEnvironmentParams();
    }
    // Answers the screen's last request for the captured picture and waits until the answer has been read
    // (off the main thread): every answer replaces the picture, by a new one or by none.
    void answerScreenShot(const std::shared_ptr<Forecast>& screen, const Value& answer) {
        const auto& log = screen->bridge()->pageLog();
        ASSERT_FALSE(log.empty());
        ASSERT_EQ(log.back().data, Value("getShareSreenShot"));
        const auto before = screen->shareImage();
        ASSERT_TRUE(screen->bridge()->answerFromPage(log.back().callbackId, answer));
        ASSERT_TRUE(waitFor([&] { return screen->shareImage() != before; }));
        settle();
    }
    // Uploads start by asking the name service where the picture goes.
    std::size_t uploads() {
        std::size_t n = 0;
        for (const auto& request : requestLog("/nameservice/getAddrByName"))
            n += request.query.find("KSCloudUpload") != std::string::npos;
        return n;
    }
    std::shared_ptr<ZBNavigationController> navigation_;
};

TEST_F(CollegeWebScreensTest, ForecastTakesTitleShareButtonAndScoreFromTheFrontEndOnly) {
    ASSERT_TRUE(signInToDemo());
    auto screen = showForecast();
    EXPECT_EQ(screen->webView()->request().URL(),
              ZBEnvManager::sharedInstance().feBaseURL() + "/#/university/forecast/600/1/0/001011");
    // Once loaded, the front end's page names the screen and asks for the share button itself.
    passTime(0.5);
    EXPECT_EQ(screen->titleLabel()->text(), "录取预测");
    EXPECT_TRUE(screen->rightBarButton()->superview());
    EXPECT_EQ(screen->shareButton()->alpha(), 1);
    EXPECT_EQ(screen->forecastScore(), "");

    // Values of the wrong type change nothing.
    screen->bridge()->injectMessageFromPage(
        Value{{"setTitle", Value(5)}, {"showShare", Value("1")}, {"setShareForecastScore", Value(598)}});
    passTime(0.5);
    EXPECT_EQ(screen->titleLabel()->text(), "录取预测");
    EXPECT_EQ(screen->forecastScore(), "");

    screen->bridge()->injectMessageFromPage(Value{
        {"setTitle", Value("高考预测")}, {"showShare", Value(1)}, {"setShareForecastScore", Value("598")}});
    passTime(0.5);
    EXPECT_EQ(screen->titleLabel()->text(), "高考预测");
    EXPECT_TRUE(screen->rightBarButton()->superview());
    EXPECT_EQ(screen->shareButton()->alpha(), 1);
    EXPECT_EQ(screen->forecastScore(), "598");

    // A message without "showShare" 1 takes an open sheet away at once; the button stays.
    ASSERT_TRUE(driver_.tap(screen->shareButton()));
    passTime(0.5);
    ASSERT_TRUE(screen->shareAlertView() && screen->shareAlertView()->superview());
    screen->bridge()->injectMessageFromPage(Value{{"showShare", Value(0)}});
    settle();
    EXPECT_FALSE(screen->shareAlertView());
    EXPECT_EQ(screen->shareButton()->alpha(), 1);

    // The help button opens the explanation page.
    ASSERT_TRUE(driver_.tap(screen->rightBarButton()));
    passTime(0.5);
    auto help = std::dynamic_pointer_cast<ZBWebViewController>(navigation_->topViewController());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->urlStr(), ZBEnvManager::sharedInstance().feBaseURL() + "/#/university/introduction");
    EXPECT_EQ(help->navTitle(), "说明");
    navigation_->popViewControllerAnimated(false);
    settle();

    // The same messages from a page outside the web front end are ignored.
    moveFrontEndElsewhere();
    screen->bridge()->injectMessageFromPage(
        Value{{"setTitle", Value("别处")}, {"setShareForecastScore", Value("1")}});
    settle();
    EXPECT_EQ(screen->titleLabel()->text(), "高考预测");
    EXPECT_EQ(screen->forecastScore(), "598");
}

TEST_F(CollegeWebScreensTest, CapturedPictureIsTakenOnlyFromAcceptedReadablePictures) {
    ASSERT_TRUE(signInToDemo());
    auto screen = showForecast();
    screen->bridge()->injectMessageFromPage(Value{{"showShare", Value(1)}});
    passTime(0.5);
    struct Case {
        const char* what;
        Value answer;
        bool picture;
    };
    const std::string fe = ZBEnvManager::sharedInstance().feBaseURL();
    const Case cases[] = {
        {"a PNG data address", Value(pictureAddress()), true},
        {"not a picture", Value("data:image/png;base64," + base64Encode(std::string_view("plain text"))),
         false},
        {"broken Base64", Value("data:image/png;base64,@@@@"), false},
        {"another media type", Value("data:text/html;base64,PGI+"), false},
        {"a local file", Value("file:///etc/passwd"), false},
        {"plain http on the front end", Value(fe + "/shot.png"), false},
        {"not text", Value(12), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each answer replaces the picture, also by none.
        ASSERT_TRUE(driver_.tap(screen->shareButton()));
        passTime(0.5);
        answerScreenShot(screen, Value(pictureAddress()));
        ASSERT_TRUE(screen->shareImage());
        screen->hide();
        passTime(0.5);
        ASSERT_TRUE(driver_.tap(screen->shareButton()));
        passTime(0.5);
        answerScreenShot(screen, c.answer);
        EXPECT_EQ(screen->shareImage() != nullptr, c.picture);
        screen->hide();
        passTime(0.5);
    }
}

TEST(CapturedPictureSource, DataPicturesAndHttpsOnTheFrontEndOnly) {
    using Source = ZBCapturedImage::Source;
    struct Case {
        const char* address;
        const char* fe;
        Source source;
    } cases[] = {
        {"data:image/png;base64,AAAA", "http://fe.example", Source::DataAddress},
        {"DATA:IMAGE/JPEG;BASE64,AAAA", "http://fe.example", Source::DataAddress},
        {"data:image/gif;base64,AAAA", "http://fe.example", Source::None},
        {"data:image/svg+xml;base64,AAAA", "https://fe.example", Source::None},
        {"https://fe.example/shot.png", "https://fe.example", Source::FrontEnd},
        {"https://FE.example:443/a", "https://fe.example:443", Source::FrontEnd},
        {"https://fe.example.evil.com/shot.png", "https://fe.example", Source::None},
        {"https://fe.example@evil.com/shot.png", "https://fe.example", Source::None},
        {"https://fe.example:8443/shot.png", "https://fe.example", Source::None},
        {"http://fe.example/shot.png", "http://fe.example", Source::None},
        {"file:///tmp/shot.png", "https://fe.example", Source::None},
        {"", "https://fe.example", Source::None},
    };
    for (const auto& c : cases) EXPECT_EQ(ZBCapturedImage::source(c.address, c.fe), c.source) << c.address;
    // Above the size cap nothing is read.
    const std::string big(ZBCapturedImage::maxBytes / 3 * 4 + 8, 'A');
    EXPECT_FALSE(ZBCapturedImage::bytes("data:image/png;base64," + big, "http://fe.example"));
    EXPECT_TRUE(ZBCapturedImage::bytes("data:image/png;base64,AAAA", "http://fe.example"));
}

TEST(ForecastShareText, PerPlatformWithTheDayWithoutLeadingZeros) {
    const std::string store = "https://store.example/app", weibo = "https://weibo.example/q";
    const std::string day =
        "#Veltrasco#2017.6.8, 598分，这是今天预测的结果。每一次练习，每一次反思都在让人进步。 ";
    EXPECT_EQ(Forecast::shareText("sina", 2017, 6, 8, "598", store, weibo),
              day + store + "（分享自 " + weibo + "）");
    EXPECT_EQ(Forecast::shareText("qzone", 2017, 6, 8, "598", store, weibo), day + store);
    for (const char* platform : {"qq", "wxsession", "wxtimeline"})
        EXPECT_EQ(Forecast::shareText(platform, 2017, 6, 8, "598", store, weibo), "Veltrasco") << platform;
}

TEST_F(CollegeWebScreensTest, ForecastSharesTheCapturedPictureAndUploadsItOnceForQzone) {
    ASSERT_TRUE(signInToDemo());
    UIApplication::sharedApplication().registerInstalledScheme("mqq");
    UIApplication::sharedApplication().registerInstalledScheme("weixin");
    ZBEnvManager::sharedInstance().applySettings(
        Value{{"clients", Value{{"appStoreURL", Value("https://store.example/app")},
                                {"weiboPageURL", Value("https://weibo.example/q")}}}});
    // 8 June 2017, half past midnight in UTC+8 (still the 7th in UTC).
    ScopedManualClock clock(1496853000);
    NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600));
    auto screen = showForecast();
    screen->bridge()->injectMessageFromPage(Value{
        {"setTitle", Value("高考预测")}, {"showShare", Value(1)}, {"setShareForecastScore", Value("598")}});
    clock.advance(0.5);
    settle();
    auto& client = SocialShareClient::sharedInstance();

    // Before the page answers there is no picture: a post carries none, and Qzone has nothing to upload.
    client.setResponseCodeForTesting(SocialShareResponseCancel);
    ASSERT_TRUE(driver_.tap(screen->shareButton()));
    clock.advance(0.5);
    settle();
    ASSERT_TRUE(driver_.tapText("QQ空间"));
    settle();
    EXPECT_TRUE(client.posts().empty());
    EXPECT_EQ(uploads(), 0u);
    EXPECT_TRUE(driver_.findViewWithText("分享失败"));
    clock.advance(2);  // the toast goes
    settle();

    answerScreenShot(screen, Value(pictureAddress()));
    ASSERT_TRUE(screen->shareImage());
    ASSERT_TRUE(driver_.tapText("新浪微博"));
    settle();
    ASSERT_EQ(client.posts().size(), 1u);
    EXPECT_EQ(client.posts().back().text,
              "#Veltrasco#2017.6.8, 598分，这是今天预测的结果。每一次练习，每一次反思都在让人进步。 "
              "https://store.example/app（分享自 https://weibo.example/q）");
    EXPECT_EQ(client.posts().back().image, screen->shareImage());
    EXPECT_TRUE(client.isToastHidden());
    // Cancelled in the other app: the sheet stays.
    EXPECT_TRUE(screen->shareAlertView()->superview());

    ASSERT_TRUE(driver_.tapText("微信好友"));
    settle();
    EXPECT_EQ(client.posts().back().text, "Veltrasco");
    EXPECT_EQ(client.posts().back().data.wechatSessionData.messageType, SocialShareMessageTypeWechatImage);

    // Qzone: uploaded once, then linked by its address.
    ASSERT_TRUE(driver_.tapText("QQ空间"));
    ASSERT_TRUE(waitFor([&] { return client.posts().size() == 3; }));
    const std::string link = screen->imageUrlStr();
    EXPECT_EQ(link.rfind(demo().baseURL() + "/nameservice/downloadImage?attachmentId=", 0), 0u) << link;
    EXPECT_EQ(client.posts().back().data.qzoneData.url, link);
    EXPECT_EQ(uploads(), 1u);
    ASSERT_TRUE(driver_.tapText("QQ空间"));
    settle();
    ASSERT_EQ(client.posts().size(), 4u);
    EXPECT_EQ(client.posts().back().data.qzoneData.url, link);
    EXPECT_EQ(uploads(), 1u);
    NSTimeZone::resetDefaultTimeZone();
}

TEST_F(CollegeWebScreensTest, PostEndingsShowTheirToastAndCloseTheSheetUnlessCancelled) {
    ASSERT_TRUE(signInToDemo());
    auto screen = showCollegePage();
    screen->bridge()->injectMessageFromPage(Value{{"showShare", Value(1)}});
    settle();
    auto& client = SocialShareClient::sharedInstance();
    struct Case {
        int code;
        const char* toast;
        bool sheetStays;
    } cases[] = {
        {SocialShareResponseSuccess, "分享成功", false},
        {SocialShareResponseCancel, nullptr, true},
        {SocialShareResponseFail, "分享失败", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        client.setResponseCodeForTesting(c.code);
        ASSERT_TRUE(driver_.tap(screen->shareButton()));
        passTime(0.5);
        auto sheet = screen->shareAlertView();
        ASSERT_TRUE(driver_.tapText("新浪微博"));
        settle();
        if (c.toast) {
            EXPECT_TRUE(driver_.findViewWithText(c.toast));
        }
        passTime(0.5);
        EXPECT_EQ(sheet->superview() != nullptr, c.sheetStays);
        if (sheet->superview()) sheet->removeFromSuperview();
        passTime(1.5);
    }
}

TEST_F(CollegeWebScreensTest, CollegePageTakesBadgeTitleAndShareButtonAndSharesItsLink) {
    ASSERT_TRUE(signInToDemo());
    // A page that sets no title (the front end knows no such college): a share uses an empty one.
    auto unknown = showCollegePage("c0000");
    EXPECT_EQ(unknown->titleLabel()->text(), "");
    EXPECT_FALSE(unknown->shareButton()->superview());
    auto& client = SocialShareClient::sharedInstance();
    unknown->shareOfSNSTypes("qq");
    settle();
    ASSERT_EQ(client.posts().size(), 1u);
    EXPECT_EQ(client.posts().back().data.qqData.title, "");
    EXPECT_FALSE(client.posts().back().urlResource);

    auto screen = showCollegePage("c1001");
    const std::string link = ZBEnvManager::sharedInstance().feBaseURL() + "/#/university/c1001";
    EXPECT_EQ(screen->shareUrlStr(), link);
    EXPECT_EQ(screen->webView()->paginationMode(), UIWebPaginationMode::TopToBottom);
    // Once loaded, the college's page names the screen, asks for the share button and gives its badge.
    EXPECT_EQ(screen->titleLabel()->text(), "京澜综合大学");
    EXPECT_EQ(screen->shareButton()->superview(), screen->navigationBar());
    EXPECT_EQ(screen->badgeUrlStr(), DemoPictureRoutes::url(demo(), "college-badge-1.png"));

    const std::string badge = demo().baseURL() + "/nameservice/downloadImage?attachmentId=college-badge-1";
    screen->bridge()->injectMessageFromPage(
        Value{{"showShare", Value(1)}, {"setShareBadgeUrl", Value(badge)}, {"setTitle", Value("北京大学")}});
    settle();
    EXPECT_EQ(screen->shareButton()->superview(), screen->navigationBar());
    EXPECT_EQ(screen->titleLabel()->text(), "北京大学");
    EXPECT_EQ(screen->badgeUrlStr(), badge);

    // Shares: the fixed sentence, the title, the link and the badge; Weibo has it all in its text.
    for (const char* platform : {"qq", "wxsession"}) {
        screen->shareOfSNSTypes(platform);
        settle();
        const auto& post = client.posts().back();
        EXPECT_EQ(post.text, "这是我想考的大学之一，想知道自己和理想大学的差距吗？");
        ASSERT_TRUE(post.urlResource);
        EXPECT_EQ(post.urlResource->url, badge);
        EXPECT_FALSE(post.image);
    }
    EXPECT_EQ(client.posts().back().data.wechatSessionData,
              (SocialSharePlatformData{SocialShareMessageTypeWechatWeb, "北京大学", link}));
    EXPECT_EQ(client.posts()[1].data.qqData,
              (SocialSharePlatformData{SocialShareMessageTypeDefault, "北京大学", link}));
    ZBEnvManager::sharedInstance().applySettings(
        Value{{"clients", Value{{"weiboPageURL", Value("https://weibo.example/q")}}}});
    screen->shareOfSNSTypes("sina");
    settle();
    EXPECT_EQ(client.posts().back().text, "北京大学，这是我想考的大学之一，想知道自己和理想大学的差距吗？" +
                                              link + " （分享自 https://weibo.example/q）");

    // A message with only a title keeps the button and clears the badge; "showShare" 0 takes it away.
    screen->bridge()->injectMessageFromPage(Value{{"setTitle", Value("北京大学招生")}});
    settle();
    EXPECT_EQ(screen->titleLabel()->text(), "北京大学招生");
    EXPECT_TRUE(screen->shareButton()->superview());
    EXPECT_EQ(screen->badgeUrlStr(), "");
    screen->bridge()->injectMessageFromPage(Value{{"showShare", Value(0)}});
    settle();
    EXPECT_FALSE(screen->shareButton()->superview());

    // A page outside the web front end is not heard.
    moveFrontEndElsewhere();
    screen->bridge()->injectMessageFromPage(Value{{"showShare", Value(1)}, {"setTitle", Value("别处")}});
    settle();
    EXPECT_FALSE(screen->shareButton()->superview());
    EXPECT_EQ(screen->titleLabel()->text(), "北京大学招生");
}

TEST(ForecastGauge, RingLeavesItsGapAtTheUpperLeftWithTheDotInIt) {
    auto gauge = ZBMIneCollegeForecastHeaderView::create(CGRectMake(0, 0, 375, 225));
    gauge->forecastLabel()->setText("75%");
    gauge->layoutIfNeeded();
    EXPECT_NEAR(gauge->forecastLabel()->center().x, 187.5, 0.5);
    EXPECT_NEAR(gauge->forecastLabel()->center().y, 109.5, 0.5);
    auto image = ScreenRenderer::snapshotView(gauge, 2);
    ASSERT_TRUE(image);
    auto pixel = [&](CGFloat x, CGFloat y) {
        std::uint8_t rgba[4];
        image->CGImage()->pixelAt(int(x * 2), int(y * 2), rgba);
        return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    // On the ring at the bottom and the right: the accent colour; in the gap's dot: yellow; inside: the
    // background.
    EXPECT_EQ(pixel(187.5, 112.5 + 72.5), (std::array<int, 3>{238, 107, 82}));
    EXPECT_EQ(pixel(187.5 + 72.5, 112.5), (std::array<int, 3>{238, 107, 82}));
    EXPECT_EQ(pixel(120, 86), (std::array<int, 3>{247, 190, 56}));
    EXPECT_EQ(pixel(150, 150), (std::array<int, 3>{250, 250, 250}));
}

}  // namespace
