// The me tab: header texts from the account, the rows and the screens they open with their analytics
// events, and the unread badge of the notice-centre row; plus the about screen and the debug screens.
#include <gtest/gtest.h>

#include <functional>

#include "AppConfig.h"
#include "BadgeView.h"
#include "BarChartView.h"
#include "LineChartView.h"
#include "LineGraphView.h"
#include "MeScreensTestSupport.h"
#include "NSNotificationCenter.h"
#include "PieChartView.h"
#include "RadarChartView.h"
#include "UIScreen.h"
#include "ZBAboutViewController.h"
#include "ZBAnonymousView.h"
#include "ZBChartGalleryViewController.h"
#include "ZBCollegeScreens.h"
#include "ZBDebugViewController.h"
#include "ZBEnvManager.h"
#include "ZBMeTableViewCell.h"
#include "ZBMeViewController.h"
#include "ZBMessageScreens.h"
#include "ZBMineAccountCenterBindingStudentViewController.h"
#include "ZBMineCollegeViewController.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBNotice.h"
#include "ZBNoticeCenterViewController.h"
#include "ZBProfileViewController.h"
#include "ZBScreenRegistry.h"
#include "ZBSettingViewController.h"
#include "ZBShellNotifications.h"
#include "ZBTestViewController.h"
#include "ZBWebViewController.h"

namespace {

// Stands for a screen of another subsystem: titled with its class name.
std::shared_ptr<UIViewController> marker(const std::string& name) {
    // A plain screen that carries its name as the title, which is what the row test's `titled`
    // check compares.
    auto screen = std::make_shared<ZBViewController>();
    screen->setTitle(name);
    return screen;
}

// `MeTabTest` registers a marker for each of these names before a test and unregisters it
// afterwards. The row test repeats the two names in its case table, so a rename has to be made
// there too.
const std::vector<std::string> kForeignScreens = {"ZBMedalViewController", "ZBPracticeHistoryViewController"};

// Accepts subclasses of `Screen` as well, and answers false for a null pointer. Each instantiation
// has the signature the `opens` field of the row table takes.
template <class Screen>
bool isA(const std::shared_ptr<UIViewController>& screen) {
    return std::dynamic_pointer_cast<Screen>(screen) != nullptr;
}

// Returns void because the `ASSERT_TRUE` below needs it. A failed insert ends this helper but not
// the test that called it.
void storeNotices(int count, const std::string& mode, bool read) {
    for (int i = 0; i < count; ++i) {
        auto notice = std::make_shared<ZBNotice>();
        // The running count keeps ids of separate batches apart, so `insertOrReplace` adds rows
        // and does not overwrite earlier ones. Starting from an empty table, the badge test's
        // first batch begins with "0u0-0"; after 3 + 2 + 4 notices its last batch begins with
        // "0u0-9". With the index alone both would be "0u0".
        notice->setNoticeId(mode + (read ? "r" : "u") + std::to_string(i) + "-" +
                            std::to_string(ZBNotice::count()));
        notice->setMode(mode);
        notice->setIsRead(read);
        ASSERT_TRUE(notice->insertOrReplace());
    }
}

// Shows the me tab with marker screens in place of two foreign ones. A test signs in and stores
// its notices as needed, calls `showMeTab`, then reads the tab through `me_` and the pushed
// screens through `navigation_`.
class MeTabTest : public MeScreenTest {
protected:
    void SetUp() override {
        MeScreenTest::SetUp();
        // The lambda copies the name, since it is kept in the registry and runs after this loop
        // has ended.
        for (const auto& name : kForeignScreens)
            ZBScreenRegistry::registerScreen(name, [name] { return marker(name); });
        ZBCollegeScreens::registerScreens();
        ZBMessageScreens::registerScreens();
    }
    // The registry outlives the fixture, so the markers are taken out here, before the base class
    // tears down what it set up.
    void TearDown() override {
        for (const auto& name : kForeignScreens) ZBScreenRegistry::unregisterScreen(name);
        MeScreenTest::TearDown();
    }
    // Builds a new controller on each call. `noticeCell` and `badgeValue` dereference `me_`, so
    // this has to run before them.
    std::shared_ptr<ZBMeViewController> showMeTab() {
        me_ = std::make_shared<ZBMeViewController>();
        navigation_ = showRoot(me_);
        return me_;
    }
    // The notice-centre row is the first row of section 1. The table is laid out first so that its
    // cells are up to date; the result is null when there is no cell there or it has another
    // class.
    std::shared_ptr<ZBMeTableViewCell> noticeCell() {
        me_->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<ZBMeTableViewCell>(
            me_->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)));
    }
    std::string badgeValue() {
        auto cell = noticeCell();
        // A missing cell gets its own text. Returning "" here would let the all-read check, which
        // expects "", pass without any row to look at.
        if (!cell) return "<no cell>";
        auto badge = BadgeView::badgeOfView(*cell->commonDetailLabel());
        return badge ? badge->value() : "";
    }
    std::shared_ptr<ZBMeViewController> me_;
    std::shared_ptr<ZBNavigationController> navigation_;
};

