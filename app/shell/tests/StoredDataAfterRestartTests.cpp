// A restart while the service is away: the score tab shows what the account's file holds.
#include "ShellTestSupport.h"
#include "UILabel.h"
#include "WindowInputCommands.h"
#include "ZBGuideView.h"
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

}  // namespace
