// A start after the app was killed (kill -9: no clean end, the user defaults' write of the last second
// lost): the review reminder scheduled is the one its settings screen shows, and intro pages not yet
// passed cover the whole window, tab bar included, as at a first start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IntroView.h"
#include "NSCalendar.h"
#include "ShellTestSupport.h"
#include "UIImageView.h"
#include "UILocalNotification.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBWrongQuestionController.h"
#include "ZBWrongQuestionSettingViewController.h"

namespace {

class StartAfterAKillTest : public ShellFixture {
protected:
    // What a kill leaves for the next start: the files as they are, nothing of memory. The user defaults'
    // own write of the last second never happens.
    static void kill() {
        resetApp();
        NSUserDefaults::standardUserDefaults().reload();
    }
    static UIApplication& application() { return UIApplication::sharedApplication(); }
    static std::vector<UILocalNotificationPtr> scheduled() {
        return application().scheduledLocalNotifications();
    }

    // The demo student signs in on the login screen of a first start and closes the first-use guide;
    // the user defaults then hold all of it on disk, as a second later they do.
    void signInForTheFirstTime() {
        delegate_ = launch();
        ASSERT_TRUE(signInOnLoginScreen());
        ASSERT_TRUE(closeFirstUseGuide());
        waitUntilNothingInFlight();
        ASSERT_TRUE(NSUserDefaults::standardUserDefaults().synchronize());
    }
    // A start with the intro pages passed before (no intro in the way), signed in automatically.
    void startAgain() {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString(AppConfig::version(), "appVersion");
        ASSERT_TRUE(defaults.synchronize());
        delegate_ = launch();
        waitUntilNothingInFlight();
        driver_.settle();
    }

    // The reminder settings, reached as a person does: 错题复习 on the score tab, then the book's
    // settings button.
    std::shared_ptr<ZBWrongQuestionSettingViewController> openReminderSettings() {
        if (!driver_.tapText("错题复习")) return nullptr;
        driver_.pass(0.5);
        auto book = std::dynamic_pointer_cast<ZBWrongQuestionController>(driver_.topViewController());
        if (!book || !driver_.tap(book->rightBarButton())) return nullptr;
        driver_.pass(0.5);
        return std::dynamic_pointer_cast<ZBWrongQuestionSettingViewController>(driver_.topViewController());
    }
    // The cycle whose tick the settings screen shows.
    static std::string tickedCycle(ZBWrongQuestionSettingViewController& screen) {
        const auto selected = UIImage::imageNamed("list_select_selected");
        for (long row = 0; row < 3; ++row) {
            auto cell = screen.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
            auto tick = cell ? std::dynamic_pointer_cast<UIImageView>(cell->accessoryView()) : nullptr;
            if (tick && tick->image() == selected) return screen.dataSource()[0][row]->text();
        }
        return "";
    }
    // What is scheduled, as a person would read it: the review reminder "daily 20:00", "weekly 20:00 on
    // day 7" (Saturday); "" for nothing, "several" for more than one notification.
    static std::string schedule() {
        const auto list = scheduled();
        if (list.empty()) return "";
        if (list.size() > 1) return "several";
        const auto& reminder = *list.front();
        const auto local = NSCalendar(NSTimeZone::defaultTimeZone()).components(*reminder.absoluteFireDate());
        char time[16];
        std::snprintf(time, sizeof time, "%d:%02d", local.hour, local.minute);
        if (reminder.alertBody() != "复习时间到啦！") return "another notification";
        if (reminder.repeatInterval() == 16) return std::string("daily ") + time;
        if (reminder.repeatInterval() == 256)
            return std::string("weekly ") + time + " on day " + std::to_string(local.weekday);
        return std::string("once ") + time;
    }
    // A reminder as an earlier run scheduled it: at the local wall-clock time, repeating by `unit`
    // (16 every day, 256 every week), first on the coming `weekday` (1 Sunday … 7 Saturday).
    static void leaveScheduled(NSCalendarUnit unit, int hour, int minute, int weekday = 7) {
        const NSCalendar gmt(NSTimeZone::GMT());
        const double now = Clock::current().wallNow();
        auto wall = gmt.components(now + NSTimeZone::defaultTimeZone().secondsFromGMTForDate(now));
        wall.hour = hour;
        wall.minute = minute;
        wall.second = 0;
        wall.nanosecond = 0;
        const double today = gmt.dateFromComponents(wall);
        auto reminder = std::make_shared<UILocalNotification>();
        reminder->setFireDate(gmt.dateByAddingDays(today, (weekday - wall.weekday + 7) % 7));
        reminder->setTimeZone(NSTimeZone::GMT());
        reminder->setAlertBody("复习时间到啦！");
        reminder->setSoundName(UILocalNotificationDefaultSoundName);
        reminder->setRepeatInterval(unit);
        application().scheduleLocalNotification(reminder);
    }