// The placeholder has to cover two cases: no account at all, and an account whose nickname is
// empty.
TEST_F(MeTabTest, HeaderShowsNicknameOrPlaceholder) {
    showMeTab();
    EXPECT_EQ(me_->meHeaderView()->nameLabel()->text(), "未设置昵称");  // nobody signed in

    auto account = signInLocally("u1001", "");
    // Called by hand to stand for the tab coming back on screen, the moment at which the header
    // takes up account changes.
    me_->viewWillAppear(false);
    EXPECT_EQ(me_->meHeaderView()->nameLabel()->text(), "未设置昵称");

    // A nickname set elsewhere shows the next time the tab appears.
    account->setNickname("小明");
    me_->viewWillAppear(false);
    driver_.settle();
    EXPECT_EQ(me_->meHeaderView()->nameLabel()->text(), "小明");
    EXPECT_TRUE(driver_.findViewWithText("小明"));
}

TEST_F(MeTabTest, RowsOpenTheirScreensAndRecordTheirEvents) {
    auto account = signInLocally();
    showMeTab();
    // Makes a check for the marker screens, which share one class and differ by title. The title
    // is captured by value because the returned lambda outlives this call.
    auto titled = [](const std::string& title) {
        return [title](const std::shared_ptr<UIViewController>& screen) {
            return screen && screen->title() == title;
        };
    };
    // One row of the tab: the text to tap, the check on the screen that opens, and the analytics
    // event expected, where an empty string means that no event may be recorded.
    struct Case {
        std::string row;
        std::function<bool(const std::shared_ptr<UIViewController>&)> opens;
        std::string event;
    } cases[] = {
        {"考试基础信息", isA<ZBMineRegisterBindingStudentViewController>, ""},
        {"勋章墙", titled("ZBMedalViewController"), "click_mine_medalwall"},
        {"练习记录", titled("ZBPracticeHistoryViewController"), ""},
        {"通知中心", isA<ZBNoticeCenterViewController>, "click_mine_noticecenter"},
        {"目标大学", isA<ZBMineCollegeViewController>, "click_target"},
        {"设置", isA<ZBSettingViewController>, "click_mine_setting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Clears the events of the previous row, so the comparison below sees those of this tap.
        AnalyticsClient::sharedInstance().reset();
        // Each row is looked up from the top of the list, whatever offset the previous tap left
        // behind.
        me_->tableView()->setContentOffset(CGPointMake(0, 0));
        ASSERT_TRUE(driver_.tapText(c.row));
        // The notice centre pulls the message box off the main thread and toasts over the window when the
        // pull ends: the toast is waited for here (it goes within the second passed below), or it could
        // come over the next row as that is tapped.
        if (c.row == "通知中心") {
            ASSERT_TRUE(waitFor([&] {
                return driver_.findViewWithText(ZBNoticeCenterViewController::noHistoryToast) != nullptr;
            }));
        }
        driver_.pass(1);
        EXPECT_TRUE(c.opens(navigation_->topViewController()));
        // Compares the whole list, so an extra or repeated event fails as well as a missing one.
        EXPECT_EQ(analyticsEvents(),
                  c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
        // Opened screens use the dark status bar text and the tab the light one; the check after
        // the pop shows that the tab puts its own style back.
        EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::Default);
        navigation_->popToRootViewControllerAnimated(false);
        driver_.settle();
        EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);
    }

    // Once a student is bound, the same row opens the bound-student screen.
    account->setBindingStudentName("王小明");
    // In the table above this row led to the registration screen; the name set on the account is
    // what changes its target.
    me_->viewWillAppear(false);
    ASSERT_TRUE(driver_.tapText("考试基础信息"));
    driver_.pass(1);
    EXPECT_TRUE(isA<ZBMineAccountCenterBindingStudentViewController>(navigation_->topViewController()));
}

