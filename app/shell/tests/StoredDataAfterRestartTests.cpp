// A restart while the service is away: the score tab shows what the account's file holds.
#include "DemoScoreRoutes.h"
#include "ShellTestSupport.h"
#include "UILabel.h"
#include "WindowInputCommands.h"
#include "ZBGuideView.h"
#include "ZBScoreRankService.h"
#include "ZBScoreViewController.h"
#include "ZBTabBarController.h"

namespace {

// How the service is away at the restart.
enum class Away {
    refused,  // nothing listens: every request is refused at once
    hung,     // it takes the requests and does not answer
};

class StoredDataAfterRestartTest : public ShellFixture {
protected:
    static constexpr const char* storedTotal = "602.5";  // the newest seeded exam's total

    std::shared_ptr<ZBScoreViewController> scoreTab() {
        auto tabBar = delegate_ ? delegate_->tabBarController() : nullptr;
        if (!tabBar || tabBar->viewControllers().empty()) return nullptr;
        auto navigation =
            std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().front());
        return navigation
                   ? std::dynamic_pointer_cast<ZBScoreViewController>(navigation->viewControllers().front())
                   : nullptr;
    }
    // The total the score panel shows, as a person sees it; "" while it shows "暂无考试数据".
    std::string shownTotal() {
        driver_.settle();
        auto tab = scoreTab();
        if (!tab || driver_.findViewWithText("暂无考试数据")) return "";
        return driver_.isVisible(*tab->scoreLabel()) ? tab->scoreLabel()->text() : "";
    }

    // Signs the student in with the service up, waits for the exams on the score tab, then ends the app
    // as a person quits it.
    void signInLoadExamsAndQuit() {
        delegate_ = launch();
        ASSERT_TRUE(signInOnLoginScreen());
        ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
        // The first-use guide over the tabs is closed, as a person does.
        ASSERT_TRUE(waitFor([] {
            for (const auto& window : UIWindow::visibleWindows())
                if (window->tag() == ZBGuideView::kWindowTag) return true;
            return false;
        }));
        ASSERT_TRUE(WindowInputCommands::goBack());
        waitUntilNothingInFlight();
        UIApplication::sharedApplication().terminate();
        resetApp();
        delegate_.reset();
    }

    // Starts the app again with the service away.
    void relaunchWith(Away away) {
        if (away == Away::refused) {
            // Port 1 of the loopback: nobody listens there.
            useService("http://127.0.0.1:1");
            ZBEnvManager::sharedInstance().setEnvironmentParams();
        } else {
            DemoServer::Fault held;
            held.heldUntilReleased = true;
            for (const char* path : {"/v1/user/user-session", "/mapi/v1/score/full-score"})
                demo().setFault(path, held);
        }
        demo().clearRequests();
        delegate_ = launch();
        ASSERT_TRUE(AuthorizationCenter::defaultCenter().account()) << "the stored account signs in";
    }

    // Signs in, quits, starts again with the service away: the stored exams show, and stay.
    void checkRestartWith(Away away) {
        ASSERT_NO_FATAL_FAILURE(signInLoadExamsAndQuit());
        ASSERT_NO_FATAL_FAILURE(relaunchWith(away));
        EXPECT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();
        // The panel keeps them while the service stays away.
        passTime(1);
        EXPECT_EQ(shownTotal(), storedTotal);

        // The held requests end with the test.
        demo().clearFaults();
        demo().releaseHeld();
    }

    std::shared_ptr<AppDelegate> delegate_;
};

TEST_F(StoredDataAfterRestartTest, TheScoreTabShowsTheStoredExamsWithTheServiceRefused) {
    checkRestartWith(Away::refused);
}

TEST_F(StoredDataAfterRestartTest, TheScoreTabShowsTheStoredExamsWithTheServiceHung) {
    checkRestartWith(Away::hung);
}

// Restarted with the service refused, the tab shows the stored exams. Once the service answers again with
// a newer exam, coming back to the app shows it, even when another screen's refresh (the practice list's,
// the rank tools') stored that exam first.
TEST_F(StoredDataAfterRestartTest, TheServiceBackBringsTheNewExamsWithoutASignOut) {
    ASSERT_NO_FATAL_FAILURE(signInLoadExamsAndQuit());
    ASSERT_NO_FATAL_FAILURE(relaunchWith(Away::refused));
    ASSERT_TRUE(waitFor([&] { return shownTotal() == storedTotal; })) << "shows: " << shownTotal();

    ASSERT_TRUE(
        DemoScoreRoutes::setAnswer(demo(), DemoAccounts::student.userId, DemoScoreRoutes::generatedExams(4)));
    useService(demo().baseURL());
    ZBEnvManager::sharedInstance().setEnvironmentParams();

    bool answered = false;
    ZBScoreRankService::getExamInfosSyncWithSuccess(
        [&](const ZBScoreRankService::ExamList&, bool) { answered = true; },
        [&](const ZBNetWorkError&) { answered = true; });
    ASSERT_TRUE(waitFor([&] {
        auto newest = ZBScoreRankService::fetchNewestExamInfo();
        return answered && newest && newest->examId() == std::optional<std::string>("G4");
    })) << "another screen's refresh stores the newer exam";
    EXPECT_EQ(shownTotal(), storedTotal) << "the tab has not refreshed yet";

    UIApplication::sharedApplication().enterBackground();
    UIApplication::sharedApplication().enterForeground();
    auto newest = ZBScoreRankService::fetchNewestExamInfo();
    ASSERT_TRUE(newest);
    const std::string newTotal = ZBScoreViewController::scoreText(newest->realScore());
    ASSERT_NE(newTotal, storedTotal);
    EXPECT_TRUE(waitFor([&] { return shownTotal() == newTotal; })) << "shows: " << shownTotal();
}

}  // namespace
