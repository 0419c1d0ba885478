// The application object: local notifications on the run-loop clock, launch and URL handling.
#include <gtest/gtest.h>

#include <filesystem>

#include "Dispatch.h"
#include "NSFileManager.h"
#include "UIApplication.h"
#include "UIDevice.h"
#include "UIPasteboard.h"

namespace {
// Logs the life-cycle and URL callbacks as words in one list, so a test can compare their order as
// a whole. Notifications go to a separate list of times.
class Recorder : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    std::vector<double> fired;
    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions& options) override {
        calls.push_back(options.localNotification ? "launch(local)" : "launch");
        return true;
    }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("foreground"); }
    void applicationWillTerminate(UIApplication&) override { calls.push_back("terminate"); }
    bool handleOpenURL(UIApplication&, const std::string& url) override {
        calls.push_back("url " + url);
        return true;
    }
    void didReceiveLocalNotification(UIApplication&, const std::shared_ptr<UILocalNotification>&) override {
        // Reads the wall time at the moment of delivery, which under a ScopedManualClock is the
        // manual time, so tests can compare it exactly.
        fired.push_back(Clock::current().wallNow());
    }
};

// Gives each test an empty app container. The process id in the directory's name keeps test
// processes running side by side out of each other's files.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("uikit-app-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(root_);
        // The root is set before the reset, because the application reads its scheduled
        // notifications from the container afterwards.
        AppContainer::setRoot(root_.string());
        UIApplication::sharedApplication().resetForTesting();
    }
    void TearDown() override {
        UIApplication::sharedApplication().resetForTesting();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};
}  // namespace

// Follows a daily notification through two deliveries, then cancels it and lets a week go by.
TEST_F(ApplicationTest, DailyReminderFiresAtNextDueTimeThenDailyUntilCancelled) {
    const double start = 1.7e9;  // the manual clock's wall start
    ScopedManualClock clock(start);
    auto& app = UIApplication::sharedApplication();
    auto delegate = std::make_shared<Recorder>();
    app.launch(delegate);

    auto reminder = std::make_shared<UILocalNotification>();
    reminder->setFireDate(start + 3600);
    reminder->setAlertBody("复习时间到啦！");
    reminder->setRepeatInterval(NSCalendarUnitDay);
    app.scheduleLocalNotification(reminder);
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);

    // Stops one second short of the due time, so that the next single second shows the delivery is
    // neither early nor late.
    clock.advance(3599);
    EXPECT_TRUE(delegate->fired.empty());
    clock.advance(1);
    ASSERT_EQ(delegate->fired.size(), 1u);
    EXPECT_DOUBLE_EQ(delegate->fired[0], start + 3600);
    clock.advance(86400);
    ASSERT_EQ(delegate->fired.size(), 2u);
    EXPECT_DOUBLE_EQ(delegate->fired[1], start + 3600 + 86400);
    EXPECT_EQ(app.deliveredLocalNotifications().back().notification->alertBody(), "复习时间到啦！");
    // After two deliveries the entry stays scheduled with its fire date moved on to the third, two
    // days after the first.
    EXPECT_DOUBLE_EQ(*app.scheduledLocalNotifications()[0]->fireDate(), start + 3600 + 2 * 86400);

    app.cancelAllLocalNotifications();
    clock.advance(7 * 86400);
    EXPECT_EQ(delegate->fired.size(), 2u);
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
}

// Compares two overdue notifications: the repeating one skips its missed date, while the one-off
// is delivered late.
TEST_F(ApplicationTest, PastFirstDateOfARepeatingNotificationFiresAtItsNextRepetition) {
    const double start = 1.7e9;
    ScopedManualClock clock(start);
    auto& app = UIApplication::sharedApplication();
    auto delegate = std::make_shared<Recorder>();
    app.launch(delegate);

    auto weekly = std::make_shared<UILocalNotification>();
    weekly->setFireDate(start - 3600);  // an hour ago
    weekly->setRepeatInterval(NSWeekCalendarUnit);
    auto once = std::make_shared<UILocalNotification>();
    once->setFireDate(start - 60);
    app.scheduleLocalNotification(weekly);
    app.scheduleLocalNotification(once);
    // Runs what is already due without moving the time.
    clock.advance(0);
    ASSERT_EQ(delegate->fired.size(), 1u);  // only the one-off one, at once
    // The delivery time is the present, not the date a minute ago that was asked for.
    EXPECT_DOUBLE_EQ(delegate->fired[0], start);
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
    // The missed date plus one week: -3600 + 604800 puts it 601200 seconds after the start.
    EXPECT_DOUBLE_EQ(*app.scheduledLocalNotifications()[0]->fireDate(), start - 3600 + 7 * 86400);

    // Advances 601199 seconds, one short of that date.
    clock.advance(7 * 86400 - 3601);
    EXPECT_EQ(delegate->fired.size(), 1u);
    clock.advance(1);
    ASSERT_EQ(delegate->fired.size(), 2u);
    EXPECT_DOUBLE_EQ(delegate->fired[1], start - 3600 + 7 * 86400);
}

