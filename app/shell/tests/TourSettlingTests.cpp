// The tour's waiting before a picture, against the in-process demo service on the manual clock: a screen
// is pictured once it has settled (its answers in, its pictures downloaded, its web page loaded, its
// spinner gone), so that two runs over the same demo data write the same pictures byte for byte; and what
// the pictures show: the spinner gone once the answer is in, the tutorings the improve tab's badge counts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "AppLauncher.h"
#include "DemoMessageBox.h"
#include "DemoPictureRoutes.h"
#include "MBProgressHUD.h"
#include "RemoteImageLoader.h"
#include "ScreenSettling.h"
#include "ShellTestSupport.h"
#include "UIImageView.h"
#include "ZBAppController.h"
#include "ZBGuideView.h"
#include "ZBMineCollegeDetailCollegeWebViewController.h"
#include "ZBMineCollegeViewController.h"
#include "ZBNotice.h"
#include "ZBNoticeService.h"
#include "ZBScoreQueryViewController.h"
#include "ZBScoreRankService.h"
#include "ZBTabBarController.h"
#include "ZBTutorListViewController.h"
#include "ZBTutorListViewModel.h"
#include "ZBTutorModel.h"

namespace {

const long seededUnread = DemoMessageBox::seededGeneralNotices + DemoMessageBox::seededTutoringNotices;

class TourSettlingTest : public LinkedShellFixture {
protected:
    // Launches, signs the demo student in and waits for the seeded notices (they mark the score rows)
    // and for the screen to settle.
    void signInAndSync() {
        delegate_ = launch();
        ASSERT_TRUE(signInOnLoginScreen());
        ASSERT_TRUE(waitFor([] { return ZBNoticeService::unreadNoticeCount() == seededUnread; }));
        ZBAppController::defaultController().guideView()->close();
        // The score tab's own refresh after the sign-in has ended, as before the tour's first picture.
        ASSERT_TRUE(ScreenSettling::waitUntilSettled(driver_, 10)) << ScreenSettling::unsettled(driver_);
    }
    std::shared_ptr<UINavigationController> scoreStack() {
        driver_.tapTab(0);
        return std::dynamic_pointer_cast<UINavigationController>(
            delegate_->tabBarController()->selectedViewController());
    }
    // Pushes the screen on the score tab, waits as the tour does and answers the picture's bytes.
    std::string picture(const std::shared_ptr<UIViewController>& screen, const std::string& name) {
        auto navigation = scoreStack();
        if (!navigation) return {};
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ScreenSettling::waitUntilSettled(driver_, 10))
            << name << ": " << ScreenSettling::unsettled(driver_);
        const std::string path = container_ + "/tmp/" + name + ".png";
        EXPECT_TRUE(driver_.screenshot(path)) << name;
        std::ifstream in(path, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        navigation->popToRootViewControllerAnimated(false);
        driver_.settle();
        return bytes;
    }
    // A run from a fresh start: a new container and demo service, the app launched and signed in.
    std::map<std::string, std::string> pictures() {
        signInAndSync();
        std::map<std::string, std::string> taken;
        // The score query (a spinner while its refresh runs), the target colleges (badges downloaded)
        // and a college's page (a web page that names the screen once loaded).
        taken["score-query"] = picture(std::make_shared<ZBScoreQueryViewController>(), "score-query");
        taken["college-targets"] =
            picture(std::make_shared<ZBMineCollegeViewController>(), "college-targets");
        auto page = std::make_shared<ZBMineCollegeDetailCollegeWebViewController>();
        page->collegeId = "c1001";
        page->collegeName = "京澜综合大学";
        taken["college-page"] = picture(page, "college-page");
        EXPECT_EQ(page->titleLabel()->text(), "京澜综合大学");
        return taken;
    }

