/*
 * Checks the date helpers on fixed moments: calendar parts, weekday names, week and quarter
 * numbering, elapsed days, month lengths and text that does not parse. The fixture sets the
 * default time zone to eight hours ahead of GMT before each of its tests and resets it afterwards,
 * since that setting is shared by the whole process. Its tests turn text into moments through one
 * parsing helper and compare what the functions answer, mostly from tables of cases. The weekday
 * name test works on plain numbers and so runs without the fixture.
 */
#include <gtest/gtest.h>

#include <utility>

#include "NSDate+Extention.h"
#include "NSTimeZone.h"

namespace {

// Beijing time, no daylight saving: the device zone the app's students have.
class NSDateExtentionTest : public ::testing::Test {
protected:
    void SetUp() override { NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600)); }
    void TearDown() override { NSTimeZone::resetDefaultTimeZone(); }
    // The result is dereferenced unchecked, so a case must be written as yyyy-MM-dd HH:mm:ss; text
    // that does not parse has no value to take.
    static NSTimeInterval at(const std::string& text) { return *NSDateExtention::dateFromString(text); }
};

TEST_F(NSDateExtentionTest, ComponentsAndWeekdays) {
    using namespace NSDateExtention;
    NSTimeInterval d = at("2026-12-13 09:05:07");  // a Sunday
    EXPECT_EQ(year(d), 2026);
    EXPECT_EQ(month(d), 12);
    EXPECT_EQ(day(d), 13);
    EXPECT_EQ(hour(d), 9);
    EXPECT_EQ(minute(d), 5);
    EXPECT_EQ(second(d), 7);
    // Two numberings meet here: the calendar's counts from Sunday as 1, the other from Monday as
    // 1, so the same Sunday is 1 and then 7.
    EXPECT_EQ(weekday(d), 1);
    EXPECT_EQ(weekdayWithMondayFirst(d), 7);
    EXPECT_EQ(weekdayStringWithMondayFirst(d), "SUN");
    EXPECT_EQ(weekdayStringWithMondayFirst(at("2026-12-14 00:00:00")), "MON");
    // The abbreviation for Wednesday is WEN, here and in the list of names below; the exact
    // spelling is compared.
    EXPECT_EQ(weekdayStringWithMondayFirst(at("2026-12-16 00:00:00")), "WEN");
    EXPECT_EQ(getDateString(d), "2026-12-13 09:05:07");
    EXPECT_EQ(format(d, "MM月dd日"), "12月13日");
    // A date built from year, month and day alone stands at noon, not midnight.
    EXPECT_EQ(getDateString(dateWithYear(2024, 2, 29)), "2024-02-29 12:00:00");
}

TEST(NSDateExtention, WeekdayNamesByCalendarNumber) {
    // Calendar numbers run from 1 (Sunday) to 7 (Saturday); a number outside that range gives an
    // empty name.
    const std::pair<int, const char*> cases[] = {{0, ""},     {1, "周日"}, {2, "周一"}, {3, "周二"},
                                                 {4, "周三"}, {5, "周四"}, {6, "周五"}, {7, "周六"},
                                                 {8, ""},     {-1, ""}};
    for (const auto& [number, name] : cases)
        EXPECT_EQ(NSDateExtention::getWeekDayString(number), name) << number;
    const std::string abbreviations[] = {"MON", "TUE", "WEN", "THU", "FRI", "SAT", "SUN"};
    // The list starts at Monday, so a weekday counted from Monday as 1 is found at that number
    // less one.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(NSDateExtention::weekdayStrings()[i], abbreviations[i]);
}