// Schedules two notifications, drops the application's state and expects both to come back from
// the container.
TEST_F(ApplicationTest, ScheduledNotificationsOutliveTheProcessAndCancelOne) {
    ScopedManualClock clock;
    auto& app = UIApplication::sharedApplication();
    auto weekly = std::make_shared<UILocalNotification>();
    weekly->setFireDate(Clock::current().wallNow() + 100);
    weekly->setRepeatInterval(NSWeekCalendarUnit);
    weekly->setTimeZone(NSTimeZone::GMT());
    auto once = std::make_shared<UILocalNotification>();
    once->setFireDate(Clock::current().wallNow() + 50);
    once->setUserInfo(Value::dictionary({{"kind", "once"}}));
    app.scheduleLocalNotification(weekly);
    app.scheduleLocalNotification(once);

    app.resetForTesting();  // a new process reads the container
    auto list = app.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 2u);
    // `once` is the object scheduled before the reset, so cancelling has to find its entry in the
    // list that was read back.
    app.cancelLocalNotification(once);
    list = app.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);
    // The weekly interval tells that the right one of the two was left.
    EXPECT_EQ(list[0]->repeatInterval(), NSWeekCalendarUnit);
}

// Runs the application through launch, background, foreground and termination, then tries URLs
// both ways and the badge.
TEST_F(ApplicationTest, LifeCycleUrlsAndLaunchFromNotification) {
    auto& app = UIApplication::sharedApplication();
    auto delegate = std::make_shared<Recorder>();
    UIApplicationLaunchOptions options;
    options.localNotification = std::make_shared<UILocalNotification>();
    EXPECT_TRUE(app.launch(delegate, options));
    // The delegate sets no window itself, yet has one after the launch.
    EXPECT_TRUE(delegate->window());
    app.enterBackground();
    app.enterForeground();
    app.terminate();
    // The order is the point: resigning comes before the background, and the foreground before
    // becoming active again. Terminating from the active state adds no further resign or
    // background call.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch(local)", "active", "resign", "background",
                                                         "foreground", "active", "terminate"}));
    // A custom scheme is refused until it is registered as installed; https below needs no
    // registration, and a string without a scheme is refused.
    EXPECT_FALSE(app.canOpenURL("weixin://"));
    EXPECT_FALSE(app.openURL("weixin://"));
    app.registerInstalledScheme("weixin");
    EXPECT_TRUE(app.openURL("weixin://"));
    EXPECT_TRUE(app.canOpenURL("https://example.org"));
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    EXPECT_TRUE(app.receiveURL("quillon://open"));
    // An incoming URL reaches the delegate whole, with its scheme.
    EXPECT_EQ(delegate->calls.back(), "url quillon://open");
    app.setApplicationIconBadgeNumber(-3);
    // A negative badge number is held at zero.
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

// Checks that the identifier stays the same between calls and is what the container's file holds,
// then that the pasteboard returns its text.
TEST_F(ApplicationTest, VendorIdentifierIsKeptInTheContainerAndPasteboardHoldsText) {
    const std::string first = UIDevice::currentDevice().identifierForVendor();
    // The length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(UIDevice::currentDevice().identifierForVendor(), first);
    auto bytes =
        NSFileManager::defaultManager().contentsAtPath(AppContainer::libraryPath() + "/identifierForVendor");
    ASSERT_TRUE(bytes);
    // The file holds exactly the identifier's characters, so even a trailing newline would fail
    // here.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), first);
    UIPasteboard::generalPasteboard().setString("邀请码 1234");
    // The text mixes Chinese and ASCII characters, so multi-byte characters must come back
    // unchanged too.
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "邀请码 1234");
}
