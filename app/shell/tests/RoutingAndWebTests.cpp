// Notice routing, the splash advertisement's jump table, the web screen's title rule and its bridge.
#include "DemoMessageBox.h"
#include "DemoScoreRoutes.h"
#include "NSKeyedArchiver.h"
#include "ShellTestSupport.h"
#include "ZBAboutViewController.h"
#include "ZBAnalyticAllExampleViewController.h"
#include "ZBAnalyticReportViewController.h"
#include "ZBAnalyticSingleExampleViewController.h"
#include "ZBMineCollegeViewController.h"
#include "ZBNoticeCenterViewController.h"
#include "ZBPracticeListViewController.h"
#include "ZBPracticeReportViewController.h"
#include "ZBRankOtherViewController.h"
#include "ZBScoreQueryDetailViewController.h"
#include "ZBScoreRankService.h"
#include "ZBTabBarController.h"
#include "ZBTutorListViewController.h"
#include "ZBViewController.h"
#include "ZBWebViewController.h"
#include "ZBWrongQuestionController.h"

namespace {

// Drives the running app through the ways a screen can be opened from outside: a notice payload
// given to the tab bar, a tap on the splash advertisement, and an action message from a web page.
// Most tests launch, sign in, trigger one of these and then judge the result by the screen on top
// of the selected tab's navigation stack. For the web cases the helpers work as a chain: build an
// address, push its page and wait for the load, then inject the action. The sign-in matters,
// because without a recent account the notice and advertisement routes open nothing.
class RoutingTest : public ShellFixture {
protected:
    // Asks for the selected tab on each call, so a change of tab is seen. The cast gives null if
    // that tab holds no navigation controller, and the callers use the result unchecked.
    std::shared_ptr<UINavigationController> selectedStack(const std::shared_ptr<AppDelegate>& delegate) {
        return std::dynamic_pointer_cast<UINavigationController>(
            delegate->tabBarController()->selectedViewController());
    }
    // A page of the web front end, and the same demo page under a host the bridge does not serve
    // (the demo answers on "localhost" too).
    static std::string frontEndPage() {
        return ZBEnvManager::sharedInstance().feBaseURL() + "/#/registerhelp";
    }
    std::string otherHostPage() {
        std::string other = demo().baseURL();
        other.replace(other.find("127.0.0.1"), 9, "localhost");
        return other + "/fe/#/elsewhere";
    }
    // Pushes a web screen of this address and waits until its page has loaded.
    std::shared_ptr<ZBWebViewController> openPage(const std::shared_ptr<UINavigationController>& stack,
                                                  const std::string& address) {
        auto web = ZBWebViewController::create(address);
        stack->pushViewController(web, false);
        driver_.settle();
        // Both conditions are needed: a view whose load has not begun is not loading either, so
        // the progress has to be complete as well. This is EXPECT because ASSERT needs a function
        // returning void; after a timeout the caller still receives the screen.
        EXPECT_TRUE(waitFor(
            [&] { return web->webView()->estimatedProgress() >= 1 && !web->webView()->isLoading(); }));
        return web;
    }
    // The page sends this bridge action; answers the screen on top of the stack half a second later.
    std::shared_ptr<UIViewController> sendAction(const std::shared_ptr<UINavigationController>& stack,
                                                 const std::shared_ptr<ZBWebViewController>& web,
                                                 const std::string& action) {
        // The message goes straight into this screen's bridge, so the page's own script need not
        // send it. The screen passed in decides which host the message counts as coming from.
        web->bridge()->injectMessageFromPage(Value::dictionary({{"action", Value(action)}}));
        // A fixed time instead of a wait for a condition, because some callers expect that nothing
        // opens and there would be nothing to wait for.
        driver_.pass(0.5);
        // When the action opens nothing, this is the web screen itself, so a caller's cast to the
        // expected class gives null.
        return stack->viewControllers().back();
    }
};

// Runs one table of payloads through showClickJumpWith. Each case is judged first by whether the
// stack grew by one screen and then by the class of the new top screen. The advertisement's own
// jump is checked at the end with the same signed-in account.
TEST_F(RoutingTest, NoticeModesOpenTheirScreensOntoTheSelectedTab) {
    // A device with a recent account: the stored record of a signed-in student.
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto tabBar = delegate->tabBarController();
    // The tabs' first screens offer no way back.
    for (std::size_t tab : {0u, 1u}) {
        auto stack = std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(tab));
        ASSERT_TRUE(stack);
        auto root = std::dynamic_pointer_cast<ZBViewController>(stack->viewControllers().front());
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->backButton()->isHidden()) << tab;
    }
    // Leaves the first tab, so that the check of selectedIndex after the loop would notice a route
    // that switched back to it.
    driver_.tapTab(1);
    // One stored exam that a notice can name.
    ASSERT_TRUE(
        ZBScoreRankService::storeExamInfos(Value::array({Value::dictionary({{"examId", Value("E3")}})})));
    // Mode and data are kept as Value because the table mixes numbers, strings and nulls, which
    // the route has to accept in a payload.
    struct Case {
        Value mode;
        Value data;
        enum Opens {
            Nothing,
            Web,
            About,
            RankTools,
            Detail,
            NoticeCentre,
            Book,
            PracticeList,
            Report,
            Tutor
        } opens;  // later features' screens open nothing yet
    };
    const std::string page = ZBEnvManager::sharedInstance().feBaseURL() + "/#/notice";
    // Modes 0 and 4 also come as strings, which must route like numbers. Mode 0 needs an address
    // and opens nothing without one. Mode 11 needs the id of a stored exam: "E3" was stored above
    // and opens the detail, while "no-such-exam" does not. Modes outside the table, such as 12 and
    // -1, open nothing.
    const std::vector<Case> cases = {
        {Value(0), Value(page), Case::Web},      {Value("0"), Value("127.0.0.1:1/x"), Case::Web},
        {Value(0), Value(), Case::Nothing},      {Value(1), Value(), Case::Book},
        {Value(2), Value(), Case::Report},       {Value(3), Value(), Case::RankTools},
        {Value("4"), Value(), Case::Detail},     {Value(5), Value(), Case::Tutor},
        {Value(6), Value(), Case::PracticeList}, {Value(7), Value(), Case::Nothing},
        {Value(8), Value(), Case::Nothing},      {Value(9), Value(), Case::NoticeCentre},
        {Value(10), Value(), Case::About},       {Value(11), Value("no-such-exam"), Case::Nothing},
        {Value(11), Value("E3"), Case::Detail},  {Value(12), Value(), Case::Nothing},
        {Value(-1), Value(), Case::Nothing},     {Value("abc"), Value(), Case::Nothing},
    };
    for (const auto& c : cases) {
        auto stack = selectedStack(delegate);
        // The depth is taken before the jump, so the check compares growth and not an absolute
        // count: from 1 screen, a case that opens one must end at 2 and a Nothing case at 1.
        const auto before = stack->viewControllers().size();
        tabBar->showClickJumpWith(Value::dictionary({{"mode", c.mode}, {"data", c.data}}));
        driver_.pass(0.5);
        const auto after = stack->viewControllers().size();
        EXPECT_EQ(after, before + (c.opens == Case::Nothing ? 0 : 1)) << c.mode.stringValue();
        if (c.opens == Case::Web) {
            auto web = std::dynamic_pointer_cast<ZBWebViewController>(stack->viewControllers().back());
            ASSERT_TRUE(web);
            EXPECT_EQ(web->urlStr().rfind("http://", 0), 0u);
        }
        if (c.opens == Case::RankTools) {
            EXPECT_TRUE(
                std::dynamic_pointer_cast<ZBRankOtherViewController>(stack->viewControllers().back()));
        }
        if (c.opens == Case::Detail) {
            EXPECT_TRUE(
                std::dynamic_pointer_cast<ZBScoreQueryDetailViewController>(stack->viewControllers().back()));
        }
        if (c.opens == Case::Book) {
            EXPECT_TRUE(
                std::dynamic_pointer_cast<ZBWrongQuestionController>(stack->viewControllers().back()));
        }
        if (c.opens == Case::Report) {
            // Opened for a jump: it reports on the newest exam of a fresh score refresh.
            auto report =
                std::dynamic_pointer_cast<ZBAnalyticReportViewController>(stack->viewControllers().back());
            ASSERT_TRUE(report);
            EXPECT_TRUE(report->shouldGetNewScore());
        }
        if (c.opens == Case::Tutor) {
            // Opened for a jump: the tutor list also refreshes the scores.
            auto tutors =
                std::dynamic_pointer_cast<ZBTutorListViewController>(stack->viewControllers().back());
            ASSERT_TRUE(tutors);
            EXPECT_TRUE(tutors->shouldGetNewScore());
        }
        if (c.opens == Case::NoticeCentre) {
            EXPECT_TRUE(
                std::dynamic_pointer_cast<ZBNoticeCenterViewController>(stack->viewControllers().back()));
        }
        if (c.opens == Case::PracticeList) {
            auto list =
                std::dynamic_pointer_cast<ZBPracticeListViewController>(stack->viewControllers().back());
            ASSERT_TRUE(list);
            // The flag separates the two ways into this screen: opened by a notice it is set,
            // while the same list opened by the bridge's "aimPractice" action must have it clear.
            EXPECT_TRUE(list->shouldGetNewScore());
        }
        if (c.opens == Case::About) {
            EXPECT_TRUE(std::dynamic_pointer_cast<ZBAboutViewController>(stack->viewControllers().back()));
        }
        // Takes the opened screen off again so the next case starts at the same depth. A Nothing
        // case pushed no screen, so there is none to take off.
        if (c.opens != Case::Nothing) stack->popViewControllerAnimated(false);
    }
    // Routed onto the selected tab (index 1), and the flag is set by any payload.
    EXPECT_EQ(tabBar->selectedIndex(), 1);
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isLanuchFromNotification());
    // The splash advertisement's mode 1 opens a new book too.
    ZBAdvertisementService::saveJumpModeWithDic(Value::dictionary({{"mode", Value(1)}, {"data", Value()}}));
    // The tap action returns the screen instead of pushing it, so the stack is not looked at here.
    auto first = ZBAdvertisementService::advertisememtTapAction();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBWrongQuestionController>(first));
    // Compares the pointers, not the contents. The first book is still held, so a second one
    // cannot reuse its address and look equal by chance.
    EXPECT_NE(first, ZBAdvertisementService::advertisememtTapAction());
    // Its mode 2 opens the report for a jump.
    ZBAdvertisementService::saveJumpModeWithDic(Value::dictionary({{"mode", Value(2)}, {"data", Value()}}));
    auto report = std::dynamic_pointer_cast<ZBAnalyticReportViewController>(
        ZBAdvertisementService::advertisememtTapAction());
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->shouldGetNewScore());
}