// Weeks start on Sunday; the week holding 1 January (or the 1st of a month) is week 1.
TEST_F(NSDateExtentionTest, WeekAndQuarterParts) {
    struct Case {
        const char* date;
        // The ordinal says which occurrence of its weekday in the month the day is: the 13th gives
        // (13 - 1) / 7 + 1 = 2. The week of the month also counts the days before the 1st in its
        // week: 1 May 2026 is a Friday, five days after Sunday, so the 31st gives (30 + 5) / 7 + 1
        // = 6. The last field is the year the week is counted in, which differs from the date's
        // own year when late December falls in week 1.
        int ordinal, quarter, weekOfMonth, weekOfYear, yearForWeekOfYear;
    } cases[] = {
        {"2026-01-01 00:00:00", 1, 1, 1, 1, 2026},  // a Thursday
        {"2026-01-03 23:59:59", 1, 1, 1, 1, 2026},  // Saturday: still the first week
        {"2026-01-04 00:00:00", 1, 1, 2, 2, 2026},  // Sunday starts the second
        {"2026-03-31 12:00:00", 5, 1, 5, 14, 2026},
        {"2026-04-01 12:00:00", 1, 2, 1, 14, 2026},  // a new quarter and month, the same week
        {"2026-05-31 12:00:00", 5, 2, 6, 23, 2026},  // a sixth week of the month
        {"2026-09-30 12:00:00", 5, 3, 5, 40, 2026},
        {"2026-12-13 09:05:07", 2, 4, 3, 51, 2026},
        {"2026-12-26 23:59:59", 4, 4, 4, 52, 2026},
        {"2026-12-27 00:00:00", 4, 4, 5, 1, 2027},  // the week of 1 January 2027
        {"2026-12-31 12:00:00", 5, 4, 5, 1, 2027},
        {"2027-01-02 12:00:00", 1, 1, 1, 1, 2027},
        {"2022-12-31 12:00:00", 5, 4, 5, 53, 2022},  // 1 January 2023 is a Sunday: a 53rd week
        {"2024-12-28 12:00:00", 4, 4, 4, 52, 2024},  // leap year
        {"2024-12-29 12:00:00", 5, 4, 5, 1, 2025},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        NSTimeInterval d = at(c.date);
        EXPECT_EQ(NSDateExtention::weekdayOrdinal(d), c.ordinal);
        EXPECT_EQ(NSDateExtention::quarter(d), c.quarter);
        EXPECT_EQ(NSDateExtention::weekOfMonth(d), c.weekOfMonth);
        EXPECT_EQ(NSDateExtention::weekOfYear(d), c.weekOfYear);
        EXPECT_EQ(NSDateExtention::yearForWeekOfYear(d), c.yearForWeekOfYear);
    }
}

TEST_F(NSDateExtentionTest, WholeElapsedDaysAndSameDay) {
    struct Case {
        const char* from;
        const char* to;
        // Only full 24-hour spans count. The negative case is one second short of three days, so
        // it gives -2, where rounding down would give -3.
        long long days;
    } cases[] = {
        {"2026-12-12 23:00:00", "2026-12-13 01:00:00", 0},  // a date change is not a day
        {"2026-12-10 10:00:00", "2026-12-13 09:59:59", 2},  {"2026-12-10 10:00:00", "2026-12-13 10:00:00", 3},
        {"2026-12-13 10:00:00", "2026-12-10 10:00:01", -2},  // truncated toward zero
        {"2024-02-28 12:00:00", "2024-03-01 12:00:00", 2},   // leap day
    };
    for (const auto& c : cases) {
        // The two functions take their arguments in opposite order, the later moment first here
        // and the earlier first below, yet must agree in sign.
        EXPECT_EQ(NSDateExtention::numberOfDaysFromDate(at(c.to), at(c.from)), c.days)
            << c.from << " → " << c.to;
        EXPECT_EQ(NSDateExtention::diffDays(at(c.from), at(c.to)), c.days) << c.from << " → " << c.to;
    }
    EXPECT_TRUE(NSDateExtention::isSameDay(at("2026-12-13 00:00:00"), at("2026-12-13 23:59:59")));
    // One second apart but on two dates: the calendar date decides, not the time elapsed.
    EXPECT_FALSE(NSDateExtention::isSameDay(at("2026-12-13 23:59:59"), at("2026-12-14 00:00:00")));
}

TEST_F(NSDateExtentionTest, DaysInMonthAndUnfitText) {
    struct Case {
        // A month outside 1 to 12 gives 30 days. The years 1900 and 2000 check the century rule:
        // only a century divisible by 400 is a leap year.
        int year, month, days;
    } cases[] = {{2026, 1, 31}, {2026, 4, 30}, {2024, 2, 29},  {1900, 2, 28}, {2000, 2, 29},
                 {2026, 2, 28}, {2026, 0, 30}, {2026, -3, 30}, {2026, 13, 30}};
    for (const auto& c : cases) EXPECT_EQ(NSDateExtention::numberOfDaysInYear(c.year, c.month), c.days);
    EXPECT_FALSE(NSDateExtention::dateFromString("2026/12/13").has_value());
    EXPECT_FALSE(NSDateExtention::dateFromString("").has_value());
}

}  // namespace
