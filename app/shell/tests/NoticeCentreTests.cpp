// Notices end to end against the in-process demo service: the seeded notices reach the store at sign-in
// with the badges they imply, pushed notices arrive once (connected, and after the background), and the
// notice centre lists, opens and clears them, keeping the list when the pull fails or is slow; a notice
// whose page cannot be shown says so on its page.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "BadgeView.h"
#include "DemoCertificates.h"
#include "DemoMessageBox.h"
#include "DemoMessageServer.h"
#include "IMServerCommunicator.h"
#include "Log.h"
#include "MsgboxPbmsg.pb.h"
#include "ShellTestSupport.h"
#include "ZBAlertView.h"
#include "ZBAppController.h"
#include "ZBDatabaseManager.h"
#include "ZBEnvManager.h"
#include "ZBGuideView.h"
#include "ZBIMService.h"
#include "ZBMeTableViewCell.h"
#include "ZBMeViewController.h"
#include "ZBNotice.h"
#include "ZBNoticeCenterTableViewCell.h"
#include "ZBNoticeCenterViewController.h"
#include "ZBNoticeService.h"
#include "ZBTabBarController.h"
#include "ZBWebViewController.h"

namespace {

const std::string student = DemoMessageBox::seededOwner;
const long seededUnread = DemoMessageBox::seededGeneralNotices + DemoMessageBox::seededTutoringNotices;

std::string noticeContent(const std::string& body, const std::string& time) {
    return R"({"body":")" + body + R"(","time_stamp":")" + time +
           R"(","mode":"0","data":"http://127.0.0.1/p"})";
}

class NoticeTest : public LinkedShellFixture {
protected:
    void SetUp() override {
        LinkedShellFixture::SetUp();
        NSNotificationCenter::defaultCenter().addObserver(this, ZBRefreshBadgeNotification,
                                                          [this](const NSNotification& n) {
                                                              ++refreshes_;
                                                              lastRefreshObject_ = n.object;
                                                          });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        LinkedShellFixture::TearDown();
    }

    // Launches, signs the demo student in and waits for the seeded notices.
    void signInAndSync() {
        delegate_ = launch();
        ASSERT_TRUE(signInOnLoginScreen());
        ASSERT_TRUE(waitFor([] { return ZBNoticeService::unreadNoticeCount() == seededUnread; }));
        driver_.settle();
        // The score tab's first-use guide covers the screen after a sign-in; these tests stay on the tab.
        ZBAppController::defaultController().guideView()->close();
        driver_.settle();
        ASSERT_TRUE(waitForLinkWithToken());
    }
    // The notice centre's pull asks for the message link. On a loaded machine the sign-in's connect can go
    // out before the device token has come; the link is then closed in order behind the sync and opened
    // again with the token. A pull made meanwhile would meet the close, so the tests wait for the link that
    // carries the token.
    bool waitForLinkWithToken(double seconds = 60) {
        return waitFor([] { return ZBIMService::isConnectedWithCurrentToken(); }, seconds);
    }
    std::shared_ptr<ZBTabBarController> tabBar() { return delegate_->tabBarController(); }
    std::shared_ptr<UINavigationController> selectedStack() {
        return std::dynamic_pointer_cast<UINavigationController>(tabBar()->selectedViewController());
    }
    std::size_t rowsWithId(const std::string& id) {
        return ZBNotice::findObjectsByProperty("noticeId", Value(id)).size();
    }
    // Done when the list is confirmed (the button enabled) or found empty (the toast).
    void waitForTheList(ZBNoticeCenterViewController& screen) {
        EXPECT_TRUE(waitFor([&] {
            driver_.settle();
            return screen.clearButton()->isEnabled() ||
                   driver_.findViewWithText(ZBNoticeCenterViewController::noHistoryToast) != nullptr;
        }));
        driver_.settle();
    }
    // Opens the notice centre on the first tab, as a tapped push does, and waits for its pull. (On the me
    // tab, its row's recount of the tab bar would move the icon badge as well.)
    std::shared_ptr<ZBNoticeCenterViewController> openNoticeCentre() {
        driver_.tapTab(0);
        auto screen = std::make_shared<ZBNoticeCenterViewController>();
        selectedStack()->pushViewController(screen, false);
        driver_.settle();
        waitForTheList(*screen);
        return screen;
    }
    static std::vector<std::string> titles(const ZBNoticeCenterViewController& screen) {
        std::vector<std::string> list;
        for (const auto& notice : const_cast<ZBNoticeCenterViewController&>(screen).dataSource())
            list.push_back(notice->title().value_or(""));
        return list;
    }
    std::vector<QueryBoxRequest> queryBodies() {
        std::vector<QueryBoxRequest> bodies;
        for (const auto& request : demo().requests())
            if (request.path == "/msg_box/queryBoxPb") {
                QueryBoxRequest body;
                body.ParseFromString(request.body);
                bodies.push_back(body);
            }
        return bodies;
    }

