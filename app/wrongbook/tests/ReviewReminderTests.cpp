// The review reminder: first fire dates by zone, time and settings; firing at the local time and
// repeating; quiet, repeated changes and unreadable settings; the default reminder at a first sign-in.
#include <gtest/gtest.h>

#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "NSCalendar.h"
#include "UIApplication.h"
#include "WrongBookTestSupport.h"
#include "ZBClockCenter.h"
#include "ZBWrongQuestionScreens.h"

namespace {

// Checks how the cycle, hour, minute and ring texts of a preference record become one local
// notification, and when it fires. Local clock readings are turned into instants for a zone by one
// helper, and calendar components are printed for comparison by another. Most tests fix the zone
// and a manual clock, write the record, call the clock center's addLocalNotification and read the
// schedule from the shared application. These centers and the default zone are shared state, so
// the fixture resets them around each test. The sign-in test reaches the scheduler through an
// account's sign-in instead.
struct Wall {
    int year, month, day, hour, minute;
};

// The zone decides the instant: 20:00 in a zone eight hours east is 12:00 GMT.
double instantOf(const Wall& wall, const NSTimeZone& zone) {
    NSDateComponents c;
    c.year = wall.year;
    c.month = wall.month;
    c.day = wall.day;
    c.hour = wall.hour;
    c.minute = wall.minute;
    return NSCalendar(zone).dateFromComponents(c);
}

// Gives, for example, \"2026-12-12 20:00 w7\"; the weekday counts from Sunday as 1, so 7 is a
// Saturday.
std::string text(const NSDateComponents& c) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d %02d:%02d w%d", c.year, c.month, c.day, c.hour,
                  c.minute, c.weekday);
    return buffer;
}

class ReviewReminderTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The test keeps its own pointer to the record it installs, so later changes through set
        // reach the clock center without installing it again.
        record_ = std::make_shared<ZBAccountPerferenceSetting>();
        AuthorizationCenter::defaultCenter().setAccountPerferenceSetting(record_);
        ZBClockCenter::defaultCenter().resetForTesting();
    }
    void TearDown() override {
        // The default zone outlives a test; left in place it would shift the local times of the
        // tests that follow.
        NSTimeZone::resetDefaultTimeZone();
        ZBClockCenter::defaultCenter().resetForTesting();
        AuthorizationCenter::defaultCenter().setAccountPerferenceSetting(nullptr);
        AppTest::TearDown();
    }
    // The values are texts, as in the record, so a test can also store an unreadable hour or an
    // empty minute. Row \"1\" is daily, \"2\" weekly and \"3\" quiet.
    void set(const std::string& row, const std::string& hour, const std::string& minute,
             const std::string& ring) {
        record_->setLocalNotifiactionSelectedRow(row);
        record_->setLocalNotificationHour(hour);
        record_->setLocalNotificationMinute(minute);
        record_->setLocalNotificationIsRing(ring);
    }
    static std::vector<UILocalNotificationPtr> scheduled() {
        return UIApplication::sharedApplication().scheduledLocalNotifications();
    }
    std::shared_ptr<ZBAccountPerferenceSetting> record_;
};

