#include "NSDate+Extention.h"

#include <cmath>

#include "NSCalendar.h"
#include "NSDateFormatter.h"

namespace NSDateExtention {

const char* const kDefaultDateFormat = "yyyy-MM-dd HH:mm:ss";

namespace {
NSDateComponents parts(NSTimeInterval date) { return NSCalendar::currentCalendar().components(date); }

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
}  // namespace

int year(NSTimeInterval date) { return static_cast<int>(parts(date).year); }
int month(NSTimeInterval date) { return parts(date).month; }
int day(NSTimeInterval date) { return parts(date).day; }
int hour(NSTimeInterval date) { return parts(date).hour; }
int minute(NSTimeInterval date) { return parts(date).minute; }
int second(NSTimeInterval date) { return parts(date).second; }
int nanosecond(NSTimeInterval date) { return parts(date).nanosecond; }
int weekday(NSTimeInterval date) { return parts(date).weekday; }

int weekdayWithMondayFirst(NSTimeInterval date) {
    int w = weekday(date);
    return w == 1 ? 7 : w - 1;
}

const std::string (&weekdayStrings())[7] {
    static const std::string names[7] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    return names;
}

std::string weekdayStringWithMondayFirst(NSTimeInterval date) {
    return weekdayStrings()[weekdayWithMondayFirst(date) - 1];
}

std::string getWeekDayString(int weekday) {
    if (weekday < 1 || weekday > 7) return std::string();
    return weekdayStrings()[weekday - 1];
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
        case 1: case 3: case 5: case 7: case 8: case 10: case 12:
            return 31;
        case 2: {
            bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            return leap ? 29 : 28;
        }
        default:
            return 30;
    }
}

NSTimeInterval today() { return NSDate::now(); }
bool isToday(NSTimeInterval date) { return isSameDay(date, today()); }

bool isSameDay(NSTimeInterval date, NSTimeInterval other) {
    auto a = parts(date);
    auto b = parts(other);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

long long numberOfDaysFromDate(NSTimeInterval date, NSTimeInterval from) { return elapsedDays(from, date); }
long long diffDays(NSTimeInterval date, NSTimeInterval other) { return elapsedDays(date, other); }

std::string format(NSTimeInterval date, const std::string& dateFormat) {
    return NSDateFormatter(dateFormat).stringFromDate(date);
}

std::optional<NSTimeInterval> dateFromString(const std::string& text) {
    return dateFromString(text, kDefaultDateFormat);
}

std::optional<NSTimeInterval> dateFromString(const std::string& text, const std::string& dateFormat) {
    return NSDateFormatter(dateFormat).dateFromString(text);
}

std::string getDateString(NSTimeInterval date) { return format(date, kDefaultDateFormat); }
std::string getDateStringWithFormatter(NSTimeInterval date, const std::string& dateFormat) {
    return format(date, dateFormat);
}

}  // namespace NSDateExtention
