#pragma once
// Dates are epoch seconds (`double`, seconds since 1970-01-01 00:00:00 UTC), as DESIGN.md says; NSDate
// only answers "now" and converts between epochs. Now is the wall time of the clock in force (Clock in
// Dispatch.h: the real one, or a ManualClock that tests and the tour install), the one seam for it.
// Calendar fields come from NSCalendar, texts from NSDateFormatter, HTTP dates from HTTPDate.h.
//
// Threading: safe from any thread.
using NSTimeInterval = double;

struct NSDate {
    // Seconds from 1970 to the platform's reference date 2001-01-01 00:00:00 UTC.
    static constexpr NSTimeInterval kTimeIntervalBetween1970AndReferenceDate = 978307200.0;

    // Now, in epoch seconds: Clock::current().wallNow().
    static NSTimeInterval now();
    static NSTimeInterval timeIntervalSince1970() { return now(); }
    static NSTimeInterval timeIntervalSinceReferenceDate() {
        return now() - kTimeIntervalBetween1970AndReferenceDate;
    }
    // Milliseconds since 1970, rounded down (what the service takes as time stamps).
    static long long millisecondsSince1970();
};