    // The me tab, selected, with its notice row's badge text ("" when it shows none).
    std::string meRowBadge() {
        driver_.tapTab(2);
        auto me = std::dynamic_pointer_cast<ZBMeViewController>(selectedStack()->viewControllers().front());
        if (!me) return "<no me tab>";
        me->tableView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<ZBMeTableViewCell>(
            me->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)));
        if (!cell) return "<no row>";
        auto badge = BadgeView::badgeOfView(*cell->commonDetailLabel());
        return badge && !badge->isHidden() ? badge->value() : "";
    }
    // Opens the notice centre from its row on the me tab, as a person does, and waits for its pull.
    std::shared_ptr<ZBNoticeCenterViewController> openNoticeCentreFromMeTab() {
        driver_.tapTab(2);
        if (!driver_.tapText("通知中心")) return nullptr;
        driver_.pass(1);
        auto screen = std::dynamic_pointer_cast<ZBNoticeCenterViewController>(
            selectedStack()->viewControllers().back());
        if (!screen) return nullptr;
        waitForTheList(*screen);
        return screen;
    }
    // Ends the app as the end of its process does (the account database closed too) and starts it again.
    void restart() {
        UIApplication::sharedApplication().terminate();
        resetApp();
        ZBDatabaseManager::sharedManager().unRegisteAll();
        delegate_ = launch();
        driver_.settle();
        if (auto guide = ZBAppController::defaultController().guideView()) guide->close();
        driver_.settle();
    }

    std::shared_ptr<AppDelegate> delegate_;
    int refreshes_ = 0;
    std::shared_ptr<void> lastRefreshObject_;
};

TEST_F(NoticeTest, SignInStoresTheSeededNoticesWithTheirBadges) {
    signInAndSync();
    EXPECT_EQ(ZBNoticeService::unreadNoticeCenterCount(), DemoMessageBox::seededGeneralNotices);
    EXPECT_EQ(ZBNoticeService::unreadTutoringCount(), DemoMessageBox::seededTutoringNotices);
    EXPECT_EQ(ZBNotice::count(), seededUnread);  // another mode and the device's own are left out
    EXPECT_EQ(tabBar()->badgeView()->alpha(), 1);
    EXPECT_EQ(UIApplication::sharedApplication().applicationIconBadgeNumber(), seededUnread);
    EXPECT_GE(refreshes_, 1);
    EXPECT_EQ(lastRefreshObject_.get(), static_cast<void*>(delegate_.get()));
    // The me tab's notice row shows the general notices.
    driver_.tapTab(2);
    auto me = std::dynamic_pointer_cast<ZBMeViewController>(selectedStack()->viewControllers().front());
    ASSERT_TRUE(me);
    me->tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<ZBMeTableViewCell>(
        me->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)));
    ASSERT_TRUE(cell);
    auto badge = BadgeView::badgeOfView(*cell->commonDetailLabel());
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->value(), std::to_string(DemoMessageBox::seededGeneralNotices));
}

