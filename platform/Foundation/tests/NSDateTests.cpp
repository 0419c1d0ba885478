/*
 * Checks calendar arithmetic, pattern-based date formatting, the HTTP date forms and the
 * replaceable clock, with dates held as seconds since 1970. Most expectations hang on one instant,
 * kMay1, read in a fixed +8 hour zone, so they do not depend on the machine's own zone. The
 * exception is the system zone test, which changes the process-wide TZ variable and must put it
 * back. Formatting and parsing are checked against each other where the text holds the whole date.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>

#include "Dispatch.h"
#include "HTTPDate.h"
#include "NSCalendar.h"
#include "NSDateFormatter.h"

namespace {
const NSTimeZone kChina = NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600);
constexpr double kMay1 = 1714521600;  // 2024-05-01 00:00:00 UTC, 08:00 in China
}  // namespace

TEST(NSCalendar, ComponentsInAZone) {
    NSCalendar calendar(kChina);
    // The half second becomes 500000000 nanoseconds. Weekdays count from Sunday as 1, and day 122
    // is 31 + 29 + 31 + 30 + 1 in a leap year.
    NSDateComponents c = calendar.components(kMay1 + 0.5);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 5);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 8);
    EXPECT_EQ(c.minute, 0);
    EXPECT_EQ(c.second, 0);
    EXPECT_EQ(c.weekday, 4);  // Wednesday
    EXPECT_EQ(c.nanosecond, 500000000);
    EXPECT_EQ(c.dayOfYear, 122);
    EXPECT_EQ(NSCalendar(NSTimeZone::GMT()).components(0).weekday, 5);  // 1970-01-01 was a Thursday
    // One second before 1970 must round down into 1969-12-31, not towards zero into 1970.
    EXPECT_EQ(NSCalendar(NSTimeZone::GMT()).components(-1).year, 1969);
    EXPECT_DOUBLE_EQ(calendar.dateFromComponents(c), kMay1 + 0.5);
}

TEST(NSCalendar, DayArithmetic) {
    NSCalendar calendar(kChina);
    double lateEvening = kMay1 + 15 * 3600 + 59 * 60;  // 23:59 in China
    // Days are counted by local midnights crossed, not by 86400-second spans: these two instants
    // are only 120 seconds apart, yet the date changes between them.
    EXPECT_EQ(calendar.daysFromDate(lateEvening, lateEvening + 120), 1);
    EXPECT_EQ(calendar.daysFromDate(lateEvening + 120, lateEvening), -1);
    EXPECT_EQ(calendar.daysFromDate(kMay1, kMay1 + 30 * 86400), 30);
    EXPECT_DOUBLE_EQ(calendar.startOfDayForDate(lateEvening), kMay1 - 8 * 3600);
    EXPECT_DOUBLE_EQ(calendar.dateByAddingDays(kMay1, -1), kMay1 - 86400);
    NSDateComponents jan31{2024, 1, 31, 12};
    NSDateComponents feb29 =
        calendar.components(calendar.dateByAddingMonths(calendar.dateFromComponents(jan31), 1));
    EXPECT_EQ(feb29.month, 2);
    EXPECT_EQ(feb29.day, 29);
    // Month 13 is not refused but carried over into January 2025.
    NSDateComponents overflow{2024, 13, 1};
    EXPECT_EQ(calendar.components(calendar.dateFromComponents(overflow)).year, 2025);
    EXPECT_TRUE(calendar.isDateInSameDay(kMay1 - 8 * 3600, kMay1 + 15 * 3600));
}

TEST(NSCalendar, SystemZoneFollowsTZ) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/America/New_York")) GTEST_SKIP() << "no tzdata";
    const char* old = getenv("TZ");
    // The value is copied because the pointer from getenv may no longer hold it once setenv has
    // changed the variable.
    std::string saved = old ? old : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    NSCalendar calendar(NSTimeZone::systemTimeZone());
    EXPECT_EQ(NSTimeZone::systemTimeZone().secondsFromGMTForDate(kMay1), -4 * 3600);  // daylight time
    // 150 days before May 1 is early December, when New York is on standard time.
    EXPECT_EQ(NSTimeZone::systemTimeZone().secondsFromGMTForDate(kMay1 - 150 * 86400), -5 * 3600);
    // Midnight UTC less four hours is 20:00 on April 30.
    EXPECT_EQ(calendar.components(kMay1).hour, 20);
    EXPECT_EQ(calendar.components(kMay1).day, 30);
    // 2024-03-10 is 23 hours long in New York, and still one calendar day.
    NSDateComponents march9{2024, 3, 9, 12};
    double noon = calendar.dateFromComponents(march9);
    EXPECT_DOUBLE_EQ(calendar.dateByAddingDays(noon, 1) - noon, 23 * 3600);
    EXPECT_EQ(calendar.daysFromDate(noon, calendar.dateByAddingDays(noon, 1)), 1);
    // A variable that was not set is removed again instead of being left empty, since the two can
    // select different zones; tzset then makes the C library read the restored state.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(NSDateFormatter, FixedPatterns) {
    struct Case {
        const char* format;
        double date;
        const char* text;
        bool exact = false;  // the text holds the whole date, so parsing gives it back
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", kMay1, "2024-05-01 08:00:00", true},
        {"MM月dd日", kMay1, "05月01日"},
        {"M月d日 EEEE", kMay1, "5月1日 星期三"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZ", kMay1 + 0.25, "2024-05-01T08:00:00.250+0800", true},
        {"yyyyMMddHHmmss", kMay1, "20240501080000", true},
        {"MM-dd", kMay1, "05-01"},
        {"yy/M/d a h:mm", kMay1 + 6 * 3600, "24/5/1 下午 2:00", true},
        {"YYYY-MM-dd", 1735617600, "2025-12-31"},  // 2024-12-31: the week holds 2025-01-01
        {"yyyy-MM-dd", 1735617600, "2024-12-31"},
        {"YYYY", 1735344000, "2024"},  // 2024-12-28, a Saturday: its week ends in 2024
        {"'at' HH 'o''clock'", kMay1, "at 08 o'clock"},
    };
    for (const Case& c : cases) {
        NSDateFormatter formatter(c.format, kChina);
        EXPECT_EQ(formatter.stringFromDate(c.date), c.text) << c.format;
        // Week-year patterns are only formatted: "2025-12-31" stands for a day in 2024, so its
        // text cannot be read back as the same date.
        if (std::string(c.format).find('Y') == std::string::npos) {
            auto parsed = formatter.dateFromString(c.text);
            ASSERT_TRUE(parsed) << c.format << " " << c.text;
            // The other rows must still parse, but their text lacks a year or a time, so the
            // result is not compared.
            if (c.exact) {
                EXPECT_DOUBLE_EQ(*parsed, c.date) << c.format;
            }
        }
    }
}

TEST(NSDateFormatter, POSIXNamesAndParsing) {
    NSDateFormatter posix("EEE, d MMM yyyy h:mm a", NSTimeZone::GMT(), NSDateFormatterLocale::POSIX);
    EXPECT_EQ(posix.stringFromDate(784111777), "Sun, 6 Nov 1994 8:49 AM");
    // 784111777 is 08:49:37. The pattern has no seconds, so 37 are lost, and PM adds twelve hours.
    EXPECT_DOUBLE_EQ(posix.dateFromString("Sun, 6 Nov 1994 8:49 PM").value(), 784111777 - 37 + 12 * 3600);

    NSDateFormatter iso("yyyy-MM-dd'T'HH:mm:ss.SSSZ", NSTimeZone::GMT());
    // An offset in the text wins over the formatter's own zone: 08:00 at +0800 is 00:00 UTC, and
    // 00:00 at -0130 is 01:30 UTC, 5400 seconds later.
    EXPECT_DOUBLE_EQ(iso.dateFromString("2024-05-01T08:00:00.250+0800").value(), kMay1 + 0.25);
    EXPECT_DOUBLE_EQ(iso.dateFromString("2024-05-01T00:00:00.000-0130").value(), kMay1 + 5400);
    NSDateFormatter plain("yyyy-MM-dd HH:mm:ss", kChina);
    // Parsing is strict: an impossible day, hour 24, a missing time, and extra characters before
    // or after the date all fail.
    for (const char* bad : {"2024-02-30 00:00:00", "2024-05-01 24:00:00", "2024-05-01",
                            "2024-05-01 08:00:00 ", "x2024-05-01 08:00:00", ""}) {
        EXPECT_FALSE(plain.dateFromString(bad)) << bad;
    }
    // Fields the pattern lacks fall back to 1970-01-01, so 01:30 is 5400 seconds.
    EXPECT_DOUBLE_EQ(NSDateFormatter("HH:mm", NSTimeZone::GMT()).dateFromString("01:30").value(), 5400);
}

TEST(HTTPDate, ThreeForms) {
    struct Case {
        const char* text;
        std::optional<double> date;
    };
    // Two-digit years land in the right century (94 is 1994, 24 is 2024) and outer white space is
    // ignored. The first form needs a two-digit day and GMT, while the third pads a one-digit day
    // with a space.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {"Sun Nov  6 08:49:37 1994", 784111777},
        {"  Sun, 06 Nov 1994 08:49:37 GMT\r\n", 784111777},
        {"Wed, 01 May 2024 00:00:00 GMT", kMay1},
        {"Wednesday, 01-May-24 00:00:00 GMT", kMay1},
        {"Wed May  1 00:00:00 2024", kMay1},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Sun, 06 Nov 1994 08:49:37 PST", std::nullopt},
        {"Sun, 31 Feb 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        {"1994-11-06T08:49:37Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(httpDateFromString(c.text), c.date) << c.text;
    }
    EXPECT_EQ(httpDateString(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    // The fraction is cut off, not rounded, so .9 still gives second 37.
    EXPECT_EQ(httpDateString(784111777.9, HTTPDateForm::RFC850), "Sunday, 06-Nov-94 08:49:37 GMT");
    EXPECT_EQ(httpDateString(784111777, HTTPDateForm::Asctime), "Sun Nov  6 08:49:37 1994");
    EXPECT_EQ(httpDateString(kMay1 + 86400 * 20, HTTPDateForm::Asctime), "Tue May 21 00:00:00 2024");
}

TEST(NSDate, NowIsTheWallTimeOfTheClockInForce) {
    {
        ScopedManualClock clock(kMay1);
        EXPECT_DOUBLE_EQ(NSDate::now(), kMay1);
        EXPECT_EQ(NSDate::millisecondsSince1970(), 1714521600000LL);
        clock.advance(2.5);
        EXPECT_DOUBLE_EQ(NSDate::now(), kMay1 + 2.5);
    }
    // With the manual clock out of scope, now() follows the real clock again.
    EXPECT_GT(NSDate::now(), kMay1);
}