    std::shared_ptr<AppDelegate> delegate_;
};

// A cycle chosen half a second before the kill: the next start shows it and has it scheduled.
TEST_F(StartAfterAKillTest, ACycleChosenJustBeforeAKillIsWhatTheNextStartShowsAndSchedules) {
    const struct {
        const char* chosen;
        const char* schedule;
    } cases[] = {
        {"每天学霸模式", "daily 20:00"},
        {"安静模式", ""},
        {"每周高效模式", "weekly 20:00 on day 7"},
    };
    ASSERT_NO_FATAL_FAILURE(signInForTheFirstTime());
    // The first sign-in of the bound student gave the default: weekly at 20:00.
    ASSERT_EQ(schedule(), "weekly 20:00 on day 7");
    std::string before = "每周高效模式";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(before) + " → " + c.chosen);
        // Each round after the first starts cleanly after the start that the last round checked.
        if (!AuthorizationCenter::defaultCenter().account()) {
            ASSERT_NO_FATAL_FAILURE(startAgain());
        }
        auto screen = openReminderSettings();
        ASSERT_TRUE(screen);
        ASSERT_EQ(tickedCycle(*screen), before);
        ASSERT_TRUE(driver_.tapText(c.chosen));
        driver_.pass(0.5);
        ASSERT_EQ(tickedCycle(*screen), c.chosen);
        screen.reset();
        kill();

        ASSERT_NO_FATAL_FAILURE(startAgain());
        ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
        EXPECT_EQ(schedule(), c.schedule);
        screen = openReminderSettings();
        ASSERT_TRUE(screen);
        EXPECT_EQ(tickedCycle(*screen), c.chosen);
        screen.reset();
        UIApplication::sharedApplication().terminate();
        resetApp();
        before = c.chosen;
    }
}

// Settings and schedule left apart by a kill between the two, either way: the start schedules what the
// stored settings say, and the settings screen shows it.
TEST_F(StartAfterAKillTest, AScheduleLeftApartFromTheStoredSettingsIsMadeAsTheSettingsSay) {
    const struct {
        const char* name;
        const char *mode, *hour, *minute;  // stored
        std::vector<NSCalendarUnit> left;  // scheduled at 20:00 (16 daily, 256 weekly)
        int leftOn;                        // the weekday they were scheduled on (4 Wednesday, 7 Saturday)
        const char* schedule;              // at the next start
        const char* shown;
    } cases[] = {
        {"daily stored, weekly scheduled", "1", "20", "0", {256}, 7, "daily 20:00", "每天学霸模式"},
        {"quiet stored, weekly scheduled", "3", "20", "0", {256}, 7, "", "安静模式"},
        {"weekly stored, nothing scheduled", "2", "20", "0", {}, 7, "weekly 20:00 on day 7", "每周高效模式"},
        {"weekly at 7:05 stored, weekly at 20:00 scheduled",
         "2",
         "7",
         "5",
         {256},
         7,
         "weekly 7:05 on day 7",
         "每周高效模式"},
        {"weekly stored, weekly on a Wednesday scheduled",
         "2",
         "20",
         "0",
         {256},
         4,
         "weekly 20:00 on day 7",
         "每周高效模式"},
        {"weekly stored, weekly and daily scheduled",
         "2",
         "20",
         "0",
         {256, 16},
         7,
         "weekly 20:00 on day 7",
         "每周高效模式"},
        {"daily stored and scheduled", "1", "20", "0", {16}, 7, "daily 20:00", "每天学霸模式"},
    };
    ASSERT_NO_FATAL_FAILURE(signInForTheFirstTime());
    UIApplication::sharedApplication().terminate();
    resetApp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings on disk.
        ASSERT_NO_FATAL_FAILURE(startAgain());
        auto record = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
        ASSERT_TRUE(record);
        record->setLocalNotifiactionSelectedRow(c.mode);
        record->setLocalNotificationHour(c.hour);
        record->setLocalNotificationMinute(c.minute);
        ASSERT_TRUE(NSUserDefaults::standardUserDefaults().synchronize());
        kill();
        // The schedule as the killed run left it.
        application().cancelAllLocalNotifications();
        for (NSCalendarUnit unit : c.left) leaveScheduled(unit, 20, 0, c.leftOn);

        ASSERT_NO_FATAL_FAILURE(startAgain());
        EXPECT_EQ(schedule(), c.schedule);
        auto screen = openReminderSettings();
        ASSERT_TRUE(screen);
        EXPECT_EQ(tickedCycle(*screen), c.shown);
        screen.reset();
        UIApplication::sharedApplication().terminate();
        resetApp();
    }
}