// Separates the two reasons for opening nothing. A missing payload leaves the launch flag clear; a
// payload without a signed-in account sets the flag but pushes no screen.
TEST_F(RoutingTest, NothingOpensWithoutARecentAccountOrPayload) {
    auto delegate = launch();
    auto tabBar = delegate->tabBarController();
    tabBar->showClickJumpWith(std::nullopt);
    EXPECT_FALSE(ZBApplicationContext::sharedInstance().isLanuchFromNotification());
    tabBar->showClickJumpWith(Value::dictionary({{"mode", Value(0)}, {"data", Value("http://127.0.0.1/x")}}));
    driver_.pass(0.5);
    // One screen means the tab's first screen is still alone, although the payload was a mode 0
    // with a complete address.
    EXPECT_EQ(selectedStack(delegate)->viewControllers().size(), 1u);
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isLanuchFromNotification());
}

// Works on the static helpers and on screens that are constructed but never pushed, so no launch
// is needed.
TEST_F(RoutingTest, WebAddressesAreCompletedAndOnlyHttpLoads) {
    EXPECT_EQ(ZBWebViewController::completedURL("example.org/a"), "http://example.org/a");
    EXPECT_EQ(ZBWebViewController::completedURL("https://example.org"), "https://example.org");
    EXPECT_EQ(ZBWebViewController::completedURL("http://example.org"), "http://example.org");
    EXPECT_TRUE(ZBWebViewController("example.org/a").canLoad());
    EXPECT_FALSE(ZBWebViewController("javascript:alert(1)").canLoad());
    EXPECT_FALSE(ZBWebViewController("file:///etc/passwd").canLoad());
    // The host is what remains after the user part and the port are dropped, in lower case. Taking
    // "user" for the host, or keeping the capital E, would spoil a comparison with a list of
    // hosts.
    EXPECT_EQ(ZBWebViewController::hostOfURL("http://user@Evil.example:80/x"), "evil.example");
    // An address that is not http or https has no host here, which differs from an empty string.
    EXPECT_EQ(ZBWebViewController::hostOfURL("ftp://example.org"), std::nullopt);
}