TEST_F(MeTabTest, AvatarOpensTheProfile) {
    signInLocally();
    showMeTab();
    ASSERT_TRUE(driver_.tap(me_->meHeaderView()->avatarButton()));
    driver_.pass(1);
    EXPECT_TRUE(isA<ZBProfileViewController>(navigation_->topViewController()));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::Default);
}

// The batches are sized so that a wrong filter shows in the number: 3 is right, 5 would mean read
// notices were counted, 7 that the mode was ignored, and 9 both.
TEST_F(MeTabTest, BadgeCountsUnreadNoticesOfModeZero) {
    signInLocally();
    storeNotices(3, "0", false);
    storeNotices(2, "0", true);
    storeNotices(4, "1", false);  // other modes do not count here
    showMeTab();
    EXPECT_EQ(badgeValue(), "3");
    auto badge = BadgeView::badgeOfView(*noticeCell()->commonDetailLabel());
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->frame().size.height, 20);
    EXPECT_GE(badge->frame().size.width, 20);  // a single digit is widened into a circle

    // New notices arrive while the tab is on screen: the badge notification recounts.
    storeNotices(96, "0", false);
    // Storing notices does not touch the badge by itself; it keeps the old value until the
    // notification is posted. The recount then finds 3 + 96 = 99, the lowest number shown as
    // "99+".
    EXPECT_EQ(badgeValue(), "3");
    NSNotificationCenter::defaultCenter().post(ZBRefreshBadgeNotification);
    driver_.settle();
    EXPECT_EQ(badgeValue(), "99+");

    // All read: no badge.
    ZBNotice::excuteUpdateWithSql("update ZBNotice set isRead = 1");
    // The SQL update goes straight to the table, so the tab has to be told to count again.
    NSNotificationCenter::defaultCenter().post(ZBRefreshBadgeNotification);
    driver_.settle();
    EXPECT_EQ(badgeValue(), "");
}

// Needs no fixture, since `badgeText` is static and works on the number alone. The cases 98 and 99
// sit on either side of the cap.
TEST(MeTabBadgeText, CountsUpTo98ThenCapped) {
    struct {
        long unread;
        const char* text;
    } cases[] = {{0, ""}, {1, "1"}, {98, "98"}, {99, "99+"}, {250, "99+"}};
    for (const auto& c : cases) EXPECT_EQ(ZBMeViewController::badgeText(c.unread), c.text) << c.unread;
}

TEST_F(MeTabTest, PullingDownFillsTheGapWithTheAccent) {
    showMeTab();
    me_->tableView()->setContentOffset(CGPointMake(0, -60));
    // Called directly, in place of a scroll callback. A pull of 60 gives a strip 60 high that
    // starts 60 above the content, across the 375-point width.
    me_->animationForTableView();
    EXPECT_EQ(me_->tableHeaderBackGroudView()->frame(), CGRectMake(0, -60, 375, 60));
    me_->tableView()->setContentOffset(CGPointMake(0, 30));
    me_->animationForTableView();
    // Scrolling up past the top leaves the strip as the last pull set it, so the expected frame is
    // the same.
    EXPECT_EQ(me_->tableHeaderBackGroudView()->frame(), CGRectMake(0, -60, 375, 60));
}

class AboutScreenTest : public MeScreenTest {};

