// The notice centre on an account file that refuses writes (a read-only container): an opened notice still
// shows its page and a refused clearing leaves the stored notices listed; the person is told with the
// storage text that it is not kept, once, instead of finding the notices unread or back without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoticeCentreTestSupport.h"
#include "UIApplication.h"
#include "UIWindow.h"
#include "UnwritableStore.h"
#include "ZBDataBaseUtility.h"
#include "ZBIMService.h"
#include "ZBNavigationController.h"
#include "ZBNotice.h"
#include "ZBNoticeCenterTableViewCell.h"
#include "ZBNoticeCenterViewController.h"
#include "ZBWebViewController.h"

namespace {

class NoticeCentreRefusalTest : public NoticeCentreScreenTest {
protected:
    void SetUp() override {
        NoticeCentreScreenTest::SetUp();
        storeNotices(3, 100);  // three unread general notices, "通知2" the newest
    }
    long storageToasts() { return driver_.countVisibleText("存储空间不足或不可写，请检查后重试"); }
    // Each listed notice as the person sees it: its text, and whether its unread dot shows.
    std::vector<std::string> rows(ZBNoticeCenterViewController& screen) {
        std::vector<std::string> lines;
        auto& table = *screen.tableView();
        for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<ZBNoticeCenterTableViewCell>(
                table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
            if (!cell) {
                lines.push_back("?");
                continue;
            }
            const bool dot = driver_.isVisible(*cell->unreadImageView());
            lines.push_back(cell->contentLabel()->text() + (dot ? " (unread)" : ""));
        }
        return lines;
    }
    static bool storedAsRead(const std::string& noticeId) {
        auto rows = ZBNotice::findObjectsByProperty("noticeId", Value(noticeId));
        return !rows.empty() && rows.front()->isRead();
    }
};

// A tapped notice whose read mark the store refuses opens its page all the same and tells the refusal once;
// the next notice tapped, in the next visit of the centre, tells it again. Nothing was marked in the store.
TEST_F(NoticeCentreRefusalTest, ANoticeOpenedWhileTheStoreRefusesItsMarkIsTold) {
    auto screen = open();
    ASSERT_EQ(storageToasts(), 0);
    UnwritableStore store(ZBNotice::cls());
    for (const char* title : {"通知2", "通知0"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(driver_.tapText(title));
        advance(0.5);
        ASSERT_TRUE(std::dynamic_pointer_cast<ZBWebViewController>(navigation_->topViewController()));
        EXPECT_EQ(storageToasts(), 1);
        advance(3);  // the toast has gone
        EXPECT_EQ(storageToasts(), 0);
        ASSERT_TRUE(driver_.tapBack());
        advance(1);
        ASSERT_EQ(navigation_->topViewController(), screen);
        EXPECT_EQ(storageToasts(), 0);
    }
    EXPECT_EQ(store.reasonsLogged(), 2);
    store.release();
    EXPECT_FALSE(storedAsRead("n2"));
    EXPECT_FALSE(storedAsRead("n0"));
}

// 清空 confirmed while the store refuses it: the refusal is told once and the screen goes on showing what is
// stored: the same notices, the one read before without its dot and the others with theirs, no empty
// state, the clear button and the icon badge as they were. The notices are still stored and listed at the
// next visit.
TEST_F(NoticeCentreRefusalTest, AClearingTheStoreRefusesIsToldAndTheStoredNoticesStayListed) {
    auto screen = open();
    ASSERT_TRUE(driver_.tapText("通知1"));
    advance(0.5);
    ASSERT_TRUE(driver_.tapBack());
    advance(1);
    ASSERT_TRUE(storedAsRead("n1"));
    auto& application = UIApplication::sharedApplication();
    application.setApplicationIconBadgeNumber(2);
    const std::vector<std::string> listed{"通知2 (unread)", "通知1", "通知0 (unread)"};
    ASSERT_EQ(rows(*screen), listed);
    {
        UnwritableStore store(ZBNotice::cls());
        ASSERT_TRUE(driver_.tapText("清空"));
        settle();
        ASSERT_TRUE(driver_.tapText("确定"));
        advance(0.5);
        EXPECT_EQ(storageToasts(), 1);
        EXPECT_EQ(rows(*screen), listed);
        EXPECT_EQ(driver_.countVisibleText("暂无数据"), 0);
        EXPECT_TRUE(screen->clearButton()->isEnabled());
        EXPECT_EQ(application.applicationIconBadgeNumber(), 2);
        advance(3);
        EXPECT_EQ(storageToasts(), 0);
    }
    EXPECT_EQ(ZBNotice::count(), 3);
    window_->setRootViewController(nullptr);
    settle();
    auto again = open();
    EXPECT_EQ(rows(*again), listed);
    EXPECT_EQ(storageToasts(), 0);
}

}  // namespace