TEST_F(RoutingTest, TitleRuleAndBridgeHostCheck) {
    // A student without exams: the score tab's refresh at sign-in stores none.
    ASSERT_TRUE(DemoScoreRoutes::setAnswer(demo(), DemoAccounts::student.userId, "[]"));
    // Launched only after the empty answer is set, because the refresh at sign-in would otherwise
    // store exams and "xArchives" would have no reason to show its toast.
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto stack = selectedStack(delegate);
    // Without a given title the page's title shows after the load: the route's own.
    auto web = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + "/#/registerhelp");
    stack->pushViewController(web, false);
    driver_.settle();
    ASSERT_TRUE(
        waitFor([&] { return web->webView()->estimatedProgress() >= 1 && !web->webView()->isLoading(); }));
    // Settles once more after the load, so that the page's title has reached the label before it
    // is read.
    driver_.settle();
    EXPECT_EQ(web->titleLabel()->text(), "登录注册帮助");
    // A given title stays.
    auto titled = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + "/#/registerhelp");
    // Set before the push, so the given title is already there when the page reports its own.
    titled->setNavTitle("帮助");
    stack->pushViewController(titled, false);
    driver_.settle();
    // The load must be complete here too: before it the page has no title to offer, and an
    // unchanged label would prove nothing.
    ASSERT_TRUE(waitFor(
        [&] { return titled->webView()->estimatedProgress() >= 1 && !titled->webView()->isLoading(); }));
    driver_.settle();
    EXPECT_EQ(titled->titleLabel()->text(), "帮助");

    // "xArchives" without stored exams shows its toast — only for a page of the web front end.
    auto toastShown = [&] { return driver_.findViewContainingText("还没有考试，暂无数据") != nullptr; };
    titled->bridge()->injectMessageFromPage(Value::dictionary({{"action", Value("xArchives")}}));
    driver_.settle();
    EXPECT_TRUE(toastShown());
    // Lets the toast go away. If it were still on screen, the check for the other host below would
    // find this one and fail.
    driver_.pass(2);
    EXPECT_FALSE(toastShown());

    // The same message from a page on another host does nothing (the demo answers on "localhost" too).
    std::string other = demo().baseURL();
    other.replace(other.find("127.0.0.1"), 9, "localhost");
    auto foreign = ZBWebViewController::create(other + "/fe/#/elsewhere");
    stack->pushViewController(foreign, false);
    driver_.settle();
    ASSERT_TRUE(waitFor(
        [&] { return foreign->webView()->estimatedProgress() >= 1 && !foreign->webView()->isLoading(); }));
    // The message is the same as the one that showed the toast, so the page's host makes the
    // difference.
    foreign->bridge()->injectMessageFromPage(Value::dictionary({{"action", Value("xArchives")}}));
    driver_.settle();
    EXPECT_FALSE(toastShown());
    // ...unless its host is on the settings' allow-list.
    ZBEnvManager::sharedInstance().applySettings(
        Value::dictionary({{"bridgeAllowedHosts", Value::array({"localhost"})}}));
    // The page is not loaded again after the settings change, so the allow-list has to be
    // consulted when a message arrives, not when the screen is created. The entry is the bare
    // host, without the port.
    foreign->bridge()->injectMessageFromPage(Value::dictionary({{"action", Value("xArchives")}}));
    driver_.settle();
    EXPECT_TRUE(toastShown());
}