// A time equal to now counts as passed: at 19:59 a daily 20:00 reminder falls on the same day, at
// 20:00 sharp on the next. A weekly one goes to the Saturday of the current week, so Wednesday the
// 9th gives the 12th. Daily rows expect the unit 16, weekly rows 256.
TEST_F(ReviewReminderTest, FirstFireDateUnitAndSoundByZoneTimeAndSettings) {
    const auto east = NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600);
    const auto west = NSTimeZone::timeZoneForSecondsFromGMT(-5 * 3600);
    struct Case {
        NSTimeZone zone;
        Wall now;  // local
        const char *row, *hour, *minute, *ring;
        std::string firstFire;  // the date handed over, read on GMT+0: the local wall-clock time
        std::string scheduled;  // the local time of the first firing
        NSCalendarUnit unit;
    };
    // 2026-12-09 is a Wednesday, 2026-12-12 a Saturday.
    const Case cases[] = {
        {east, {2026, 12, 9, 19, 59}, "1", "20", "0", "1", "2026-12-09 20:00 w4", "2026-12-09 20:00 w4", 16},
        {east, {2026, 12, 9, 20, 0}, "1", "20", "0", "1", "2026-12-10 20:00 w5", "2026-12-10 20:00 w5", 16},
        {NSTimeZone::GMT(),
         {2026, 12, 9, 23, 30},
         "1",
         "7",
         "5",
         "0",
         "2026-12-10 07:05 w5",
         "2026-12-10 07:05 w5",
         16},
        {west, {2026, 12, 9, 10, 0}, "2", "20", "0", "0", "2026-12-12 20:00 w7", "2026-12-12 20:00 w7", 256},
        {east, {2026, 12, 12, 19, 0}, "2", "20", "0", "1", "2026-12-12 20:00 w7", "2026-12-12 20:00 w7", 256},
        // A Saturday after the time: the past date is handed over; the platform fires a week later first.
        {east, {2026, 12, 12, 21, 0}, "2", "20", "0", "1", "2026-12-12 20:00 w7", "2026-12-19 20:00 w7", 256},
        // Unreadable or out-of-range times read 0:00.
        {east, {2026, 12, 9, 10, 0}, "1", "abc", "75", "1", "2026-12-10 00:00 w5", "2026-12-10 00:00 w5", 16},
        {east, {2026, 12, 9, 10, 0}, "1", "24", "", "1", "2026-12-10 00:00 w5", "2026-12-10 00:00 w5", 16},
    };
    // The notification carries GMT as its zone and its date spells the local time in it, so this
    // calendar reads the date handed over, whatever zone the case uses.
    const NSCalendar floating(NSTimeZone::GMT());
    for (const auto& c : cases) {
        // Zone and clock must stand before the reminder is added, because the first date is worked
        // out from both.
        NSTimeZone::setDefaultTimeZone(c.zone);
        ScopedManualClock clock(instantOf(c.now, c.zone));
        // Clears what the previous case scheduled, so the single reminder counted below belongs to
        // this case.
        UIApplication::sharedApplication().resetForTesting();
        set(c.row, c.hour, c.minute, c.ring);
        auto& center = ZBClockCenter::defaultCenter();
        center.addLocalNotification();
        const std::string label = c.zone.name() + " " + c.row + " " + c.hour + ":" + c.minute;
        // Checked before the date is dereferenced on the next line.
        ASSERT_TRUE(center.scheduleLocalNotification()) << label;
        EXPECT_EQ(text(floating.components(*center.scheduleLocalNotification())), c.firstFire) << label;
        const auto list = scheduled();
        ASSERT_EQ(list.size(), 1u) << label;
        const auto& reminder = *list.front();
        // Here the actual instant is read in the case's own zone. It differs from the date handed
        // over only for the Saturday at 21:00, where the 12th becomes the 19th.
        EXPECT_EQ(text(NSCalendar(c.zone).components(*reminder.absoluteFireDate())), c.scheduled) << label;
        EXPECT_EQ(reminder.repeatInterval(), c.unit) << label;
        EXPECT_EQ(reminder.soundName(), std::string(c.ring) == "1" ? UILocalNotificationDefaultSoundName : "")
            << label;
        EXPECT_EQ(reminder.alertBody(), "复习时间到啦！");
        EXPECT_EQ(reminder.timeZone(), NSTimeZone::GMT());
    }
}

