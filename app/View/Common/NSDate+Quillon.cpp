/*
 * Turns a moment into a relative Chinese text by first measuring it against the current time in
 * `distanceTo`, then taking the first matching case. The three public functions share the order
 * year, today, elapsed days, and differ in the wording and in whether clock time is added.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "NSCalendar.h"
#include "NSDate+Quillon.h"
#include "NSDateFormatter.h"

namespace {

std::string format(NSTimeInterval date, const char* pattern) {
    return NSDateFormatter(pattern).stringFromDate(date);
}

// The pattern must hold exactly one `%d`, which reads an int; hence the cast.
std::string printInt(const char* pattern, long long value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, static_cast<int>(value));
    return text;
}

// What the three texts share: where the date lies relative to now.
struct Distance {
    bool otherYear = false;
    bool today = false;
    double elapsed = 0;  // seconds, now minus the date
    std::uint32_t days = 0;
};

Distance distanceTo(NSTimeInterval date) {
    // Read once, so that year, day and elapsed time all refer to the same instant.
    const NSTimeInterval now = NSDate::now();
    const NSCalendar calendar = NSCalendar::currentCalendar();
    Distance d;
    d.otherYear = calendar.components(now).year != calendar.components(date).year;
    d.today = calendar.isDateInSameDay(now, date);
    d.elapsed = now - date;
    // Whole elapsed days. A future moment counts as very far away, so that it never reads as "昨天"
    // or "前天" (which truncating a fraction of a negative day would give).
    d.days = d.elapsed < 0 ? std::numeric_limits<std::uint32_t>::max()
                           : static_cast<std::uint32_t>(std::trunc(d.elapsed / 86400.0));
    return d;
}

}  // namespace

std::string smartPassedTime(NSTimeInterval date) {
    const Distance d = distanceTo(date);
    // The year goes first: at 00:05 on 1 January, a moment 15 minutes earlier already gets the
    // full date.
    if (d.otherYear) return format(date, "yyyy年MM月dd日");
    // Must precede the day count, since 0 whole days can also mean the previous date: at 01:00,
    // 23:00 last night is 2 hours away and reads "昨天".
    if (d.today) {
        const auto hours = static_cast<long long>(std::trunc(d.elapsed / 3600));
        if (hours != 0) return printInt("%d小时前", hours);
        const auto minutes = static_cast<long long>(std::trunc(d.elapsed / 60));
        if (minutes != 0) return printInt("%d分钟前", minutes);
        return "刚刚";
    }
    // Covers 0 and 1 whole days: 47 hours truncate to 1, 48 hours give 2 and go to the next case.
    if (d.days < 2) return "昨天";
    if (d.days == 2) return "2天前";
    return format(date, "MM月dd日");
}

std::string smartPassedTimeAndDetailTime(NSTimeInterval date) {
    const Distance d = distanceTo(date);
    if (d.otherYear) return format(date, "yyyy年MM月dd日 HH:mm");
    if (d.today) {
        const auto hours = static_cast<long long>(std::trunc(d.elapsed / 3600));
        // From one full hour on, the clock time replaces the count: 59 minutes ago reads "59分钟前",
        // 60 minutes ago "今天" with the time.
        if (hours != 0) return "今天 " + format(date, "HH:mm:ss");
        const auto minutes = static_cast<long long>(std::trunc(d.elapsed / 60));
        if (minutes != 0) return printInt("%d分钟前", minutes);
        return "刚刚";
    }
    if (d.days < 2) return "昨天 " + format(date, "HH:mm");
    if (d.days == 2) return "前天 " + format(date, "HH:mm");
    return format(date, "MM月dd日 HH:mm");
}

std::string smartDateDescription(NSTimeInterval date) {
    const Distance d = distanceTo(date);
    if (d.otherYear) return format(date, "yyyy年MM月dd日");
    if (d.today) return "今天";
    if (d.days < 2) return "昨天";
    if (d.days == 2) return "2天前";
    return format(date, "MM月dd日");
}