TEST_F(NoticeTest, PushedNoticesArriveOnceConnectedAndAfterTheBackground) {
    signInAndSync();
    // While connected: one row, and the badge notification once more.
    const int before = refreshes_;
    const std::string pushed =
        demo().messageServer().pushNotice(student, noticeContent("在线推送", "1768500000"));
    ASSERT_TRUE(waitFor([&] { return rowsWithId(pushed) == 1; }));
    EXPECT_EQ(ZBNoticeService::unreadNoticeCount(), seededUnread + 1);
    EXPECT_EQ(refreshes_, before + 1);

    // The same id pushed twice (read in between) leaves one row, unread again.
    demo().messageServer().pushNotice(student, noticeContent("同一条", "1768500001"), "fixed-id");
    ASSERT_TRUE(waitFor([&] { return rowsWithId("fixed-id") == 1; }));
    ZBNotice::excuteUpdateWithSql("update ZBNotice set isRead = 1");
    demo().messageServer().pushNotice(student, noticeContent("同一条", "1768500001"), "fixed-id");
    ASSERT_TRUE(waitFor([&] { return ZBNoticeService::unreadNoticeCount() == 1; }));
    EXPECT_EQ(rowsWithId("fixed-id"), 1u);
    EXPECT_FALSE(ZBNotice::findObjectsByProperty("noticeId", Value("fixed-id")).front()->isRead());

    // Pushed while in the background (no link): arrives at the return to the foreground, once.
    auto& application = UIApplication::sharedApplication();
    application.enterBackground();
    ASSERT_TRUE(waitFor([&] { return link().connectState() == IMConnectStateIdle; }));
    const std::string away =
        demo().messageServer().pushNotice(student, noticeContent("后台推送", "1768500002"));
    EXPECT_EQ(rowsWithId(away), 0u);
    application.enterForeground();
    ASSERT_TRUE(waitFor([&] { return rowsWithId(away) == 1; }));
    EXPECT_EQ(ZBNoticeService::unreadNoticeCount(), 2);
}

TEST_F(NoticeTest, CentreListsGeneralNoticesNewestFirstAndOpensOne) {
    signInAndSync();
    auto screen = openNoticeCentre();
    ASSERT_EQ(titles(*screen).size(), static_cast<std::size_t>(DemoMessageBox::seededGeneralNotices));
    EXPECT_EQ(titles(*screen).front(), DemoMessageBox::newestGeneralNotice);
    EXPECT_TRUE(screen->clearButton()->isEnabled());
    EXPECT_EQ(screen->title(), "通知中心");

    struct Case {
        const char* name;
        long badgeBefore;
        bool readBefore;
        long badgeAfter;
    } cases[] = {
        {"unread, badge 3", 3, false, 2},
        {"already read, badge 3", 3, true, 3},
        {"unread, badge 0", 0, false, 0},
    };
    auto& application = UIApplication::sharedApplication();
    long row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto notice = screen->dataSource().at(row);
        if (c.readBefore) ZBNoticeService::markRead(*notice);
        screen->tableView()->reloadData();
        driver_.settle();
        application.setApplicationIconBadgeNumber(c.badgeBefore);
        const int refreshesBefore = refreshes_;
        ASSERT_TRUE(driver_.tapText(notice->title().value_or("")));
        driver_.pass(1);
        auto web = std::dynamic_pointer_cast<ZBWebViewController>(selectedStack()->viewControllers().back());
        ASSERT_TRUE(web);
        EXPECT_EQ(web->navTitle(), ZBNoticeCenterViewController::noticeDetailTitle);
        EXPECT_EQ(web->urlStr(), notice->url().value_or(""));
        EXPECT_EQ(application.applicationIconBadgeNumber(), c.badgeAfter);
        EXPECT_EQ(refreshes_, refreshesBefore + 1);
        EXPECT_EQ(lastRefreshObject_.get(), static_cast<void*>(screen.get()));
        auto storedRow = ZBNotice::objectWithId(notice->Id());
        ASSERT_TRUE(storedRow);
        EXPECT_TRUE(storedRow->isRead());
        selectedStack()->popViewControllerAnimated(false);
        driver_.settle();
        auto cell = std::dynamic_pointer_cast<ZBNoticeCenterTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->unreadImageView()->isHidden());
        ++row;
    }
    // Rows are as high as their text plus the margins: a ten-line text makes a taller row.
    std::string tenLines;
    for (int i = 0; i < 10; ++i) tenLines += (i ? "\n" : "") + std::string("第") + std::to_string(i) + "行";
    const double one = ZBNoticeCenterTableViewCell::cellHeightWithContent("一行");
    const double ten = ZBNoticeCenterTableViewCell::cellHeightWithContent(tenLines);
    EXPECT_GT(one, 52.5);
    EXPECT_NEAR(ten - 52.5, 10 * (one - 52.5), 10);
}

