// What ends with a closed screen or an ended launch is released: a screen popped or dismissed, the login
// window once signed in, and, after a quit and the test support's reset, the delegate, the main window and
// every screen of that launch, so none of them still observes and answers the next launch's notifications.
#include <string>
#include <vector>

#include "MBProgressHUD.h"
#include "ShellTestSupport.h"
#include "UILabel.h"
#include "WindowInputCommands.h"
#include "ZBGuideView.h"
#include "ZBScoreQueryViewController.h"
#include "ZBScoreViewController.h"
#include "ZBScreenRegistry.h"
#include "ZBTabBarController.h"
#include "ZBWebViewController.h"

namespace {

struct Watched {
    std::string what;
    std::weak_ptr<const void> object;
};

class ReleaseTest : public ShellFixture {
protected:
    std::shared_ptr<ZBTabBarController> tabBar() {
        return delegate_ ? delegate_->tabBarController() : nullptr;
    }
    std::shared_ptr<UINavigationController> selectedNavigation() {
        auto bar = tabBar();
        return bar ? std::dynamic_pointer_cast<UINavigationController>(bar->selectedViewController())
                   : nullptr;
    }
    // Launches, signs the student in and waits for the exams on the score tab, with the first-use guide
    // over the tabs closed as a person does.
    void launchAndSignIn() {
        delegate_ = launch();
        ASSERT_TRUE(signInOnLoginScreen());
        auto score = scoreTab();
        ASSERT_TRUE(score);
        ASSERT_TRUE(waitFor([&] {
            driver_.settle();
            return !driver_.findViewWithText("暂无考试数据") && driver_.isVisible(*score->scoreLabel());
        }));
        ASSERT_TRUE(closeFirstUseGuide());
        finishTransitions();
    }
    std::shared_ptr<ZBScoreViewController> scoreTab() { return ShellFixture::scoreTab(delegate_); }
    // Lets a transition end and what it started (the screen's requests, their answers) run out.
    void finishTransitions() {
        advance(1);
        waitUntilNothingInFlight();
        advance(1);
    }
    // Goes back as a person does until the selected tab shows its first screen.
    void backToTheTabsFirstScreen() {
        auto navigation = selectedNavigation();
        ASSERT_TRUE(navigation);
        while (navigation->viewControllers().size() > 1) {
            ASSERT_TRUE(WindowInputCommands::goBack());
            finishTransitions();
        }
        // Timers a closed screen left (toasts, refresh delays) run out too.
        advance(10);
    }
    static void expectReleased(const std::vector<Watched>& watched) {
        for (const auto& w : watched)
            EXPECT_TRUE(w.object.expired())
                << w.what << " is still alive (" << w.object.use_count() << " owners)";
    }

    std::shared_ptr<AppDelegate> delegate_;
};

TEST_F(ReleaseTest, AQuitAndTheResetReleaseTheLaunchsDelegateWindowTabBarAndScreens) {
    ASSERT_NO_FATAL_FAILURE(launchAndSignIn());
    std::vector<Watched> watched = {{"the delegate", delegate_},
                                    {"the main window", ZBAppController::defaultController().window()},
                                    {"the tab bar", tabBar()}};
    {
        const auto tabs = tabBar()->viewControllers();
        for (std::size_t index = 0; index < tabs.size(); ++index) {
            auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabs[index]);
            ASSERT_TRUE(navigation);
            const std::string tab = "tab " + std::to_string(index);
            watched.push_back({"the navigation of " + tab, navigation});
            watched.push_back({"the first screen of " + tab, navigation->viewControllers().front()});
        }
    }

    UIApplication::sharedApplication().terminate();
    resetApp();
    delegate_.reset();
    driver_.settle();
    expectReleased(watched);
}

