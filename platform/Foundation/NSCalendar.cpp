/*
 * Converts between epoch seconds and calendar fields by shifting to local time, splitting that
 * into whole days and seconds of the day, and leaving month lengths to the day-number helpers. The
 * methods that move a date read its fields with components, edit them and rebuild the instant with
 * dateFromComponents, so they keep wall-clock time rather than elapsed seconds.
 */
#include "NSCalendar.h"

#include <cmath>

#include "GregorianDays.h"

using namespace gregorian;

NSDateComponents NSCalendar::components(NSTimeInterval date) const {
    double whole = std::floor(date);
    auto local = static_cast<long long>(whole) + zone_.secondsFromGMTForDate(date);
    // Rounding down matters before 1970: local -1 gives day -1 and second 86399, which is
    // 23:59:59.
    long long days = floorDiv(local, 86400);
    long long secondOfDay = local - days * 86400;
    Civil civil = civilFromDays(days);
    NSDateComponents c;
    c.year = civil.year;
    c.month = static_cast<int>(civil.month);
    c.day = static_cast<int>(civil.day);
    c.hour = static_cast<int>(secondOfDay / 3600);
    c.minute = static_cast<int>(secondOfDay / 60 % 60);
    c.second = static_cast<int>(secondOfDay % 60);
    c.nanosecond = static_cast<int>(std::llround((date - whole) * 1e9));
    // A fraction just below one can round up to a full 1e9, which would need ten digits.
    if (c.nanosecond >= 1000000000) c.nanosecond = 999999999;
    c.weekday = weekdayFromDays(days);
    c.dayOfYear = static_cast<int>(days - daysFromCivil(civil.year, 1, 1) + 1);
    return c;
}

NSTimeInterval NSCalendar::dateFromComponents(const NSDateComponents& c) const {
    // Carry months into years, then let days, hours, minutes and seconds run over freely.
    long long monthIndex = c.year * 12 + (c.month - 1);
    // Month 0 of 2024 gives index 24287, so year 2023 and month 12.
    long long year = floorDiv(monthIndex, 12);
    auto month = static_cast<unsigned>(monthIndex - year * 12 + 1);
    long long days = daysFromCivil(year, month, 1) + (c.day - 1);
    double local = static_cast<double>(days) * 86400.0 + c.hour * 3600.0 + c.minute * 60.0 + c.second +
                   c.nanosecond / 1e9;
    // Local time → UTC: the offset at the guess, then once more at the result (daylight saving edges).
    double guess = local - zone_.secondsFromGMTForDate(local);
    return local - zone_.secondsFromGMTForDate(guess);
}

NSTimeInterval NSCalendar::startOfDayForDate(NSTimeInterval date) const {
    NSDateComponents c = components(date);
    c.hour = c.minute = c.second = c.nanosecond = 0;
    return dateFromComponents(c);
}

NSTimeInterval NSCalendar::dateByAddingDays(NSTimeInterval date, int days) const {
    NSDateComponents c = components(date);
    c.day += days;
    return dateFromComponents(c);
}

NSTimeInterval NSCalendar::dateByAddingMonths(NSTimeInterval date, int months) const {
    NSDateComponents c = components(date);
    long long monthIndex = c.year * 12 + (c.month - 1) + months;
    c.year = floorDiv(monthIndex, 12);
    c.month = static_cast<int>(monthIndex - c.year * 12 + 1);
    int last = static_cast<int>(daysInMonth(c.year, static_cast<unsigned>(c.month)));
    // Without the clamp, 31 January plus one month would run over into March.
    if (c.day > last) c.day = last;
    return dateFromComponents(c);
}

long long NSCalendar::daysFromDate(NSTimeInterval from, NSTimeInterval to) const {
    NSDateComponents a = components(from);
    NSDateComponents b = components(to);
    // Subtracting day numbers instead of dividing seconds by 86400 keeps days of 23 or 25 hours
    // counting as one.
    return daysFromCivil(b.year, static_cast<unsigned>(b.month), static_cast<unsigned>(b.day)) -
           daysFromCivil(a.year, static_cast<unsigned>(a.month), static_cast<unsigned>(a.day));
}