TEST_F(RoutingTest, WebPagesLoadBesideLargeNotices) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    // Three notices of 3.6 MB in the student's box: every page of the front end carries its notices.
    std::string filler;
    while (filler.size() < 3'600'000) filler += "通知";
    // One "通知" is 6 bytes in UTF-8, so the filler stops at exactly 3,600,000 bytes after 600,000
    // repeats, and the three notices together carry more than 10 MB. They are added before a page
    // is opened, so both pages load with them in the box.
    for (const std::string n : {"1", "2", "3"}) {
        DemoMessageBox::Message notice;
        notice.owner = DemoAccounts::student.userId;
        notice.msgId = "large-" + n;
        notice.sender = "system";
        notice.msgType = notice.boxType = "NOTICE";
        // The number comes first in the body, so a page's text tells which notice it shows. The
        // content is kept as JSON text, with the mode as a string.
        notice.content = Value::dictionary({{"body", "第" + n + "条大通知" + filler},
                                            {"mode", "0"},
                                            {"data", std::string(DemoMessageBox::frontEndPlaceholder) +
                                                         "/#/notice/large-" + n}})
                             .toJSON();
        ASSERT_TRUE(DemoMessageBox::add(demo().database(), notice));
    }
    auto stack = selectedStack(delegate);
    const std::string frontEnd = ZBEnvManager::sharedInstance().feBaseURL();
    // Each text belongs to its route alone. For the second notice it is the body's start,
    // "第2条大通知", followed by the first two repeats of the filler.
    const struct {
        std::string route, text;
    } pages[] = {
        {"/notice/large-2", "第2条大通知通知通知"},
        {"/registerhelp", "登录或注册遇到问题？"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.route);
        auto web = openPage(stack, frontEnd + "/#" + page.route);
        EXPECT_NE(web->webView()->pageText().find(page.text), std::string::npos);
        // The first notice is in the box as well, but its text must not appear: carrying the
        // notices is not the same as showing them.
        EXPECT_EQ(web->webView()->pageText().find("第1条大通知"), std::string::npos);
    }
}

