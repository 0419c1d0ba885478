#pragma once
// What the notice centre's screen tests share: notices stored as the message link stores them, and a
// fixture signed in locally as the demo student (manual clock, key window) that opens the centre in a
// navigation stack once its first read has ended.
#include <memory>
#include <string>
#include <vector>

#include "AppTest.h"
#include "UIWindow.h"
#include "ZBDataBaseUtility.h"
#include "ZBIMService.h"
#include "ZBNavigationController.h"
#include "ZBNotice.h"
#include "ZBNoticeCenterViewController.h"

// `count` general notices, the i-th "通知<i>" at time 1768000000 + i (so the last is the newest) with the
// version firstVersion + i, and every fifth pair sharing a time, as notices sent together do.
inline void storeNotices(int count, long long firstVersion) {
    std::vector<QueryMsgData> messages;
    for (int i = 0; i < count; ++i) {
        QueryMsgData m;
        m.msgId = "n" + std::to_string(i);
        m.version = std::to_string(firstVersion + i);
        const int time = 1768000000 + (i % 5 == 3 ? i - 1 : i);
        m.msgContent = R"({"body":"通知)" + std::to_string(i) + R"(","time_stamp":")" + std::to_string(time) +
                       R"(","mode":"0","data":"http://127.0.0.1/p"})";
        messages.push_back(std::move(m));
    }
    ZBIMService::filterMessageWithArray(messages);
}

class NoticeCentreScreenTest : public AppTest {
protected:
    NoticeCentreScreenTest() : AppTest({.manualClock = true, .keyWindow = true}) {}
    void SetUp() override {
        AppTest::SetUp();
        signInLocally(DemoAccounts::student.userId);
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(DemoAccounts::student.userId, false));
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        settle();
        AppTest::TearDown();
    }
    std::shared_ptr<ZBNoticeCenterViewController> open() {
        auto screen = std::make_shared<ZBNoticeCenterViewController>();
        navigation_ = UINavigationController::createWithRoot<ZBNavigationController>(screen);
        window_->setRootViewController(navigation_);
        settle();
        // The history pull fails at once without the message link; the list is read again after it.
        EXPECT_TRUE(waitFor([&] {
            settle();
            return screen->clearButton()->isEnabled();
        }));
        settle();
        return screen;
    }

    std::shared_ptr<UINavigationController> navigation_;
};