    std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace

TEST_F(TourSettlingTest, TwoRunsOverTheSameDataPictureTheSameBytes) {
    const auto first = pictures();
    // Everything afresh: container, demo service (seeded anew), the app's shared objects.
    TearDown();
    SetUp();
    const auto second = pictures();
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        EXPECT_GT(bytes.size(), 1000u) << name;
        EXPECT_TRUE(bytes == second.at(name)) << name << " differs between the runs";
    }
}

TEST_F(TourSettlingTest, ASettledScreenHasItsAnswerInAndItsSpinnerGone) {
    signInAndSync();
    auto navigation = scoreStack();
    ASSERT_TRUE(navigation);
    const auto before = requestsTo(ZBScoreRankService::fullScorePath);
    // The service holds the answer, so that the refresh is surely still under way when looked at.
    DemoServer::Fault held;
    held.heldUntilReleased = true;
    held.times = 1;
    demo().setFault(ZBScoreRankService::fullScorePath, held);
    auto query = std::make_shared<ZBScoreQueryViewController>();
    navigation->pushViewController(query, false);
    driver_.settle();
    ASSERT_TRUE(waitFor([&] { return requestsTo(ZBScoreRankService::fullScorePath) == before + 1; }));
    // The refresh is under way: its spinner shows, and the screen has not settled.
    EXPECT_TRUE(MBProgressHUD::HUDForView(query->contentView()));
    EXPECT_FALSE(ScreenSettling::isSettled(driver_)) << "settled with the answer held";
    EXPECT_NE(ScreenSettling::unsettled(driver_).find("transfer in flight"), std::string::npos)
        << ScreenSettling::unsettled(driver_);
    demo().releaseHeld();
    ASSERT_TRUE(ScreenSettling::waitUntilSettled(driver_, 10)) << ScreenSettling::unsettled(driver_);
    EXPECT_EQ(requestsTo(ZBScoreRankService::fullScorePath), before + 1);
    EXPECT_FALSE(MBProgressHUD::HUDForView(query->contentView()));
    EXPECT_TRUE(driver_.findViewsOfClass<MBProgressHUD>().empty());
    EXPECT_TRUE(driver_.findViewContainingText("期末考试"));
}

TEST_F(TourSettlingTest, TheTutorListShowsTheTutoringsTheBadgeCounts) {
    signInAndSync();
    std::set<std::string> announced;
    for (const auto& notice : ZBNotice::excuteQueryWithCriteria("where mode = '5' and isRead = 0"))
        announced.insert(notice->data().value_or(""));
    ASSERT_EQ(ZBNoticeService::unreadTutoringCount(), DemoMessageBox::seededTutoringNotices);
    ASSERT_EQ(announced.size(), std::size_t(DemoMessageBox::seededTutoringNotices));

    auto navigation = scoreStack();
    ASSERT_TRUE(navigation);
    auto list = std::make_shared<ZBTutorListViewController>();
    navigation->pushViewController(list, false);
    ASSERT_TRUE(ScreenSettling::waitUntilSettled(driver_, 10)) << ScreenSettling::unsettled(driver_);
    ASSERT_TRUE(list->viewModel());
    std::set<std::string> listed;
    for (const auto& tutor : list->viewModel()->originalTutorArr())
        listed.insert(tutor->tutorId().value_or(""));
    EXPECT_EQ(listed, announced);
    EXPECT_FALSE(MBProgressHUD::HUDForView(list->contentView()));
    EXPECT_FALSE(driver_.findViewWithText("有考试或练习记录才能查看题分知识点"));
    // Seen: the badge's notices are read.
    EXPECT_EQ(ZBNoticeService::unreadTutoringCount(), 0);
}

// The waiting alone, without a launched app: one picture download held by the service.
class PictureSettlingTest : public ShellFixture {};

TEST_F(PictureSettlingTest, APictureDownloadInFlightKeepsTheScreenUnsettledAndTheClockStill) {
    const std::string path = std::string("/pic/") + DemoPictureRoutes::bannerIconName;
    DemoServer::Fault held;
    held.heldUntilReleased = true;
    demo().setFault(path, held);
    std::shared_ptr<UIImage> image;
    bool done = false;
    RemoteImageLoader::sharedLoader().downloadImageWithURL(
        DemoPictureRoutes::url(demo(), DemoPictureRoutes::bannerIconName),
        [&](const std::shared_ptr<UIImage>& got) {
            image = got;
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return requestsTo(path) == 1; }));

    const double start = Clock::current().now();
    EXPECT_NE(ScreenSettling::unsettled(driver_).find("1 picture downloading"), std::string::npos)
        << ScreenSettling::unsettled(driver_);
    // Waiting for the screen while the picture is awaited gives up on real time; the manual clock that
    // drives the screen's timers has not moved.
    EXPECT_FALSE(ScreenSettling::waitUntilSettled(driver_, 0.3));
    EXPECT_FALSE(ScreenSettling::waitFor(
        driver_, [] { return false; }, 0.3));
    EXPECT_EQ(Clock::current().now(), start);
    EXPECT_FALSE(done);

    demo().releaseHeld();
    ASSERT_TRUE(ScreenSettling::waitUntilSettled(driver_, 10)) << ScreenSettling::unsettled(driver_);
    EXPECT_TRUE(done);
    EXPECT_TRUE(image);
}
