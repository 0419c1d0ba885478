/*
 * Answers how far local time is from GMT, from a stored fixed offset or by asking the C library
 * about the machine's zone at a given moment. The replaceable default sits behind one mutex, and
 * while it is empty the system zone stands in.
 */
#include "NSTimeZone.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

#include "NSDate.h"

namespace {
std::mutex gMutex;
std::optional<NSTimeZone> gDefault;
}  // namespace

NSTimeZone NSTimeZone::systemTimeZone() {
    return NSTimeZone(true, 0);
}

NSTimeZone NSTimeZone::timeZoneForSecondsFromGMT(int seconds) {
    return NSTimeZone(false, seconds);
}

NSTimeZone NSTimeZone::defaultTimeZone() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gDefault ? *gDefault : systemTimeZone();
}

void NSTimeZone::setDefaultTimeZone(const NSTimeZone& zone) {
    std::lock_guard<std::mutex> lock(gMutex);
    gDefault = zone;
}

void NSTimeZone::resetDefaultTimeZone() {
    std::lock_guard<std::mutex> lock(gMutex);
    gDefault.reset();
}

int NSTimeZone::secondsFromGMTForDate(double date) const {
    if (!system_) return offset_;
    // Rounds down, since a bare cast goes toward zero: -0.5 belongs to second -1, not 0.
    auto seconds = static_cast<std::time_t>(std::floor(date));
    std::tm tm{};
    if (!localtime_r(&seconds, &tm)) return 0;
    return static_cast<int>(tm.tm_gmtoff);
}

int NSTimeZone::secondsFromGMT() const {
    return secondsFromGMTForDate(NSDate::now());
}

std::string NSTimeZone::name() const {
    if (system_) return "System";
    if (offset_ == 0) return "GMT";
    // The sign is printed separately, so the division works on the magnitude: -19800 gives 330
    // minutes and "GMT-0530".
    int minutes = std::abs(offset_) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "GMT%c%02d%02d", offset_ < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}
