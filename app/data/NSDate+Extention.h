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
int weekday(NSTimeInterval date);                               // 1 Sunday ... 7 Saturday
int weekdayWithMondayFirst(NSTimeInterval date);                // 1 Monday ... 7 Sunday
std::string weekdayStringWithMondayFirst(NSTimeInterval date);  // "MON" ... "SUN"
// "MON", "TUE", "WEN", "THU", "FRI", "SAT", "SUN".
const std::string (&weekdayStrings())[7];
// The Chinese name of a calendar weekday number: 1 "周日" (Sunday), 2 "周一", ... 7 "周六"; 0 and any
// other number give the empty text.
std::string getWeekDayString(int weekday);

// Week and quarter parts, counted as the Gregorian calendar does with its first weekday (Sunday) and a
// first week of a year or month that is the one holding its first day.
// Which occurrence of its weekday in the month the day is: days 1-7 are 1, 8-14 are 2, ...
int weekdayOrdinal(NSTimeInterval date);
int quarter(NSTimeInterval date);  // 1 (January to March) ... 4
// The week of the month, 1 for the week holding the 1st.
int weekOfMonth(NSTimeInterval date);
// The week of the year, 1 for the week holding 1 January; the days of late December that share a week
// with the next 1 January are in week 1 of the next year (see yearForWeekOfYear).
int weekOfYear(NSTimeInterval date);
// The year that weekOfYear counts in: the next year for those late-December days, else the date's year.
int yearForWeekOfYear(NSTimeInterval date);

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
