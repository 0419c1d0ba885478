#pragma once
// Time zones: the machine's own zone (through the C library, so TZ and /etc/localtime apply, with
// daylight saving), or a fixed offset from GMT ("GMT+0800", which is also China's zone all year).
// The device zone (defaultTimeZone) is the system zone unless a test sets another.
//
// Threading: NSTimeZone values are immutable; setDefaultTimeZone is safe from any thread.
#include <string>

class NSTimeZone {
public:
    static NSTimeZone systemTimeZone();
    static NSTimeZone timeZoneForSecondsFromGMT(int seconds);
    static NSTimeZone GMT() { return timeZoneForSecondsFromGMT(0); }
    // The device zone: the system zone, or what a test set.
    static NSTimeZone defaultTimeZone();
    static NSTimeZone localTimeZone() { return defaultTimeZone(); }
    static void setDefaultTimeZone(const NSTimeZone& zone);
    static void resetDefaultTimeZone();

    // Offset of local time from GMT at the given epoch seconds (e.g. 28800 for China).
    int secondsFromGMTForDate(double date) const;
    int secondsFromGMT() const;  // now
    bool isSystemZone() const { return system_; }
    // "GMT+0800" for a fixed zone (or "GMT"), "System" for the machine's zone.
    std::string name() const;

    friend bool operator==(const NSTimeZone& a, const NSTimeZone& b) {
        return a.system_ == b.system_ && (a.system_ || a.offset_ == b.offset_);
    }

private:
    NSTimeZone(bool system, int offset) : system_(system), offset_(offset) {}
    bool system_;
    int offset_;
};
