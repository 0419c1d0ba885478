#pragma once
// The Gregorian calendar in a time zone (the device zone unless set): the fields of a date, a date from
// fields, start of day, adding days and counting calendar days between dates. Weeks start on Sunday
// (weekday 1 = Sunday ... 7 = Saturday), as the platform's Gregorian calendar in China and the US.
//
// Threading: an NSCalendar is a small value; use one per thread or share it as const.
#include "NSDate.h"
#include "NSTimeZone.h"

struct NSDateComponents {
    long long year = 0;
    int month = 0;  // 1...12
    int day = 0;    // 1...31
    int hour = 0;   // 0...23
    int minute = 0;
    int second = 0;
    int nanosecond = 0;
    int weekday = 0;    // 1 = Sunday ... 7 = Saturday (read only: dateFromComponents ignores it)
    int dayOfYear = 0;  // 1...366 (read only)
};

class NSCalendar {
public:
    explicit NSCalendar(NSTimeZone zone = NSTimeZone::defaultTimeZone()) : zone_(zone) {}
    // Gregorian in the device zone.
    static NSCalendar currentCalendar() { return NSCalendar(); }

    const NSTimeZone& timeZone() const { return zone_; }
    void setTimeZone(const NSTimeZone& zone) { zone_ = zone; }
    int firstWeekday() const { return 1; }

    NSDateComponents components(NSTimeInterval date) const;
    // Fields out of range carry over (month 13 is January of the next year, day 0 the last of the
    // month before), as the platform's lenient calendar does. In a zone with daylight saving, a wall
    // time that does not exist moves forward.
    NSTimeInterval dateFromComponents(const NSDateComponents& components) const;

    NSTimeInterval startOfDayForDate(NSTimeInterval date) const;
    // The same wall-clock time `days` calendar days later (earlier when negative).
    NSTimeInterval dateByAddingDays(NSTimeInterval date, int days) const;
    // Same wall-clock time `months` months later; the day is clamped to the month's last day.
    NSTimeInterval dateByAddingMonths(NSTimeInterval date, int months) const;
    // Calendar days from the day of `from` to the day of `to` (negative when `to` is earlier):
    // 23:59 to 00:01 the next day is 1.
    long long daysFromDate(NSTimeInterval from, NSTimeInterval to) const;
    bool isDateInSameDay(NSTimeInterval a, NSTimeInterval b) const { return daysFromDate(a, b) == 0; }
    bool isDateInToday(NSTimeInterval date) const { return isDateInSameDay(date, NSDate::now()); }

private:
    NSTimeZone zone_;
};