// Daily, weekly and daily again are added in turn without cancelling by hand; each call has to
// replace the reminder before it, or three would be left.
TEST_F(ReviewReminderTest, FiresAtTheLocalTimeEveryDayAndChangesLeaveExactlyOne) {
    const auto east = NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600);
    NSTimeZone::setDefaultTimeZone(east);
    ScopedManualClock clock(instantOf({2026, 12, 9, 19, 0}, east));
    UIApplication::sharedApplication().resetForTesting();
    auto& application = UIApplication::sharedApplication();
    set("1", "20", "0", "1");
    auto& center = ZBClockCenter::defaultCenter();
    center.addLocalNotification();
    set("2", "20", "0", "0");
    center.addLocalNotification();
    set("1", "20", "0", "1");
    center.addLocalNotification();
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(application.currentUserNotificationSettings(), UIUserNotificationTypeSound);

    // From 19:00, 3599 seconds lead to 19:59:59, when nothing may have fired. One more second
    // reaches 20:00, and a further 86400 the same time next day, which makes two deliveries.
    clock.advance(3599);
    EXPECT_TRUE(application.deliveredLocalNotifications().empty());
    clock.advance(1);
    clock.advance(86400);
    const auto& delivered = application.deliveredLocalNotifications();
    ASSERT_EQ(delivered.size(), 2u);
    // 20:00 in the device's zone (12:00 GMT), not 20:00 GMT.
    EXPECT_DOUBLE_EQ(delivered[0].date, instantOf({2026, 12, 9, 20, 0}, east));
    EXPECT_DOUBLE_EQ(delivered[1].date, instantOf({2026, 12, 10, 20, 0}, east));

    // Quiet cancels; a record without a cycle neither cancels nor schedules.
    set("3", "20", "0", "1");
    center.addLocalNotification();
    EXPECT_TRUE(scheduled().empty());
    set("1", "20", "0", "1");
    // Puts one daily reminder back, so the next call is telling: a cancel would leave none, a
    // second scheduling two.
    center.addLocalNotification();
    record_->setLocalNotifiactionSelectedRow(std::nullopt);
    center.addLocalNotification();
    EXPECT_EQ(scheduled().size(), 1u);
}

// Row \"0\" is no known cycle. The unit is still 0 because SetUp reset the clock center; a unit
// left from an earlier test would spoil the check.
TEST_F(ReviewReminderTest, WithoutADailyOrWeeklyReadInThisRunNothingIsScheduled) {
    ScopedManualClock clock;
    record_->setLocalNotifiactionSelectedRow("0");
    ZBClockCenter::defaultCenter().addLocalNotification();
    EXPECT_EQ(ZBClockCenter::defaultCenter().calendarUnit(), 0u);
    EXPECT_TRUE(scheduled().empty());
}

class ReminderSignInTest : public WrongBookFixture {};

TEST_F(ReminderSignInTest, TheFirstSignInOfABoundAccountSchedulesTheDefaultOnceALaterOneDoesNot) {
    ZBWrongQuestionScreens::registerScreens();  // the app's scheduler
    auto& application = UIApplication::sharedApplication();
    // The fixture begins signed in, so the account is signed out and the schedule emptied; what is
    // found after the next sign-in was scheduled by it.
    center().logout();
    application.cancelAllLocalNotifications();
    signIn(DemoAccounts::freeChoiceStudent.login);
    auto list = application.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);
    // Reads the date as handed over, in GMT, so the hour is 20 whatever zone the machine is in.
    const auto fire = NSCalendar(NSTimeZone::GMT()).components(*list.front()->fireDate());
    EXPECT_EQ(fire.weekday, 7);
    EXPECT_EQ(fire.hour, 20);
    EXPECT_EQ(fire.minute, 0);
    EXPECT_EQ(list.front()->repeatInterval(), NSWeekCalendarUnit);
    EXPECT_EQ(list.front()->soundName(), UILocalNotificationDefaultSoundName);

    center().logout();
    application.cancelAllLocalNotifications();  // as the app's sign-out does
    signIn(DemoAccounts::freeChoiceStudent.login);
    // The weekly setting is still stored, so the empty schedule below doesn't come from missing
    // settings.
    EXPECT_EQ(center().accountPerferenceSetting()->localNotifiactionSelectedRow(), "2");
    EXPECT_TRUE(application.scheduledLocalNotifications().empty());
}

}  // namespace
