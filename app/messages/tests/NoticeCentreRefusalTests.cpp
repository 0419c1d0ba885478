// The notice centre on an account file that refuses writes (a read-only container): opening a notice and
// clearing them all still do what the person asked on the screen, and the person is told with the storage
// text that it is not kept, once, instead of finding the notices unread or back next time without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoticeCentreTestSupport.h"
#include "UIWindow.h"
#include "UnwritableStore.h"
#include "ZBDataBaseUtility.h"
#include "ZBIMService.h"
#include "ZBNavigationController.h"
#include "ZBNotice.h"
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

// 清空 confirmed while the store refuses it: the list empties on the screen and the refusal is told once;
// the notices are still stored and come back at the next visit.
TEST_F(NoticeCentreRefusalTest, AClearingTheStoreRefusesIsTold) {
    auto screen = open();
    {
        UnwritableStore store(ZBNotice::cls());
        ASSERT_TRUE(driver_.tapText("清空"));
        settle();
        ASSERT_TRUE(driver_.tapText("确定"));
        advance(0.5);
        EXPECT_TRUE(screen->dataSource().empty());
        EXPECT_EQ(storageToasts(), 1);
        advance(3);
        EXPECT_EQ(storageToasts(), 0);
    }
    EXPECT_EQ(ZBNotice::count(), 3);
    window_->setRootViewController(nullptr);
    settle();
    auto again = open();
    EXPECT_EQ(again->dataSource().size(), 3u);
    EXPECT_EQ(storageToasts(), 0);
}

}  // namespace
