// The share sheet (targets left out when their app is missing) and the screen share: the captured
// screen posted with the per-platform data, and the outcomes 200, 5052 and failure.
#include <gtest/gtest.h>

#include "MeScreensTestSupport.h"
#include "ScreenRenderer.h"
#include "ZBEnvManager.h"
#include "ZBViewController.h"
#include "ZBViewControllerShareUtil.h"

namespace {

// Drives the share sheet and reads back what SocialShareClient recorded. ShareTest shows a screen
// as root, makes it the delegate of the share util and runs on the manual clock: a test begins a
// share with a captured picture, lets 0.3 s pass so the sheet is up, taps a target by its text,
// then checks the recorded post, the toast and whether the sheet is still in a view.
// QzoneShareTest does the same against the demo service, because that target uploads the picture
// first. Installed schemes decide which targets a sheet offers, so tests register them before a
// sheet is made.
class ShareTest : public MeScreenTest {
protected:
    void SetUp() override {
        MeScreenTest::SetUp();
        screen_ = std::make_shared<ZBViewController>();
        screen_->setTitle("成绩分享");
        showRoot(screen_);
        util_ = std::make_shared<ZBViewControllerShareUtil>();
        util_->setDelegate(screen_);
        util_->setShareText("我在Quillon查到了这次考试的成绩");
    }
    // Schemes add up until the application is reset, so a test that needs fewer of them has to
    // reset first.
    void install(std::initializer_list<const char*> schemes) {
        for (const char* scheme : schemes) UIApplication::sharedApplication().registerInstalledScheme(scheme);
    }
    // Tags come back in the order the group view holds them, so comparing the result checks the
    // order of the buttons as well as which are there. The cast only serves to call groupView() on
    // a const sheet; nothing is changed.
    std::vector<long> shownTags(const ZBShareAlertView& sheet) {
        std::vector<long> tags;
        for (const auto& view : const_cast<ZBShareAlertView&>(sheet).groupView()->containViews())
            tags.push_back(view->tag());
        return tags;
    }
    std::shared_ptr<UIImage> capture() { return ScreenRenderer::snapshotView(screen_->view()); }

