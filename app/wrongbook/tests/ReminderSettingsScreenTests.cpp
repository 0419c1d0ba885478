// The review reminder settings: the stored defaults shown, cycle changes written, scheduled or
// cancelled with the time rows following, the ring switch, a picked time, a cancelled time sheet.
#include <gtest/gtest.h>

#include "NSCalendar.h"
#include "UIImageView.h"
#include "UISwitch.h"
#include "WrongBookTestSupport.h"
#include "ZBWrongQuestionSettingViewController.h"

namespace {

// Drives the reminder settings screen by tapping its visible texts and checks the outcome in the
// account's preference record, in the application's scheduled notifications and in what the screen
// shows. The helpers read the record and the schedule anew at every call, so a check after a tap
// sees what that tap left behind. The screen tests push a new screen and let the interface settle,
// or half a second pass, between a tap and its checks. The time text is tested apart, without a
// fixture.
class ReminderSettingsTest : public WrongBookFixture {
protected:
    std::shared_ptr<ZBAccountPerferenceSetting> record() { return center().accountPerferenceSetting(); }
    static std::vector<UILocalNotificationPtr> scheduled() {
        return UIApplication::sharedApplication().scheduledLocalNotifications();
    }
    // The cycle row whose tick shows.
    std::string tickedCycle(ZBWrongQuestionSettingViewController& screen) {
        const auto selected = UIImage::imageNamed("list_select_selected");
        for (long row = 0; row < 3; ++row) {
            auto cell = screen.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
            // A missing cell, or one whose accessory view is absent or of another type, leaves the
            // tick null, and the row is passed over as unticked.
            auto tick = cell ? std::dynamic_pointer_cast<UIImageView>(cell->accessoryView()) : nullptr;
            if (tick && tick->image() == selected) return screen.dataSource()[0][row]->text();
        }
        // An empty answer matches no cycle name, so a screen without a tick fails the comparison
        // at the caller.
        return "";
    }
};

// The order of the taps matters: the screen starts weekly, quiet mode empties the schedule, and
// the single reminder found after the daily tap can then only come from that tap.
TEST_F(ReminderSettingsTest, DefaultsShowAndCycleChangesWriteScheduleOrCancel) {
    // The bound student's first sign-in gave the record its defaults.
    ASSERT_EQ(record()->localNotifiactionSelectedRow(), "2");
    auto screen = push(std::make_shared<ZBWrongQuestionSettingViewController>());
    EXPECT_EQ(screen->titleLabel()->text(), "复习任务设置");
    EXPECT_EQ(tickedCycle(*screen), "每周高效模式");
    EXPECT_TRUE(screen->cellSwitch()->isOn());
    EXPECT_TRUE(showsText("20:00"));
    EXPECT_TRUE(showsText("选择提醒时间和方式"));

    ASSERT_TRUE(driver_.tapText("安静模式"));
    settle();
    EXPECT_EQ(record()->localNotifiactionSelectedRow(), "3");
    EXPECT_EQ(tickedCycle(*screen), "安静模式");
    EXPECT_TRUE(scheduled().empty());
    EXPECT_FALSE(showsText("提醒时间"));
    EXPECT_FALSE(showsText("铃声（系统默认）"));

    ASSERT_TRUE(driver_.tapText("每天学霸模式"));
    settle();
    EXPECT_EQ(record()->localNotifiactionSelectedRow(), "1");
    EXPECT_TRUE(showsText("20:00"));
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled().front()->repeatInterval(), NSCalendarUnitDay);
    EXPECT_EQ(scheduled().front()->soundName(), UILocalNotificationDefaultSoundName);

    ASSERT_TRUE(driver_.tap(screen->cellSwitch()));
    settle();
    EXPECT_EQ(record()->localNotificationIsRing(), "0");
    // Still one reminder: the switch replaces the scheduled one, since a silent copy beside the
    // ringing one would make two.
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled().front()->soundName(), "");
}

