#include <gtest/gtest.h>

#include "NSDate+Extention.h"
#include "NSTimeZone.h"

namespace {

// Beijing time, no daylight saving: the device zone the app's students have.
class NSDateExtentionTest : public ::testing::Test {
protected:
    void SetUp() override { NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600)); }
    void TearDown() override { NSTimeZone::resetDefaultTimeZone(); }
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
    EXPECT_EQ(weekday(d), 1);
    EXPECT_EQ(weekdayWithMondayFirst(d), 7);
    EXPECT_EQ(weekdayStringWithMondayFirst(d), "SUN");
    EXPECT_EQ(weekdayStringWithMondayFirst(at("2026-12-14 00:00:00")), "MON");
    EXPECT_EQ(getWeekDayString(0), "");
    EXPECT_EQ(getDateString(d), "2026-12-13 09:05:07");
    EXPECT_EQ(format(d, "MM月dd日"), "12月13日");
    EXPECT_EQ(getDateString(dateWithYear(2024, 2, 29)), "2024-02-29 12:00:00");
}

TEST_F(NSDateExtentionTest, WholeElapsedDaysAndSameDay) {
    struct Case {
        const char* from;
        const char* to;
        long long days;
    } cases[] = {
        {"2026-12-12 23:00:00", "2026-12-13 01:00:00", 0},   // a date change is not a day
        {"2026-12-10 10:00:00", "2026-12-13 09:59:59", 2},
        {"2026-12-10 10:00:00", "2026-12-13 10:00:00", 3},
        {"2026-12-13 10:00:00", "2026-12-10 10:00:01", -2},  // truncated toward zero
        {"2024-02-28 12:00:00", "2024-03-01 12:00:00", 2},   // leap day
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSDateExtention::numberOfDaysFromDate(at(c.to), at(c.from)), c.days) << c.from << " → " << c.to;
        EXPECT_EQ(NSDateExtention::diffDays(at(c.from), at(c.to)), c.days) << c.from << " → " << c.to;
    }
    EXPECT_TRUE(NSDateExtention::isSameDay(at("2026-12-13 00:00:00"), at("2026-12-13 23:59:59")));
    EXPECT_FALSE(NSDateExtention::isSameDay(at("2026-12-13 23:59:59"), at("2026-12-14 00:00:00")));
}

TEST_F(NSDateExtentionTest, DaysInMonthAndUnfitText) {
    struct Case {
        int year, month, days;
    } cases[] = {{2026, 1, 31}, {2026, 4, 30}, {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                 {2026, 2, 28}, {2026, 0, 30}, {2026, -3, 30}, {2026, 13, 30}};
    for (const auto& c : cases) EXPECT_EQ(NSDateExtention::numberOfDaysInYear(c.year, c.month), c.days);
    EXPECT_FALSE(NSDateExtention::dateFromString("2026/12/13").has_value());
    EXPECT_FALSE(NSDateExtention::dateFromString("").has_value());
}

}  // namespace
