#include "ZBClockCenter.h"

#include <charconv>
#include <memory>

#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NSCalendar.h"
#include "NSUserDefaults.h"
#include "UIApplication.h"

namespace {

constexpr long dailyMode = 1, weeklyMode = 2, quietModeRow = 3;

NSCalendar floatingCalendar() {
    return NSCalendar(NSTimeZone::GMT());
}

}  // namespace

ZBClockCenter& ZBClockCenter::defaultCenter() {
    static ZBClockCenter* center = new ZBClockCenter();
    return *center;
}

double ZBClockCenter::floatingDate(double instant) {
    return instant + NSTimeZone::defaultTimeZone().secondsFromGMTForDate(instant);
}

long ZBClockCenter::clockField(const std::string& text, long max) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || value < 0 || value > max) return 0;
    return value;
}

void ZBClockCenter::getUserLocalNotificationSettings() {
    quietMode_ = false;
    const auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    const std::string row = setting ? setting->localNotifiactionSelectedRow() : std::string();
    selectedRow_ = clockField(row, quietModeRow);
    if (selectedRow_ == quietModeRow) {
        quietMode_ = true;
        cancelLocalNotification();
        return;
    }
    if (selectedRow_ == weeklyMode) calendarUnit_ = NSWeekCalendarUnit;
    if (selectedRow_ == dailyMode) calendarUnit_ = NSCalendarUnitDay;
    localNotificaionHour_ = setting ? clockField(setting->localNotificationHour(), 23) : 0;
    localNotificaionMinute_ = setting ? clockField(setting->localNotificationMinute(), 59) : 0;
    localNotificationIsRing_ = setting && clockField(setting->localNotificationIsRing(), 1) == 1;

    const auto calendar = floatingCalendar();
    auto components = calendar.components(floatingDate(Clock::current().wallNow()));
    components.hour = static_cast<int>(localNotificaionHour_);
    components.minute = static_cast<int>(localNotificaionMinute_);
    components.second = 0;
    components.nanosecond = 0;
    fireDate_ = calendar.dateFromComponents(components);
}

std::optional<double> ZBClockCenter::scheduleLocalNotification() const {
    const double now = floatingDate(Clock::current().wallNow());
    if (calendarUnit_ == NSWeekCalendarUnit) {
        // The Saturday of this Sunday-to-Saturday week, even when its time has passed (the platform
        // then fires first at the next repetition).
        const auto calendar = floatingCalendar();
        return calendar.dateByAddingDays(fireDate_, 7 - calendar.components(fireDate_).weekday);
    }
    if (calendarUnit_ == NSCalendarUnitDay) return now < fireDate_ ? fireDate_ : fireDate_ + 86400;
    return std::nullopt;
}

void ZBClockCenter::cancelLocalNotification() {
    // Every change of the schedule begins here. The settings it follows go to disk first (the user
    // defaults would write them a second later): a process killed in between leaves the stored settings
    // ahead of the schedule, never behind it, and the next start schedules from them.
    NSUserDefaults::standardUserDefaults().synchronize();
    UIApplication::sharedApplication().cancelAllLocalNotifications();
}

std::shared_ptr<UILocalNotification> ZBClockCenter::reminder() const {
    const auto firstFire = scheduleLocalNotification();
    if (!firstFire) return nullptr;
    auto notification = std::make_shared<UILocalNotification>();
    notification->setFireDate(firstFire);
    notification->setTimeZone(NSTimeZone::GMT());
    notification->setAlertBody(alertBody);
    notification->setSoundName(localNotificationIsRing_ ? UILocalNotificationDefaultSoundName : "");
    notification->setRepeatInterval(calendarUnit_);
    return notification;
}

void ZBClockCenter::addLocalNotification() {
    getUserLocalNotificationSettings();
    if (quietMode_) return;
    if (!scheduleLocalNotification()) return;
    cancelLocalNotification();
    auto& application = UIApplication::sharedApplication();
    application.registerUserNotificationSettings(UIUserNotificationTypeSound);
    application.scheduleLocalNotification(reminder());
}

bool ZBClockCenter::isScheduledAsSet(const UILocalNotification& wanted) {
    const auto scheduled = UIApplication::sharedApplication().scheduledLocalNotifications();
    if (scheduled.size() != 1) return false;
    const UILocalNotification& found = *scheduled.front();
    if (found.alertBody() != wanted.alertBody() || found.soundName() != wanted.soundName() ||
        found.repeatInterval() != wanted.repeatInterval() || !found.fireDate() || !found.timeZone() ||
        found.timeZone()->secondsFromGMT() != wanted.timeZone()->secondsFromGMT())
        return false;
    // The platform moves a repeating reminder's date on as it fires: the same time of day (and day of the
    // week for a weekly one) is the same reminder.
    const auto calendar = floatingCalendar();
    const auto have = calendar.components(*found.fireDate());
    const auto want = calendar.components(*wanted.fireDate());
    return have.hour == want.hour && have.minute == want.minute && have.second == want.second &&
           (wanted.repeatInterval() != NSWeekCalendarUnit || have.weekday == want.weekday);
}

void ZBClockCenter::restoreLocalNotification() {
    const auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    const long mode = setting ? clockField(setting->localNotifiactionSelectedRow(), quietModeRow) : 0;
    if (mode != dailyMode && mode != weeklyMode) {
        // Quiet, no mode chosen yet, or nobody signed in: nothing is to remind.
        if (!UIApplication::sharedApplication().scheduledLocalNotifications().empty())
            cancelLocalNotification();
        return;
    }
    getUserLocalNotificationSettings();
    const auto wanted = reminder();
    if (wanted && isScheduledAsSet(*wanted)) return;
    addLocalNotification();
}

void ZBClockCenter::resetForTesting() {
    *this = ZBClockCenter();
}
