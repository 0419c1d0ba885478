#pragma once
// Dates are epoch seconds (`double`, seconds since 1970-01-01 00:00:00 UTC), as DESIGN.md says; NSDate
// only answers "now" (the wall clock, which tests may replace) and converts between epochs.
// Calendar fields come from NSCalendar, texts from NSDateFormatter, HTTP dates from HTTPDate.h.
//
// Threading: safe from any thread.
#include <functional>

using NSTimeInterval = double;

struct NSDate {
    // Seconds from 1970 to the platform's reference date 2001-01-01 00:00:00 UTC.
    static constexpr NSTimeInterval kTimeIntervalBetween1970AndReferenceDate = 978307200.0;

    // Now, in epoch seconds (the wall clock, or the test's clock).
    static NSTimeInterval now();
    static NSTimeInterval timeIntervalSince1970() { return now(); }
    static NSTimeInterval timeIntervalSinceReferenceDate() {
        return now() - kTimeIntervalBetween1970AndReferenceDate;
    }
    // Milliseconds since 1970, rounded down (what the service takes as time stamps).
    static long long millisecondsSince1970();

    // Tests: replaces the wall clock; nullptr restores it.
    static void setNowForTesting(std::function<NSTimeInterval()> now);
};