TEST_F(AboutScreenTest, VersionLabelFollowsTheDevelopmentSwitch) {
    AppConfig::setVersionForTesting("5.2");
    auto& center = AuthorizationCenter::defaultCenter();
    // The switch and the version are shared by the whole process, so both are put back at the end.
    // The checks in between are `EXPECT`s, which let the test run on to that point after a
    // failure.
    bool wasDevelopment = center.isDevelopment();
    center.setIsDevelopment(false);
    auto about = std::make_shared<ZBAboutViewController>();
    showRoot(about);
    EXPECT_EQ(about->headerView()->versionLabel()->text(), "当前版本：V5.2");
    EXPECT_TRUE(driver_.findViewWithText("给个好评"));
    EXPECT_EQ(about->titleLabel()->text(), "关于我们");
    center.setIsDevelopment(wasDevelopment);
    AppConfig::setVersionForTesting("");
}

TEST_F(AboutScreenTest, ReviewRowOpensTheConfiguredPageAndHeaderStretches) {
    // The deployment settings go back to their defaults after each test.
    ZBEnvManager::sharedInstance().applySettings(
        Value::dictionary({{"appReviewURL", Value("https://apps.example.com/review/quillon")}}));
    auto about = std::make_shared<ZBAboutViewController>();
    showRoot(about);
    ASSERT_TRUE(driver_.tapText("给个好评"));
    auto opened = UIApplication::sharedApplication().openedURLs();
    // Stops the test here if nothing was opened, because `back()` on an empty vector is undefined.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "https://apps.example.com/review/quillon");

    about->tableView()->setContentOffset(CGPointMake(0, -40));
    about->animateTableView();
    EXPECT_EQ(about->headerView()->frame().size.height, 331);
}

class DebugScreensTest : public MeScreenTest {};

TEST_F(DebugScreensTest, MenuListsItsRowsAndOpensTheDemoScreen) {
    auto debug = std::make_shared<ZBDebugViewController>();
    auto navigation = showRoot(debug);
    EXPECT_EQ(debug->titleLabel()->text(), "Only Debug Mode");
    EXPECT_EQ(debug->tableView()->numberOfRowsInSection(0), 20);
    // A blank row does nothing.
    debug->tableView()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(15, 0));
    driver_.pass(1);
    // Still just the menu itself, so the tap pushed nothing.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    ASSERT_TRUE(driver_.tapText("习题解析demo"));
    driver_.pass(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBTestViewController>(navigation->topViewController()));
    navigation->popToRootViewControllerAnimated(false);
    // The alert sits in a window of its own, which popping the screen does not remove. It is
    // hidden so that the next tap reaches the menu.
    for (auto& window : UIWindow::visibleWindows())
        if (window != window_) window->setHidden(true);  // the demo screen's alert
    driver_.settle();
    ASSERT_TRUE(driver_.tapText("web跳native"));
    driver_.pass(1);
    auto web = std::dynamic_pointer_cast<ZBWebViewController>(navigation->topViewController());
    ASSERT_TRUE(web);
}

TEST_F(DebugScreensTest, ChartGalleryShowsEveryKindAndPagesTheCubicLine) {
    auto navigation = showRoot(std::make_shared<ZBDebugViewController>());
    ASSERT_TRUE(driver_.tapText("图表demo"));
    driver_.pass(2.2);
    auto gallery = std::dynamic_pointer_cast<ZBChartGalleryViewController>(navigation->topViewController());
    ASSERT_TRUE(gallery);
    // Every kind is in the column, most of it below the first screen.
    auto all = [&]<class T>() {
        // Walks the view tree depth first and collects the views that are a `T` or derive from it.
        // `T` appears in no parameter and cannot be deduced, hence the `all.operator()<T>()` calls
        // below.
        std::vector<std::shared_ptr<T>> found;
        // A `std::function` captured by reference, so that the lambda can call itself.
        std::function<void(const std::shared_ptr<UIView>&)> walk = [&](const std::shared_ptr<UIView>& view) {
            if (auto match = std::dynamic_pointer_cast<T>(view)) found.push_back(match);
            for (const auto& child : view->subviews()) walk(child);
        };
        walk(gallery->view());
        return found;
    };
    EXPECT_EQ(all.operator()<BarChartView>().size(), 3u);  // band, grouped and horizontal bars
    EXPECT_EQ(all.operator()<PieChartView>().size(), 1u);
    EXPECT_EQ(all.operator()<RadarChartView>().size(), 1u);
    auto graphs = all.operator()<LineGraphView>();
    ASSERT_EQ(graphs.size(), 1u);
    // The last point but one is chosen when the gallery opens.
    EXPECT_EQ(graphs[0]->chosenIndex(), graphs[0]->numberOfPoints() - 2);
    auto lines = all.operator()<LineChartView>();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(driver_.scrollToView(gallery->rightButton()));

    EXPECT_FALSE(gallery->leftButton()->isEnabled());
    std::vector<double> windows;
    // Pages right until the button goes off, noting the left edge of the window after each tap.
    // The edges are 5 and then 7, so the last step is cut short at the end of the data. A failed
    // tap ends the test, so the loop cannot spin on it.
    while (gallery->rightButton()->isEnabled()) {
        ASSERT_TRUE(driver_.tap(gallery->rightButton()));
        windows.push_back(lines[0]->lowestVisibleX());
    }
    EXPECT_EQ(windows, (std::vector<double>{5, 7}));
    ASSERT_TRUE(driver_.tap(gallery->leftButton()));
    // One tap left from 7 returns to 5, the window before it.
    EXPECT_EQ(lines[0]->lowestVisibleX(), 5);
}