// Killed signed out (between the sign-out's stored account list and its cancel): nothing stays scheduled.
TEST_F(StartAfterAKillTest, AReminderLeftWhenSignedOutIsCancelledAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(signInForTheFirstTime());
    AuthorizationCenter::defaultCenter().logout();
    kill();
    leaveScheduled(256, 20, 0);
    ASSERT_NO_FATAL_FAILURE(startAgain());
    EXPECT_FALSE(AuthorizationCenter::defaultCenter().account());
    EXPECT_EQ(schedule(), "");
}

// Killed before the intro pages were passed (the version is stored only at a clean end): the next start
// signs in automatically and shows them again over the whole window, its tab bar included, and taps where
// the tabs lie reach the intro, not the tabs beneath it.
TEST_F(StartAfterAKillTest, IntroPagesNotPassedBeforeAKillCoverTheWholeWindowTabsIncluded) {
    ASSERT_NO_FATAL_FAILURE(signInForTheFirstTime());
    kill();
    ASSERT_FALSE(NSUserDefaults::standardUserDefaults().optionalStringForKey("appVersion"));

    delegate_ = launch();
    waitUntilNothingInFlight();
    driver_.pass(0.5);  // the intro's fade-in
    ASSERT_TRUE(AuthorizationCenter::defaultCenter().account());
    auto intro = ZBAppController::defaultController().introView();
    ASSERT_TRUE(intro);
    auto window = delegate_->window();
    auto tabBar = delegate_->tabBarController();
    ASSERT_TRUE(window && tabBar);
    EXPECT_TRUE(CGRectEqualToRect(intro->convertRectToScreen(intro->bounds()),
                                  window->convertRectToScreen(window->bounds())));
    // What lies on top at the middle and at each tab: the intro.
    auto onTop = [&](const CGPoint& screenPoint) {
        auto hit = window->hitTest(window->convertPointFromScreen(screenPoint), nullptr);
        return hit && (hit == intro || hit->isDescendantOfView(intro.get()));
    };
    const CGRect bar = tabBar->tabBar()->convertRectToScreen(tabBar->tabBar()->bounds());
    const long tabs = static_cast<long>(tabBar->viewControllers().size());
    ASSERT_GT(tabs, 1);
    auto tabCentre = [&](long index) {
        return CGPointMake(bar.origin.x + bar.size.width * (index + 0.5) / tabs, CGRectGetMidY(bar));
    };
    EXPECT_TRUE(onTop(CGPointMake(CGRectGetMidX(bar), CGRectGetMidY(window->bounds()))));
    for (long index = 0; index < tabs; ++index) EXPECT_TRUE(onTop(tabCentre(index))) << "tab " << index;

    // A tap on the last tab's place: the intro stays, on its first page, and the first tab stays chosen.
    ASSERT_TRUE(driver_.tapPoint(tabCentre(tabs - 1)));
    driver_.pass(0.5);
    EXPECT_EQ(tabBar->selectedIndex(), 0);
    EXPECT_FALSE(intro->isFinished());
    EXPECT_TRUE(intro->window() == window && driver_.isVisible(*intro));
    EXPECT_EQ(intro->currentPageIndex(), 0);
    for (long index = 0; index < tabs; ++index) EXPECT_TRUE(onTop(tabCentre(index))) << "tab " << index;

    // A tab chosen from code meanwhile (a tapped notice) slides in beneath the intro too.
    tabBar->setSelectedIndex(1);
    driver_.pass(0.5);
    EXPECT_TRUE(onTop(tabCentre(0)));
    EXPECT_TRUE(onTop(CGPointMake(CGRectGetMidX(bar), CGRectGetMidY(window->bounds()))));
}

}  // namespace
