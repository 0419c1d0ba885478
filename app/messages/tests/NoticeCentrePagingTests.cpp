// The notice centre over a large store: it opens with the newest page of notices only, and scrolling to
// the end of the list brings the older ones page by page, each notice once, newest first, until the last;
// a history pull that ends while the reader is down there keeps every row listed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AuthorizationCenter.h"
#include "IMServerCommunicator.h"
#include "NoticeCentreTestSupport.h"
#include "UIWindow.h"
#include "ZBAccount.h"
#include "ZBDataBaseUtility.h"
#include "ZBEnvManager.h"
#include "ZBIMService.h"
#include "ZBNavigationController.h"
#include "ZBNotice.h"
#include "ZBNoticeCenterViewController.h"

namespace {

class NoticeCentrePagingTest : public NoticeCentreScreenTest {
protected:
    static void store(int count) { storeNotices(count, 100); }
};

TEST_F(NoticeCentrePagingTest, OpensWithTheNewestPageAndScrollingBringsTheRestOnce) {
    const int count = static_cast<int>(ZBNoticeCenterViewController::pageSize) * 2 + 7;
    store(count);
    auto screen = open();
    ASSERT_EQ(screen->dataSource().size(), static_cast<std::size_t>(ZBNoticeCenterViewController::pageSize));
    EXPECT_EQ(screen->dataSource().front()->title(), "通知" + std::to_string(count - 1));

    // A person scrolls down until the oldest notice shows.
    ASSERT_TRUE(driver_.scrollToText("通知0"));
    const auto& rows = screen->dataSource();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(count));
    std::set<std::string> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ids.insert(rows[i]->noticeId().value_or(""));
        if (i > 0) {
            EXPECT_GE(std::stoll(rows[i - 1]->timestamp().value_or("0")),
                      std::stoll(rows[i]->timestamp().value_or("0")))
                << "row " << i;
        }
    }
    EXPECT_EQ(ids.size(), rows.size()) << "a notice listed twice";
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), count);
}

// A list shorter than a page reads no more at its end, and one of exactly a page reads once more and stops.
TEST_F(NoticeCentrePagingTest, ShortListsEndWhereTheStoreDoes) {
    for (const long count : {3L, ZBNoticeCenterViewController::pageSize}) {
        SCOPED_TRACE(count);
        ZBNotice::removeAll();
        store(static_cast<int>(count));
        auto screen = open();
        ASSERT_EQ(screen->dataSource().size(), static_cast<std::size_t>(count));
        ASSERT_TRUE(driver_.scrollToText("通知0"));
        settle();
        EXPECT_EQ(screen->dataSource().size(), static_cast<std::size_t>(count));
    }
}

constexpr const char* credential = "notice-centre-credential";
constexpr const char* queryPath = "/msg_box/queryBoxPb";

// The centre over the live message link of the demo service, whose history pull the test holds.
class NoticeCentreHeldPullTest : public AppTest {
protected:
    NoticeCentreHeldPullTest() : AppTest({.demoService = true, .keyWindow = true}) {}
    DemoServer::Options demoOptions() override {
        DemoServer::Options options;
        options.messageCredential = credential;
        return options;
    }
    void SetUp() override {
        AppTest::SetUp();
        ZBEnvManager::sharedInstance().applySettings(
            Value::dictionary({{"clients", Value::dictionary({{"messageLinkCredential", credential}})},
                               {"production", Value::dictionary({{"messageLinkTLS", false}})}}));
        pointAppAtDemo();
        ASSERT_TRUE(signInToDemo());
        auto account = AuthorizationCenter::defaultCenter().account();
        ASSERT_TRUE(account);
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(account->userId(), false));
        link().setUser(account->bindingStudentName(), account->userId(), "device-1");
        ZBIMService::imConnect();
        ASSERT_TRUE(waitFor([] { return ZBIMService::isConnectedWithCurrentToken(); }, 30));
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        settle();
        demo().clearFaults();
        demo().releaseHeld();
        link().disconnectSocket();
        waitFor([] { return link().connectState() == IMConnectStateIdle; });
        AppTest::TearDown();
    }
    static IMServerCommunicator& link() { return IMServerCommunicator::sharedInstance(); }
};

// A reader scrolled down to the oldest notice while the pull was out stays there when it ends: the list is
// read again as long as it was, not cut back to its first page.
TEST_F(NoticeCentreHeldPullTest, APullEndingWhileOlderPagesAreListedKeepsThem) {
    // Stored by an earlier pull, with versions above any the box has given, so this pull brings nothing new.
    const int count = static_cast<int>(ZBNoticeCenterViewController::pageSize) * 2 + 7;
    storeNotices(count, 9000000000000);
    DemoServer::Fault hold;
    hold.heldUntilReleased = true;
    demo().setFault(queryPath, hold);

    auto screen = std::make_shared<ZBNoticeCenterViewController>();
    window_->setRootViewController(UINavigationController::createWithRoot<ZBNavigationController>(screen));
    settle();
    ASSERT_FALSE(screen->clearButton()->isEnabled());  // the pull is out
    ASSERT_TRUE(driver_.scrollToText("通知0"));
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), count);

    demo().clearFaults();
    ASSERT_TRUE(releaseHeldRequests(queryPath, 1));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return screen->clearButton()->isEnabled();
    }));
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), count);
    EXPECT_TRUE(driver_.findViewWithText("通知0"));
    EXPECT_TRUE(driver_.findViewWithText("通知1"));
}

}  // namespace