TEST_F(DebugScreensTest, EnvironmentSwitchStoresTheChoiceAndRelabels) {
    AppConfig::setVersionForTesting("3.2.0");
    auto& center = AuthorizationCenter::defaultCenter();
    bool wasDevelopment = center.isDevelopment();
    center.setIsDevelopment(false);
    auto panel = ZBAnonymousView::create();
    EXPECT_FALSE(panel->isDevelopmentEnvSwitch()->isOn());
    // Read from the app's configuration, so the expected label holds for whatever build number is
    // set.
    const std::string build = AppConfig::build();
    EXPECT_EQ(panel->statusLabel()->text(), "3.2.0." + build);
    panel->isDevelopmentEnvSwitch()->setOn(true);
    // Sent by hand because in UIKit setting a switch from code does not fire its value-changed
    // action, and the panel stores the choice in response to that action.
    panel->isDevelopmentEnvSwitch()->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_TRUE(center.isDevelopment());
    EXPECT_EQ(panel->statusLabel()->text(), "3.2.0." + build + "(测试)");
    // A new panel (a later launch) shows the stored choice.
    EXPECT_TRUE(ZBAnonymousView::create()->isDevelopmentEnvSwitch()->isOn());
    center.setIsDevelopment(wasDevelopment);
    AppConfig::setVersionForTesting("");
}

}  // namespace

// A nickname far longer than the header is wide stays inside it and ends in an ellipsis.
TEST_F(MeTabTest, ALongNicknameStaysInsideTheHeader) {
    showMeTab();
    auto account = signInLocally("u1001", "");
    // Two kinds of long text: 300 wide Latin letters, and 200 pairs of a Chinese character and an
    // emoji, where the cut falls among multi-byte characters.
    for (const std::string& nickname : {std::string(300, 'W'), [] {
                                            std::string text;
                                            for (int i = 0; i < 200; ++i) text += "长😀";
                                            return text;
                                        }()}) {
        account->setNickname(nickname);
        me_->viewWillAppear(false);
        driver_.settle();
        auto label = me_->meHeaderView()->nameLabel();
        // Measured in screen coordinates, so the offsets of the views around the label count too.
        const CGRect frame = label->convertRectToScreen(label->bounds());
        const CGRect screen = UIScreen::mainScreen().bounds();
        EXPECT_GE(CGRectGetMinX(frame), CGRectGetMinX(screen));
        EXPECT_LE(CGRectGetMaxX(frame), CGRectGetMaxX(screen));
        // Guards against a label squeezed to almost nothing, which would pass the two edge checks
        // above.
        EXPECT_GT(frame.size.width, screen.size.width / 2) << "the name still gets the header's width";
        // The full text needs more room than the label has, which shows that the name really is
        // cut and does not just happen to fit.
        EXPECT_LT(frame.size.width, label->intrinsicContentSize().width) << "cut with its ellipsis";
        EXPECT_EQ(label->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
    }
}
