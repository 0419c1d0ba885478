#pragma once
// Calendar parts, day arithmetic and fixed-format text of dates, used all over the app. Dates are epoch
// seconds; every operation reads a Gregorian calendar in the device's time zone, made fresh at each call.
//
// Threading: stateless, safe from any thread.
#include <optional>
#include <string>

#include "NSDate.h"

namespace NSDateExtention {

// "yyyy-MM-dd HH:mm:ss"
extern const char* const kDefaultDateFormat;

int year(NSTimeInterval date);
int month(NSTimeInterval date);  // 1...12
int day(NSTimeInterval date);
int hour(NSTimeInterval date);
int minute(NSTimeInterval date);
int second(NSTimeInterval date);
int nanosecond(NSTimeInterval date);
int weekday(NSTimeInterval date);                // 1 Sunday ... 7 Saturday
int weekdayWithMondayFirst(NSTimeInterval date);  // 1 Monday ... 7 Sunday
std::string weekdayStringWithMondayFirst(NSTimeInterval date);  // "MON" ... "SUN"
const std::string (&weekdayStrings())[7];
// The name at a weekday number 1 (Monday) to 7 (Sunday); 0 and anything else read as empty.
std::string getWeekDayString(int weekday);

// The day at 12:00:00.000.
NSTimeInterval dateWithYear(int year, int month, int day);
int numberOfDaysInYear(int year, int month);

NSTimeInterval today();
bool isToday(NSTimeInterval date);
bool isSameDay(NSTimeInterval date, NSTimeInterval other);
// Whole elapsed days from `from` to `date` (24-hour steps), positive when `date` is later, truncated toward
// zero: from 23:00 one day to 01:00 the next is 0.
long long numberOfDaysFromDate(NSTimeInterval date, NSTimeInterval from);
// Whole elapsed days from `date` to `other`.
long long diffDays(NSTimeInterval date, NSTimeInterval other);

std::string format(NSTimeInterval date, const std::string& dateFormat);
std::optional<NSTimeInterval> dateFromString(const std::string& text);
std::optional<NSTimeInterval> dateFromString(const std::string& text, const std::string& dateFormat);
std::string getDateString(NSTimeInterval date);
std::string getDateStringWithFormatter(NSTimeInterval date, const std::string& dateFormat);

}  // namespace NSDateExtention