// A notice whose page cannot be shown says so on its page, and the log says why: one without an address or
// with one the screen will not load, and ones the front end carries no section for (it carries the newest
// 100 notices whose address fits 1,024 characters).
TEST_F(NoticeTest, ANoticePageThatCannotBeShownSaysSoAndIsLogged) {
    signInAndSync();
    const std::string frontEnd = ZBEnvManager::sharedInstance().feBaseURL();
    const std::string longRoute = "/notice/" + std::string(1100, 'x');
    const struct {
        const char* title;
        std::string url;
        bool fails;
        const char* logged;  // what the warning says
    } cases[] = {
        {"没有地址的通知", "", true, "no address"},
        {"地址不能打开的通知", "javascript:alert(1)", true, "not an http(s) address"},
        {"地址过长的通知", frontEnd + "/#" + longRoute, true, "no section"},
        {"更早的通知", frontEnd + "/#/notice/older", true, "no section"},
        {"最新的通知", frontEnd + "/#/notice/newest", false, ""},
    };
    long long time = 1900000000;
    for (const auto& c : cases) {
        auto notice = std::make_shared<ZBNotice>();
        notice->setNoticeId(std::string("page-") + c.title);
        notice->setMode("0");
        notice->setTitle(c.title);
        notice->setUrl(c.url);
        notice->setTimestamp(std::to_string(time--));
        ASSERT_TRUE(notice->insertOrReplace());
    }
    auto screen = openNoticeCentre();
    // The box: the older notice, the long address, then the newest 100 (added to the box only, as the
    // front end reads it when the page is asked for).
    auto boxNotice = [&](const std::string& id, const std::string& body, const std::string& route) {
        DemoMessageBox::Message message;
        message.owner = student;
        message.msgId = id;
        message.sender = "system";
        message.msgType = message.boxType = "NOTICE";
        message.content =
            Value::dictionary({{"body", body},
                               {"mode", "0"},
                               {"data", std::string(DemoMessageBox::frontEndPlaceholder) + "/#" + route}})
                .toJSON();
        return DemoMessageBox::add(demo().database(), message);
    };
    ASSERT_TRUE(boxNotice("older", "更早的通知正文", "/notice/older"));
    ASSERT_TRUE(boxNotice("long", "地址过长的通知正文", longRoute));
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(boxNotice("new-" + std::to_string(i), "新通知", "/notice/new-" + std::to_string(i)));
    ASSERT_TRUE(boxNotice("newest", "最新的通知正文", "/notice/newest"));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> warnings;
        Log::setCapture([&](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning && line.find("Web") != std::string::npos) warnings.push_back(line);
        });
        ASSERT_TRUE(driver_.tapText(c.title));
        driver_.pass(1);
        auto web = std::dynamic_pointer_cast<ZBWebViewController>(selectedStack()->viewControllers().back());
        ASSERT_TRUE(web);
        EXPECT_TRUE(waitFor([&] {
            driver_.settle();
            return web->webView()->showsLoadFailure() ||
                   (web->webView()->estimatedProgress() >= 1 && !web->webView()->isLoading());
        }));
        driver_.settle();
        Log::setCapture(nullptr);
        EXPECT_EQ(web->titleLabel()->text(), ZBNoticeCenterViewController::noticeDetailTitle);
        EXPECT_EQ(driver_.findViewWithText(UIWebView::loadFailureText) != nullptr, c.fails);
        if (c.fails) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.logged), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty());
            EXPECT_NE(web->webView()->pageText().find("最新的通知正文"), std::string::npos);
        }
        selectedStack()->popViewControllerAnimated(false);
        driver_.settle();
    }
}