    std::shared_ptr<ZBViewController> screen_;
    std::shared_ptr<ZBViewControllerShareUtil> util_;
};

TEST_F(ShareTest, TargetsWhoseAppIsMissingAreLeftOut) {
    struct Case {
        const char* name;
        std::vector<const char*> schemes;
        // Tags expected in order: 1 and 2 come with mqq, 3 and 4 with weixin, and 5 needs no
        // scheme, so it shows even when neither app is installed.
        std::vector<long> tags;
    } cases[] = {
        {"neither", {}, {5}},
        {"WeChat only", {"weixin"}, {3, 4, 5}},
        {"QQ only", {"mqq"}, {1, 2, 5}},
        {"both", {"mqq", "weixin"}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the schemes of the round before; otherwise "QQ only" would still have weixin and
        // show 3 and 4 too.
        UIApplication::sharedApplication().resetForTesting();
        for (const char* scheme : c.schemes) install({scheme});
        auto sheet = ZBShareAlertView::create(screen_->view()->bounds());
        EXPECT_EQ(shownTags(*sheet), c.tags);
        // An owner sharing a web page narrows the targets: no Weibo.
        sheet->setShowShareButtons(
            {sheet->qqFriendsButton(), sheet->weChatFriendsButton(), sheet->weChatMomentButton()});
        // Narrowing can't bring back a target whose app is missing: the result is the overlap of
        // both lists. With WeChat only, {3, 4, 5} becomes {3, 4}; with neither app, nothing is
        // left.
        std::vector<long> narrowed;
        for (long tag : c.tags)
            if (tag == 1 || tag == 3 || tag == 4) narrowed.push_back(tag);
        EXPECT_EQ(shownTags(*sheet), narrowed);
        EXPECT_EQ(sheet->sinaButton()->tag(), 5);  // left out, still there
    }
}

TEST_F(ShareTest, SharePostsTheCapturedScreenWithThePlatformData) {
    install({"mqq", "weixin"});
    auto picture = capture();
    ASSERT_TRUE(picture);
    util_->beginShareWithImage(picture);
    // The sheet fades in, so its alpha is 1 and its buttons are ready to tap only after this time.
    advance(0.3);
    ASSERT_TRUE(util_->shareAlertView());
    EXPECT_EQ(util_->shareAlertView()->alpha(), 1);
    ASSERT_TRUE(driver_.tapText("微信好友"));
    driver_.settle();

    const auto& posts = SocialShareClient::sharedInstance().posts();
    ASSERT_EQ(posts.size(), 1u);
    const auto& post = posts.back();
    EXPECT_EQ(post.platforms, std::vector<std::string>{"wxsession"});
    EXPECT_EQ(post.text, "我在Quillon查到了这次考试的成绩");
    // Compares pointers: this target gets the very image handed in, while the Qzone path posts one
    // at scale 1.
    EXPECT_EQ(post.image, picture);
    EXPECT_EQ(post.presenter.lock(), screen_);
    // The data of the other platforms is filled in as well, whichever target was tapped.
    EXPECT_EQ(post.data.wechatSessionData.messageType, 2);
    EXPECT_EQ(post.data.wechatTimelineData.messageType, 2);
    EXPECT_EQ(post.data.qqData.messageType, 1);
    EXPECT_TRUE(SocialShareClient::sharedInstance().isToastHidden());
    EXPECT_EQ(SocialShareClient::sharedInstance().toastPosition(), 1000001);
}

TEST_F(ShareTest, OutcomesOfThePost) {
    install({"mqq", "weixin"});
    struct Case {
        int code;
        const char* toast;  // nullptr: none
        bool sheetStays;
    } cases[] = {{200, "分享成功", false}, {5052, nullptr, true}, {5050, "分享失败", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Set before the tap, since the client answers the post with this code.
        SocialShareClient::sharedInstance().setResponseCodeForTesting(c.code);
        util_->beginShareWithImage(capture());
        advance(0.3);
        // Holding the sheet here keeps it alive, so its superview can still be read after it has
        // left the screen.
        auto sheet = util_->shareAlertView();
        ASSERT_TRUE(driver_.tapText("QQ好友"));
        driver_.settle();
        EXPECT_EQ(SocialShareClient::sharedInstance().posts().back().platforms,
                  std::vector<std::string>{"qq"});
        if (c.toast) {
            EXPECT_TRUE(driver_.findViewWithText(c.toast));
        }
        // A 200 must not show the failure text, and the other two codes must not show the success
        // text.
        EXPECT_FALSE(driver_.findViewWithText(c.code == 200 ? "分享失败" : "分享成功"));
        advance(1.5);
        EXPECT_EQ(sheet->superview() != nullptr, c.sheetStays);
        // After 5052 the sheet is still up; left there, its buttons could be found by the next
        // round's tap.
        if (sheet->superview()) sheet->removeFromSuperview();
    }
}

TEST_F(ShareTest, MaskOrCancelHidesTheSheetWithoutPosting) {
    for (const char* how : {"mask", "取消"}) {
        SCOPED_TRACE(how);
        util_->beginShareWithImage(capture());
        advance(0.3);
        auto sheet = util_->shareAlertView();
        if (std::string(how) == "mask")
            ASSERT_TRUE(driver_.tapPoint(CGPointMake(187, 100)));
        else
            ASSERT_TRUE(driver_.tapText("取消"));
        advance(0.3);
        EXPECT_EQ(sheet->superview(), nullptr);
    }
    // Checked once after both rounds, so neither way of closing may have posted anything.
    EXPECT_TRUE(SocialShareClient::sharedInstance().posts().empty());
}

TEST_F(ShareTest, NoPictureShowsNoSheet) {
    util_->beginShareWithImage(nullptr);
    EXPECT_FALSE(util_->shareAlertView());
    EXPECT_TRUE(screen_->view()->subviews().back() != nullptr);
    EXPECT_EQ(ZBViewControllerShareUtil::snsNameofButtonTag(2).value_or(""), "qzone");
    EXPECT_EQ(ZBViewControllerShareUtil::snsNameofButtonTag(5).value_or(""), "sina");
    // Tag 6 lies past the last target and yields an empty optional, not a default name.
    EXPECT_FALSE(ZBViewControllerShareUtil::snsNameofButtonTag(6));
}

}  // namespace

namespace {

class QzoneShareTest : public MeServiceScreenTest {};

TEST_F(QzoneShareTest, PictureIsUploadedOncePerSheetAndLinked) {
    auto& env = ZBEnvManager::sharedInstance();
    // All three hosts are the demo service, so the sign-in and the upload both end there.
    env.setProductionHosts({demo().baseURL(), demo().baseURL(), demo().baseURL()});
    env.setEnvironmentParams();
    ASSERT_TRUE(signInToDemo());
    UIApplication::sharedApplication().registerInstalledScheme("mqq");
    auto screen = std::make_shared<ZBViewController>();
    showRoot(screen);
    auto util = std::make_shared<ZBViewControllerShareUtil>();
    util->setDelegate(screen);
    util->setShareText("分享");
    auto& client = SocialShareClient::sharedInstance();
    client.setResponseCodeForTesting(5052);  // cancelled in the other app: the sheet stays

    auto picture = ScreenRenderer::snapshotView(screen->view());
    util->beginShareWithImage(picture);
    driver_.pass(0.3);
    ASSERT_TRUE(driver_.tapText("QQ空间"));
    // The post follows only once the upload has been answered, so the test waits for it.
    ASSERT_TRUE(waitFor([&] { return !client.posts().empty(); })) << "no post after the upload";
    std::string link = util->imageUrlStr();
    EXPECT_EQ(link.rfind(demo().baseURL() + "/nameservice/downloadImage?attachmentId=", 0), 0u) << link;
    EXPECT_EQ(client.posts().back().platforms, std::vector<std::string>{"qzone"});
    EXPECT_EQ(client.posts().back().data.qzoneData.url, link);
    auto posted = client.posts().back().image;
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->scale(), 1);
    // The posted image counts pixels, not points: a picture 375 wide at scale 2 is posted 750 wide
    // at scale 1.
    EXPECT_EQ(posted->size().width, picture->size().width * picture->scale());

    // Again in the same sheet: no second upload, the same link.
    ASSERT_TRUE(driver_.tapText("QQ空间"));
    driver_.settle();
    ASSERT_EQ(client.posts().size(), 2u);
    EXPECT_EQ(client.posts().back().data.qzoneData.url, link);
    EXPECT_EQ(util->imageUrlStr(), link);

    // A new sheet uploads again.
    util->shareAlertView()->removeFromSuperview();
    util->beginShareWithImage(picture);
    // Beginning a new share clears the uploaded mark, even for the same picture.
    EXPECT_FALSE(util->isUploadedImage());
    driver_.pass(0.3);
    ASSERT_TRUE(driver_.tapText("QQ空间"));
    ASSERT_TRUE(waitFor([&] { return client.posts().size() == 3; }));
    // A different link shows that the picture really was uploaded a second time.
    EXPECT_NE(client.posts().back().data.qzoneData.url, link);
}

}  // namespace