TEST_F(RoutingTest, CollegeForecastActionOpensTheTargetColleges) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto stack = selectedStack(delegate);
    auto web = openPage(stack, ZBEnvManager::sharedInstance().feBaseURL() + "/#/university/help");
    // The cast is null if the action left the web screen on top, so one check covers both that a
    // screen opened and that it is the right one.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ZBMineCollegeViewController>(sendAction(stack, web, "collegeForecast")));
}

TEST_F(RoutingTest, BridgeOpensTheTutorList) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto stack = selectedStack(delegate);
    auto tutors = std::dynamic_pointer_cast<ZBTutorListViewController>(
        sendAction(stack, openPage(stack, frontEndPage()), "teacherTutor"));
    ASSERT_TRUE(tutors);
    // Opened from a page, the tutor list does not ask for new scores; the notice with mode 5 opens
    // the same screen with the flag set.
    EXPECT_FALSE(tutors->shouldGetNewScore());
}

TEST_F(RoutingTest, BridgeOpensTheSampleReportsOnlyForTheFrontEndsHost) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto stack = selectedStack(delegate);
    const std::string allowed = frontEndPage(), other = otherHostPage();
    struct Case {
        std::string address;
        std::string action;
        bool opensAll, opensSingle;
    };
    // Crosses two hosts with two actions. The other host's rows repeat the same actions and expect
    // neither screen, so a refusal there cannot be put down to an unknown action.
    const std::vector<Case> cases = {
        {allowed, "allAnalysisReportExample", true, false},
        {allowed, "singleAnalysisReportExample", false, true},
        {other, "allAnalysisReportExample", false, false},
        {other, "singleAnalysisReportExample", false, false},
    };
    // Nothing is popped between the cases. Each page is pushed on top of what the last case left,
    // so a refused action leaves the new web screen on top and not an earlier report.
    for (const auto& c : cases) {
        auto top = sendAction(stack, openPage(stack, c.address), c.action);
        // Both classes are checked in every case, so an action that opens the other sample report
        // fails as well.
        EXPECT_EQ(std::dynamic_pointer_cast<ZBAnalyticAllExampleViewController>(top) != nullptr, c.opensAll)
            << c.address << " " << c.action;
        EXPECT_EQ(std::dynamic_pointer_cast<ZBAnalyticSingleExampleViewController>(top) != nullptr,
                  c.opensSingle)
            << c.address << " " << c.action;
    }
}

TEST_F(RoutingTest, AimPracticeOpensThePracticeListOnlyForTheFrontEndsHost) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto stack = selectedStack(delegate);
    // Returns the screen and not just whether one opened, because the flag of the list is checked
    // afterwards.
    auto open = [&](const std::string& address) {
        return std::dynamic_pointer_cast<ZBPracticeListViewController>(
            sendAction(stack, openPage(stack, address), "aimPractice"));
    };
    auto list = open(frontEndPage());
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->shouldGetNewScore());
    // Goes back to the tab's first screen, so the list opened from the front end is off the stack
    // before the other host's page is tried.
    stack->popToRootViewControllerAnimated(false);
    driver_.pass(0.5);
    EXPECT_FALSE(open(otherHostPage()));
}

