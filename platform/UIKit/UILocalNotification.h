#pragma once
// A local notification: what to show (body, sound), when (fire date, optionally floating in a time
// zone) and how often (never, every calendar day, every calendar week), with free user information.
// UIApplication schedules, persists and delivers it.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "NSTimeZone.h"
#include "Value.h"

// Repeat intervals, valued as the platform's calendar units.
using NSCalendarUnit = unsigned long;
inline constexpr NSCalendarUnit NSCalendarUnitDay = 16;
inline constexpr NSCalendarUnit NSWeekCalendarUnit = 256;
inline constexpr NSCalendarUnit NSCalendarUnitWeekOfYear = 8192;

inline const std::string UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

class UILocalNotification {
public:
    // Epoch seconds. With a time zone set, the date is a floating wall-clock time: its fields read in
    // that zone are the wall-clock time at which it fires in the device zone.
    std::optional<double> fireDate() const { return fireDate_; }
    void setFireDate(std::optional<double> date) { fireDate_ = date; }
    const std::optional<NSTimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<NSTimeZone> zone) { timeZone_ = std::move(zone); }
    const std::string& alertBody() const { return alertBody_; }
    void setAlertBody(std::string body) { alertBody_ = std::move(body); }
    // Empty: silent.
    const std::string& soundName() const { return soundName_; }
    void setSoundName(std::string name) { soundName_ = std::move(name); }
    // 0: fires once. Day or week units: fires again one calendar day or week later, for ever.
    NSCalendarUnit repeatInterval() const { return repeatInterval_; }
    void setRepeatInterval(NSCalendarUnit unit) { repeatInterval_ = unit; }
    const Value& userInfo() const { return userInfo_; }
    void setUserInfo(Value info) { userInfo_ = std::move(info); }

    bool repeats() const;
    // The absolute instant (epoch seconds) of `fireDate` in the device zone, floating dates resolved.
    std::optional<double> absoluteFireDate() const;
    // The fire date one repeat interval after `date` (same wall-clock time the next day or week).
    double fireDateAfterRepeat(double date) const;

    // The persisted form (the scheduled list outlives the process).
    Value toValue() const;
    static std::shared_ptr<UILocalNotification> fromValue(const Value& value);

private:
    std::optional<double> fireDate_;
    std::optional<NSTimeZone> timeZone_;
    std::string alertBody_;
    std::string soundName_;
    NSCalendarUnit repeatInterval_ = 0;
    Value userInfo_;
};

using UILocalNotificationPtr = std::shared_ptr<UILocalNotification>;
