#include "ZBClockCenter.h"

#include <charconv>
#include <memory>

#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NSCalendar.h"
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
    UIApplication::sharedApplication().cancelAllLocalNotifications();
}

void ZBClockCenter::addLocalNotification() {
    getUserLocalNotificationSettings();
    if (quietMode_) return;
    if (!scheduleLocalNotification()) return;
    cancelLocalNotification();
    auto& application = UIApplication::sharedApplication();
    application.registerUserNotificationSettings(UIUserNotificationTypeSound);
    auto notification = std::make_shared<UILocalNotification>();
    notification->setFireDate(scheduleLocalNotification());
    notification->setTimeZone(NSTimeZone::GMT());
    notification->setAlertBody(alertBody);
    notification->setSoundName(localNotificationIsRing_ ? UILocalNotificationDefaultSoundName : "");
    notification->setRepeatInterval(calendarUnit_);
    application.scheduleLocalNotification(notification);
}

void ZBClockCenter::resetForTesting() {
    *this = ZBClockCenter();
}