// Every screen other features open by name, pushed onto a tab and popped, then presented over the tab bar
// and dismissed, is released once closed.
TEST_F(ReleaseTest, EveryRegisteredScreenIsReleasedOncePoppedOrDismissed) {
    ASSERT_NO_FATAL_FAILURE(launchAndSignIn());
    auto navigation = selectedNavigation();
    ASSERT_TRUE(navigation);
    const auto names = ZBScreenRegistry::registeredNames();
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::vector<Watched> watched;
        {
            auto pushed = ZBScreenRegistry::make(name);
            ASSERT_TRUE(pushed);
            watched.push_back({"pushed, then popped", pushed});
            navigation->pushViewController(pushed, true);
        }
        finishTransitions();
        navigation->popToRootViewControllerAnimated(true);
        finishTransitions();
        {
            auto presented = ZBScreenRegistry::make(name);
            watched.push_back({"presented, then dismissed", presented});
            tabBar()->presentViewController(presented, true);
        }
        finishTransitions();
        tabBar()->dismissViewControllerAnimated(true);
        finishTransitions();
        advance(10);
        expectReleased(watched);
    }
}

// Screens opened as a person opens them and closed with back: the score query list and an exam's detail
// from it, the analysis report, a web page; and the login window once another student has signed in on it.
TEST_F(ReleaseTest, ScreensOpenedByHandAreReleasedOnceClosed) {
    ASSERT_NO_FATAL_FAILURE(launchAndSignIn());
    auto navigation = selectedNavigation();
    ASSERT_TRUE(navigation);
    auto top = [&] { return navigation->viewControllers().back(); };
    std::vector<Watched> watched;

    ASSERT_TRUE(driver_.tap(scoreTab()->scoreSearchButton()));
    finishTransitions();
    ASSERT_TRUE(std::dynamic_pointer_cast<ZBScoreQueryViewController>(top()));
    watched.push_back({"the score query list", top()});
    // The list shows the stored exams under a spinner until its refresh is answered; then the newest
    // exam's total row opens its detail.
    ASSERT_TRUE(waitFor([&] {
        advance(0.5);
        return driver_.findViewWithText("总分  602.5") &&
               !driver_.findView([](UIView& view) { return dynamic_cast<MBProgressHUD*>(&view) != nullptr; });
    })) << "the list shows the exams";
    ASSERT_TRUE(driver_.tapText("总分  602.5"));
    ASSERT_TRUE(waitFor([&] {
        advance(0.5);
        return navigation->viewControllers().size() == 3;
    })) << "the exam's detail opens";
    watched.push_back({"the exam's detail", top()});
    ASSERT_NO_FATAL_FAILURE(backToTheTabsFirstScreen());

    ASSERT_TRUE(driver_.tap(scoreTab()->rankButton()));
    finishTransitions();
    ASSERT_EQ(navigation->viewControllers().size(), 2U) << "the analysis report opens";
    watched.push_back({"the analysis report", top()});
    ASSERT_NO_FATAL_FAILURE(backToTheTabsFirstScreen());

    navigation->pushViewController(ZBWebViewController::create(demo().baseURL() + "/fe/index.html"), true);
    finishTransitions();
    watched.push_back({"the web screen", top()});
    ASSERT_NO_FATAL_FAILURE(backToTheTabsFirstScreen());
    expectReleased(watched);

    // Signed out, the login window shows; another student signs in on it and it fades out.
    AuthorizationCenter::defaultCenter().logout();
    ZBApplicationContext::sharedInstance().setIsManuallyLogInSuccess(false);
    NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification);
    driver_.settle();
    watched = {{"the login window", ZBAppController::defaultController().loginWindow()},
               {"the login screen", loginScreen()}};
    ASSERT_FALSE(watched.back().object.expired());
    driver_.pass(0.1);
    ASSERT_TRUE(AppLauncher::typeSignInOnLoginScreen(DemoAccounts::freeChoiceStudent.login,
                                                     DemoAccounts::freeChoiceStudent.password));
    ASSERT_TRUE(waitFor([&] {
        driver_.pass(0.1);
        return !ZBAppController::defaultController().loginWindow();
    }));
    finishTransitions();
    advance(10);
    expectReleased(watched);
}

}  // namespace