TEST_F(ReminderSettingsTest, APickedTimeIsStoredAndShownACancelledSheetChangesNothing) {
    auto screen = push(std::make_shared<ZBWrongQuestionSettingViewController>());
    ASSERT_TRUE(driver_.tapText("提醒时间"));
    passTime(0.5);
    ASSERT_TRUE(screen->datePicker());
    ASSERT_TRUE(driver_.pickTime(screen->datePicker()->datePicker(), 7, 5));
    ASSERT_TRUE(driver_.tapText("确定"));
    passTime(0.5);
    // The record keeps plain numbers as text, \"5\" and not \"05\"; the zero is added for display,
    // giving 7:05.
    EXPECT_EQ(record()->localNotificationHour(), "7");
    EXPECT_EQ(record()->localNotificationMinute(), "5");
    EXPECT_TRUE(showsText("7:05"));
    ASSERT_EQ(scheduled().size(), 1u);
    const auto local =
        NSCalendar(NSTimeZone::defaultTimeZone()).components(*scheduled().front()->absoluteFireDate());
    EXPECT_EQ(local.hour, 7);
    EXPECT_EQ(local.minute, 5);
    EXPECT_EQ(local.weekday, 7);  // weekly: a Saturday

    // The snapshot is taken after the confirmed 7:05, so comparing it at the end catches any part
    // of the reminder that the cancelled 9:30 would have changed.
    const auto before = scheduled().front()->toValue();
    ASSERT_TRUE(driver_.tapText("提醒时间"));
    passTime(0.5);
    ASSERT_TRUE(driver_.pickTime(screen->datePicker()->datePicker(), 9, 30));
    ASSERT_TRUE(driver_.tapText("取消"));
    passTime(0.5);
    EXPECT_FALSE(showsText("请选择复习提醒的时间"));
    EXPECT_EQ(record()->localNotificationHour(), "7");
    EXPECT_EQ(record()->localNotificationMinute(), "5");
    EXPECT_TRUE(showsText("7:05"));
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled().front()->toValue(), before);
}

TEST_F(ReminderSettingsTest, TheTimeSheetOpensAtTheClocksTimeAndConfirmingItStoresThatTime) {
    // The wall clock at 09:41 local time; the saved reminder at 20:00. The sheet's wheels start at the
    // current time, not the saved one, so confirming them unchanged moves the reminder to 9:41.
    const NSCalendar calendar(NSTimeZone::defaultTimeZone());
    // Only the hour and minute are replaced; the date stays today's.
    auto morning = calendar.components(Clock::current().wallNow());
    morning.hour = 9;
    morning.minute = 41;
    ScopedManualClock clock(calendar.dateFromComponents(morning));
    auto screen = push(std::make_shared<ZBWrongQuestionSettingViewController>());
    // Written after the push and different from the clock's 9:41, so the picker's reading shows
    // which of the two times it was given.
    record()->setLocalNotificationHour("20");
    record()->setLocalNotificationMinute("0");
    ASSERT_TRUE(driver_.tapText("提醒时间"));
    driver_.pass(0.5);
    ASSERT_TRUE(screen->datePicker());
    auto picker = screen->datePicker()->datePicker();
    EXPECT_EQ(picker->hour(), 9);
    EXPECT_EQ(picker->minute(), 41);
    ASSERT_TRUE(driver_.tapText("确定"));
    driver_.pass(0.5);
    EXPECT_EQ(record()->localNotificationHour(), "9");
    EXPECT_EQ(record()->localNotificationMinute(), "41");
}

// Only the minute is padded to two digits: 7 and 5 give 7:05, while midnight is 0:00 and not
// 00:00.
TEST(ReminderTimeText, MinutesBelowTenGetALeadingZeroHoursNone) {
    struct Case {
        long hour, minute;
        const char* text;
    } cases[] = {
        {7, 0, "7:00"}, {7, 5, "7:05"},  {7, 9, "7:09"},   {7, 10, "7:10"},
        {0, 0, "0:00"}, {9, 59, "9:59"}, {10, 1, "10:01"}, {23, 59, "23:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZBWrongQuestionSettingViewController::timeText(c.hour, c.minute), c.text)
            << c.hour << ":" << c.minute;
}

}  // namespace
