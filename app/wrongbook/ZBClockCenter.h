#pragma once
// ZBClockCenter: the one place that schedules and cancels the review reminder, a repeating local
// notification ("复习时间到啦！") every day or every week at the time the student chose. It keeps no settings
// of its own: each `addLocalNotification` reads the reminder fields of the signed-in account's preference
// record, cancels whatever the app has scheduled and schedules the one new reminder, or in quiet mode only
// cancels. Times are floating wall-clock times: an instant shifted by the device zone's offset from GMT and
// read in a Gregorian calendar on GMT+0, handed to the platform with the zone GMT+0, so the reminder fires
// at the chosen local time in whatever zone the device is. "Now" is the run-loop clock's wall time and the
// device zone `NSTimeZone::defaultTimeZone`, so tests move both.
//
// Stored fields that are missing or not numbers read 0; an hour outside 0–23 or a minute outside 0–59
// reads 0 too.
//
// Every change of the schedule writes the user defaults first, so the stored settings are never behind
// what is scheduled; a start brings the schedule into step with them (restoreLocalNotification), so a
// process killed between the two leaves no reminder other than the one the settings screen shows.
//
// Threading: main thread only; the shared instance is made once under a one-time guard.
#include <memory>
#include <optional>

#include "UILocalNotification.h"

class ZBAccountPerferenceSetting;

class ZBClockCenter {
public:
    static ZBClockCenter& defaultCenter();

    static inline const std::string alertBody = "复习时间到啦！";

    // Reads the settings; quiet cancels; otherwise, when a first fire date can be worked out, replaces
    // every scheduled local notification with the reminder.
    void addLocalNotification();
    // Cancels every local notification the app has scheduled (the reminder is the only one). The user
    // defaults, which hold the settings the schedule follows, are written first.
    void cancelLocalNotification();
    // At start: brings the schedule into step with the signed-in account's settings, which win. Daily or
    // weekly: the one reminder they give, scheduled again unless it is what is scheduled already; quiet, no
    // mode yet or nobody signed in: nothing scheduled.
    void restoreLocalNotification();
    // Reads the signed-in account's record into the properties and works out `fireDate`.
    void getUserLocalNotificationSettings();
    // The first fire date for the current unit, or none for a unit other than day and week.
    std::optional<double> scheduleLocalNotification() const;

    long selectedRow() const { return selectedRow_; }
    NSCalendarUnit calendarUnit() const { return calendarUnit_; }
    double fireDate() const { return fireDate_; }
    long localNotificaionHour() const { return localNotificaionHour_; }
    long localNotificaionMinute() const { return localNotificaionMinute_; }
    bool localNotificationIsRing() const { return localNotificationIsRing_; }
    bool quietMode() const { return quietMode_; }

    // The floating form of an instant: the instant plus the device zone's offset from GMT, so that its
    // fields read on GMT+0 are the local wall-clock time.
    static double floatingDate(double instant);
    // An hour or minute text as stored: its decimal value, 0 when missing, not a number or above `max`.
    static long clockField(const std::string& text, long max);
    // Forgets what was read (tests: a fresh run).
    void resetForTesting();

private:
    ZBClockCenter() = default;
    // The reminder the properties give (none without a first fire date).
    std::shared_ptr<UILocalNotification> reminder() const;
    // Whether what is scheduled is that one reminder: the same body, sound, repetition and zone, at the
    // same time of day (and day of the week for a weekly one).
    static bool isScheduledAsSet(const UILocalNotification& wanted);

    long selectedRow_ = 0;
    NSCalendarUnit calendarUnit_ = 0;
    double fireDate_ = 0;
    long localNotificaionHour_ = 0;
    long localNotificaionMinute_ = 0;
    bool localNotificationIsRing_ = false;
    bool quietMode_ = false;
};
