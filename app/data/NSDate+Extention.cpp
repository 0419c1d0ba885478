#include <cmath>

#include "NSCalendar.h"
#include "NSDate+Extention.h"
#include "NSDateFormatter.h"

namespace NSDateExtention {

const char* const kDefaultDateFormat = "yyyy-MM-dd HH:mm:ss";

namespace {
NSDateComponents parts(NSTimeInterval date) {
    return NSCalendar::currentCalendar().components(date);
}

// Whole elapsed days between two moments, counted as the calendar's 24-hour steps of wall-clock time, so a
// change to or from daylight saving in between does not shift the count.
long long elapsedDays(NSTimeInterval from, NSTimeInterval to) {
    NSCalendar calendar;
    const bool backwards = to < from;
    NSTimeInterval start = backwards ? to : from;
    NSTimeInterval end = backwards ? from : to;
    long long days = calendar.daysFromDate(start, end);
    if (days > 0 && calendar.dateByAddingDays(start, static_cast<int>(days)) > end) --days;
    return backwards ? -days : days;
}

// A week belongs to the year or month that holds at least this many of its days; one day is enough.
constexpr int kMinimumDaysInFirstWeek = 1;

int floorDiv(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The place of a weekday in the calendar's week: 0 for its first weekday ... 6.
int weekPosition(int weekday) {
    const int first = NSCalendar::currentCalendar().firstWeekday();
    return ((weekday - first) % 7 + 7) % 7;
}

// The day number (1 = the first of the year or month; may be 0 or negative) on which week 1 begins,
// given a day `dayNumber` of that year or month whose place in the week is `position`.
int firstWeekStart(int dayNumber, int position) {
    const int firstDayPosition = ((position - (dayNumber - 1)) % 7 + 7) % 7;
    int start = 1 - firstDayPosition;
    if (7 - firstDayPosition < kMinimumDaysInFirstWeek) start += 7;
    return start;
}

bool isLeapYear(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
int daysInYear(long long year) {
    return isLeapYear(year) ? 366 : 365;
}

struct YearWeek {
    int week;
    long long year;
};

YearWeek yearWeek(const NSDateComponents& c) {
    const int position = weekPosition(c.weekday);
    const int length = daysInYear(c.year);
    // Week 1 of the next year, in day numbers of this year.
    const int nextStart = length + firstWeekStart(c.dayOfYear - length, position);
    if (c.dayOfYear >= nextStart) return {1, c.year + 1};
    const int start = firstWeekStart(c.dayOfYear, position);
    if (c.dayOfYear >= start) return {(c.dayOfYear - start) / 7 + 1, c.year};
    // Before week 1: the last week of the year before.
    const int dayInPrevious = c.dayOfYear + daysInYear(c.year - 1);
    return {(dayInPrevious - firstWeekStart(dayInPrevious, position)) / 7 + 1, c.year - 1};
}
}  // namespace

int year(NSTimeInterval date) {
    return static_cast<int>(parts(date).year);
}
int month(NSTimeInterval date) {
    return parts(date).month;
}
int day(NSTimeInterval date) {
    return parts(date).day;
}
int hour(NSTimeInterval date) {
    return parts(date).hour;
}
int minute(NSTimeInterval date) {
    return parts(date).minute;
}
int second(NSTimeInterval date) {
    return parts(date).second;
}
int nanosecond(NSTimeInterval date) {
    return parts(date).nanosecond;
}
int weekday(NSTimeInterval date) {
    return parts(date).weekday;
}

int weekdayWithMondayFirst(NSTimeInterval date) {
    int w = weekday(date);
    return w == 1 ? 7 : w - 1;
}

const std::string (&weekdayStrings())[7] {
    static const std::string names[7] = {"MON", "TUE", "WEN", "THU", "FRI", "SAT", "SUN"};
    return names;
}

std::string weekdayStringWithMondayFirst(NSTimeInterval date) {
    return weekdayStrings()[weekdayWithMondayFirst(date) - 1];
}

std::string getWeekDayString(int weekday) {
    static const char* const names[8] = {"", "周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    if (weekday < 0 || weekday > 7) return std::string();
    return names[weekday];
}

int weekdayOrdinal(NSTimeInterval date) {
    return (parts(date).day - 1) / 7 + 1;
}
int quarter(NSTimeInterval date) {
    return (parts(date).month - 1) / 3 + 1;
}

int weekOfMonth(NSTimeInterval date) {
    auto c = parts(date);
    int start = firstWeekStart(c.day, weekPosition(c.weekday));
    return floorDiv(c.day - start, 7) + 1;
}

int weekOfYear(NSTimeInterval date) {
    return yearWeek(parts(date)).week;
}
int yearForWeekOfYear(NSTimeInterval date) {
    return static_cast<int>(yearWeek(parts(date)).year);
}

NSTimeInterval dateWithYear(int year, int month, int day) {
    NSDateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = 12;
    return NSCalendar::currentCalendar().dateFromComponents(c);
}

int numberOfDaysInYear(int year, int month) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 2:
            return isLeapYear(year) ? 29 : 28;
        default:
            return 30;
    }
}

NSTimeInterval today() {
    return NSDate::now();
}
bool isToday(NSTimeInterval date) {
    return isSameDay(date, today());
}

bool isSameDay(NSTimeInterval date, NSTimeInterval other) {
    auto a = parts(date);
    auto b = parts(other);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

long long numberOfDaysFromDate(NSTimeInterval date, NSTimeInterval from) {
    return elapsedDays(from, date);
}
long long diffDays(NSTimeInterval date, NSTimeInterval other) {
    return elapsedDays(date, other);
}

std::string format(NSTimeInterval date, const std::string& dateFormat) {
    return NSDateFormatter(dateFormat).stringFromDate(date);
}

std::optional<NSTimeInterval> dateFromString(const std::string& text) {
    return dateFromString(text, kDefaultDateFormat);
}

std::optional<NSTimeInterval> dateFromString(const std::string& text, const std::string& dateFormat) {
    return NSDateFormatter(dateFormat).dateFromString(text);
}

std::string getDateString(NSTimeInterval date) {
    return format(date, kDefaultDateFormat);
}
std::string getDateStringWithFormatter(NSTimeInterval date, const std::string& dateFormat) {
    return format(date, dateFormat);
}

}  // namespace NSDateExtention