TEST_F(NoticeTest, ClearingAsksThenEmptiesAndTheNextPullStartsAfterTheClearedNotices) {
    signInAndSync();
    const std::string highest = ZBNotice::latestVersion();
    ASSERT_FALSE(highest.empty());
    auto screen = openNoticeCentre();
    ASSERT_TRUE(driver_.tapText("清空"));
    driver_.settle();
    ASSERT_TRUE(driver_.findViewWithText(ZBNoticeCenterViewController::clearConfirmation));
    // Cancel keeps everything.
    ASSERT_TRUE(driver_.tapText("取消"));
    driver_.pass(0.5);
    EXPECT_EQ(ZBNotice::count(), seededUnread);
    ASSERT_TRUE(driver_.tapText("清空"));
    driver_.settle();
    ASSERT_TRUE(driver_.tapText("确定"));
    driver_.pass(0.5);
    EXPECT_TRUE(screen->dataSource().empty());
    EXPECT_FALSE(screen->clearButton()->isEnabled());
    EXPECT_EQ(ZBNotice::count(), 0);  // every mode goes
    EXPECT_EQ(UIApplication::sharedApplication().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(tabBar()->badgeView()->alpha(), 0);
    EXPECT_EQ(AuthorizationCenter::defaultCenter().noticeLatestVersion(), highest);

    // The next visit pulls from the cleared version and finds nothing new.
    selectedStack()->popViewControllerAnimated(false);
    demo().clearRequests();
    auto again = openNoticeCentre();
    ASSERT_TRUE(waitFor([&] { return !queryBodies().empty(); }));
    auto body = queryBodies().front();
    EXPECT_EQ(body.fromversion(), highest);
    EXPECT_TRUE(body.has_toversion());
    EXPECT_EQ(body.toversion(), "");
    EXPECT_EQ(body.boxtype(), "NOTICE");
    EXPECT_EQ(body.querytype(), "inbox");
    EXPECT_EQ(body.sorttype(), "asc");
    EXPECT_EQ(body.size(), ZBIMService::historyPageSize);
    EXPECT_TRUE(again->dataSource().empty());
    EXPECT_TRUE(driver_.findViewWithText(ZBNoticeCenterViewController::noHistoryToast));
}

TEST_F(NoticeTest, LargeNoticesWaitingAtSignInHoldUpNoOtherNotice) {
    // Three notices of 3.6 MB wait in the box, more than one answer may bring, and one of 9 MB, more than
    // any answer the app takes; one more waits after them. The box leaves the largest out; the others make
    // their way through the sync, the large ones left out of the store.
    const std::string large = noticeContent(std::string(3'600'000, 'x'), "1768400000");
    for (int i = 0; i < 3; ++i)
        demo().messageServer().pushNotice(student, large, "large-" + std::to_string(i));
    demo().messageServer().pushNotice(student, noticeContent(std::string(9'000'000, 'y'), "1768400001"),
                                      "largest");
    const std::string waiting =
        demo().messageServer().pushNotice(student, noticeContent("开学典礼", "1768500000"));
    delegate_ = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    ASSERT_TRUE(waitFor([&] { return rowsWithId(waiting) == 1; }, 120));
    EXPECT_EQ(ZBNoticeService::unreadNoticeCount(), seededUnread + 1);
    EXPECT_EQ(rowsWithId("large-0") + rowsWithId("large-1") + rowsWithId("large-2") + rowsWithId("largest"),
              0u);
    driver_.settle();
    ZBAppController::defaultController().guideView()->close();
    driver_.settle();

    // Notices pushed later keep coming.
    const std::string later =
        demo().messageServer().pushNotice(student, noticeContent("家长会", "1768600000"));
    ASSERT_TRUE(waitFor([&] { return rowsWithId(later) == 1; }));

    // The notice centre's history pull, from an empty store, takes the whole box in pages too.
    // (Its pages of several megabytes take a while on a loaded machine: the wait is a generous hang guard.)
    // The pull asks for the link, which may still be closing for the token after the large sync (see
    // `waitForLinkWithToken`). A link found down is brought up again as a return to the app would, and the
    // test says when that was needed.
    auto& link = IMServerCommunicator::sharedInstance();
    if (link.connectState() == IMConnectStateIdle) {
        std::printf("the message link was down before the history pull; connecting again\n");
        ZBIMService::imConnect();
    }
    ASSERT_TRUE(waitForLinkWithToken(120));
    ZBNotice::removeAll();
    driver_.tapTab(0);
    auto screen = std::make_shared<ZBNoticeCenterViewController>();
    selectedStack()->pushViewController(screen, false);
    ASSERT_TRUE(waitFor(
        [&] {
            driver_.settle();
            return screen->clearButton()->isEnabled();
        },
        120));
    driver_.settle();
    EXPECT_EQ(titles(*screen).size(), static_cast<std::size_t>(DemoMessageBox::seededGeneralNotices + 2));
    EXPECT_EQ(titles(*screen).front(), "家长会");
    EXPECT_EQ(ZBNotice::count(), seededUnread + 2);
}

TEST_F(NoticeTest, StoredNoticesStayListedWhenThePullFailsOrIsSlow) {
    signInAndSync();
    struct Case {
        const char* name;
        std::function<void(DemoServer::Fault&)> fault;
    } cases[] = {
        {"the box answers 500", [](DemoServer::Fault& f) { f.httpStatus = 500; }},
        {"the box answers garbage", [](DemoServer::Fault& f) { f.malformedJSON = true; }},
        {"the box is slow", [](DemoServer::Fault& f) { f.delaySeconds = 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemoServer::Fault fault;
        c.fault(fault);
        demo().setFault("/msg_box/queryBoxPb", fault);
        driver_.tapTab(0);
        auto screen = std::make_shared<ZBNoticeCenterViewController>();
        selectedStack()->pushViewController(screen, false);
        driver_.settle();
        // The main thread keeps running while the pull waits: the stored notices are on screen already.
        EXPECT_TRUE(driver_.findViewWithText(DemoMessageBox::newestGeneralNotice));
        ASSERT_TRUE(waitFor([&] { return screen->clearButton()->isEnabled(); }));
        EXPECT_EQ(titles(*screen).size(), static_cast<std::size_t>(DemoMessageBox::seededGeneralNotices));
        selectedStack()->popViewControllerAnimated(false);
        driver_.settle();
        demo().clearFaults();
    }
}

// The student removed from the login screen's list (database and all) signs in again: the notices that
// come in again count, on the tab bar, the me tab's notice row and the app icon, at once and after a
// restart, as at the first sign-in.
TEST_F(NoticeTest, AnAccountRemovedAndSignedInAgainShowsItsNoticeBadges) {
    signInAndSync();
    ASSERT_TRUE(signOutAndRemoveSavedAccount());
    ASSERT_FALSE(
        NSFileManager::defaultManager().fileExistsAtPath(AppConfig::documentPath() + "/10001.sqlite"));

    ASSERT_TRUE(signInOnLoginScreen());
    driver_.settle();
    ZBAppController::defaultController().guideView()->close();
    driver_.settle();
    // What the store holds after the sign-in's sync (the last piece of it, once the link is up again).
    ASSERT_TRUE(waitForLinkWithToken());
    EXPECT_TRUE(waitFor([] { return ZBNoticeService::unreadNoticeCount() == seededUnread; }));
    driver_.settle();
    EXPECT_EQ(tabBar()->badgeView()->alpha(), 1);
    EXPECT_EQ(UIApplication::sharedApplication().applicationIconBadgeNumber(), seededUnread);
    EXPECT_EQ(meRowBadge(), std::to_string(DemoMessageBox::seededGeneralNotices));

    // The notice centre lists them unread; back on the me tab its row still counts them.
    auto screen = openNoticeCentreFromMeTab();
    ASSERT_TRUE(screen);
    ASSERT_EQ(titles(*screen).size(), static_cast<std::size_t>(DemoMessageBox::seededGeneralNotices));
    for (const auto& notice : screen->dataSource()) EXPECT_FALSE(notice->isRead());
    ASSERT_TRUE(driver_.tapBack());
    EXPECT_EQ(meRowBadge(), std::to_string(DemoMessageBox::seededGeneralNotices));
    EXPECT_EQ(tabBar()->badgeView()->alpha(), 1);

    restart();
    EXPECT_EQ(tabBar()->badgeView()->alpha(), 1);
    EXPECT_EQ(meRowBadge(), std::to_string(DemoMessageBox::seededGeneralNotices));
}

// Started again without the service (its port refused), the notice centre, opened from the me tab, lists
// the notices the account's file holds.
TEST_F(NoticeTest, AfterARestartWithoutTheServiceTheCentreListsTheStoredNotices) {
    signInAndSync();
    demo().stop();
    restart();
    ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
    auto screen = openNoticeCentreFromMeTab();
    ASSERT_TRUE(screen);
    EXPECT_EQ(titles(*screen).size(), static_cast<std::size_t>(DemoMessageBox::seededGeneralNotices));
    EXPECT_TRUE(driver_.findViewWithText(DemoMessageBox::newestGeneralNotice));
    EXPECT_FALSE(driver_.findViewWithText("暂无数据"));
}

// The message link over TLS whose certificate the app refuses (as when the app's clock is far from the
// service's: the link's check rightly fails): the notice centre lists the stored notices all the same, and
// the log says the history pull failed because the certificate was refused, not only that the network is
// lost.
class NoticeOverRefusedTLSTest : public NoticeTest {
protected:
    NoticeOverRefusedTLSTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-notice-tls-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~NoticeOverRefusedTLSTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    DemoServer::Options demoOptions() override {
        auto options = NoticeTest::demoOptions();
        server_ = DemoCertificates::make(folder_);
        other_ = DemoCertificates::make(folder_, "IP:127.0.0.1", "other-");
        options.messageTLS = true;
        options.messageCertificateFile = server_.certificateFile;
        options.messageKeyFile = server_.privateKeyFile;
        return options;
    }
    void trust(const DemoCertificates& authority) {
        ZBEnvManager::sharedInstance().applySettings(
            Value::dictionary({{"production", Value::dictionary({{"messageLinkTLS", true}})}}));
        ZBEnvManager::sharedInstance().setMessageLinkCAFile(authority.authorityFile);
    }
    std::string folder_;
    DemoCertificates server_, other_;
};

TEST_F(NoticeOverRefusedTLSTest, StoredNoticesShowAndTheLogNamesTheRefusedCertificate) {
    ASSERT_TRUE(server_.valid() && other_.valid());
    trust(other_);
    delegate_ = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    driver_.settle();
    ZBAppController::defaultController().guideView()->close();
    // Notices an earlier run stored.
    for (int i = 0; i < DemoMessageBox::seededGeneralNotices; ++i) {
        auto notice = std::make_shared<ZBNotice>();
        notice->setNoticeId("stored-" + std::to_string(i));
        notice->setMode("0");
        notice->setTitle(i == 0 ? std::string(DemoMessageBox::newestGeneralNotice)
                                : "较早的通知" + std::to_string(i));
        notice->setTimestamp(std::to_string(1465952400 - i));
        ASSERT_TRUE(notice->insertOrReplace());
    }
    std::vector<std::string> warnings;
    Log::setCapture([&](LogLevel level, const std::string& line) {
        if (level >= LogLevel::Warning) warnings.push_back(line);
    });
    restart();
    auto screen = openNoticeCentreFromMeTab();
    Log::setCapture(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(titles(*screen).size(), static_cast<std::size_t>(DemoMessageBox::seededGeneralNotices));
    EXPECT_TRUE(driver_.findViewWithText(DemoMessageBox::newestGeneralNotice));
    EXPECT_FALSE(driver_.findViewWithText("暂无数据"));
    std::string pull;
    for (const auto& line : warnings)
        if (line.find("history pull stopped") != std::string::npos) pull = line;
    ASSERT_FALSE(pull.empty());
    EXPECT_NE(pull.find("TLS"), std::string::npos) << pull;
    EXPECT_NE(pull.find("certificate"), std::string::npos) << pull;
}

}  // namespace