TEST_F(RoutingTest, BridgeOpensTheWrongQuestionBookOnlyForTheFrontEndsHost) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto stack = selectedStack(delegate);
    auto open = [&](const std::string& address) {
        return std::dynamic_pointer_cast<ZBWrongQuestionController>(
                   sendAction(stack, openPage(stack, address), "wrongQuestions")) != nullptr;
    };
    EXPECT_TRUE(open(frontEndPage()));
    // The book from the first call is still lower in the stack. That does not disturb the check,
    // since sendAction answers the top screen alone.
    EXPECT_FALSE(open(otherHostPage()));
}

TEST_F(RoutingTest, BridgeOpensTheSampleReportOfEachPracticeKind) {
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto stack = selectedStack(delegate);
    auto web = openPage(stack, frontEndPage());
    // Pairs each action with the practice type its sample must carry. The title is the same for
    // both, so the type is what tells the two reports apart.
    const std::pair<const char*, long long> actions[] = {{"aimPracticeReportExample", 1},
                                                         {"teacherTutorReportExample", 0}};
    for (const auto& action : actions) {
        auto report =
            std::dynamic_pointer_cast<ZBPracticeReportViewController>(sendAction(stack, web, action.first));
        ASSERT_TRUE(report) << action.first;
        EXPECT_TRUE(report->isExample());
        EXPECT_EQ(report->practiceType(), action.second);
        EXPECT_EQ(report->titleLabel()->text(), "练习样例报告");
        // Returns to the same web screen, so one loaded page can send the second action from the
        // top of the stack.
        stack->popToViewController(web, false);
        driver_.settle();
    }
}

// Covers the stored jump first and the splash screen second. The order matters: the version and
// the image have to be in place before launch, which decides whether the advertisement shows.
TEST_F(RoutingTest, AdvertisementJumpTableAndCountdown) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // Mode 0 keeps its address; a later mode keeps the earlier address; 11 is not in this table.
    ZBAdvertisementService::saveJumpModeWithDic(
        Value::dictionary({{"mode", Value(0)}, {"data", Value("http://127.0.0.1/ad")}}));
    ZBAdvertisementService::saveJumpModeWithDic(
        Value::dictionary({{"mode", Value(3)}, {"data", Value("ignored")}}));
    // The address is stored as a keyed archive, not as a plain string, so it has to be unarchived.
    // The data is dereferenced unchecked and relies on the mode 0 save above having written the
    // key.
    auto url =
        NSKeyedUnarchiver::unarchiveObjectWithData(*defaults.dataForKey(ZBAdvertisementService::jumpURLKey));
    EXPECT_EQ(url->stringValue(), "http://127.0.0.1/ad");
    // Without a recent account no screen.
    ZBAdvertisementService::saveJumpModeWithDic(
        Value::dictionary({{"mode", Value(0)}, {"data", Value("http://127.0.0.1/ad")}}));
    // This test never signs in, so the tap gives null even though an address is stored.
    EXPECT_FALSE(ZBAdvertisementService::advertisememtTapAction());

    // A stored image is shown only when the version is the stored one, for 4 ticks, then fades.
    defaults.setString(AppConfig::version(), "appVersion");
    // Borrows one of the app's own pictures as the advertisement; the checks do not depend on what
    // it shows.
    auto png =
        NSFileManager::defaultManager().contentsAtPath(UIImage::imagesDirectory() + "/daoliu_bg@2x.png");
    ASSERT_TRUE(png);
    NSFileManager::defaultManager().writeAtomically(ZBAdvertisementService::filePath(), *png);
    launch();
    auto ad = ZBAppController::defaultController().advertisement();
    ASSERT_TRUE(ad && ad->window());
    EXPECT_EQ(ad->skipButton()->titleForState(UIControlStateNormal), "跳过 3");
    // One second for each tick. Three ticks lower the number by only two, from 3 to 1, so the
    // advertisement still has one tick left.
    driver_.pass(1);
    driver_.pass(1);
    driver_.pass(1);
    EXPECT_EQ(ad->skipButton()->titleForState(UIControlStateNormal), "跳过 1");
    EXPECT_FALSE(ZBApplicationContext::sharedInstance().isAdvertisementFinished());
    driver_.pass(1);
    // The fourth tick starts the fade, and this time covers it. The view then leaves its window
    // and the finished flag, still clear at "跳过 1", is set.
    driver_.pass(0.6);
    EXPECT_FALSE(ad->window());
    EXPECT_TRUE(ZBApplicationContext::sharedInstance().isAdvertisementFinished());
}

}  // namespace
