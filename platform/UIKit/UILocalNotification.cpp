/*
 * Works out when a notification fires and turns it into a dictionary and back. The stored date may
 * float with a time zone, so absoluteFireDate resolves it to an instant, while fireDateAfterRepeat
 * steps a date in that same zone and leaves it floating. The dictionary form omits an unset date
 * or zone, and reading it back leaves those unset.
 */
#include "UILocalNotification.h"

#include "NSCalendar.h"

bool UILocalNotification::repeats() const {
    return repeatInterval_ == NSCalendarUnitDay || repeatInterval_ == NSWeekCalendarUnit ||
           repeatInterval_ == NSCalendarUnitWeekOfYear;
}

std::optional<double> UILocalNotification::absoluteFireDate() const {
    if (!fireDate_) return std::nullopt;
    if (!timeZone_) return fireDate_;
    // Read the fields in the notification's zone, then find that wall-clock time in the device zone.
    NSCalendar floating(*timeZone_);
    NSCalendar device(NSTimeZone::defaultTimeZone());
    // A date that reads 09:00 in a UTC+1 zone becomes 09:00 in a UTC-5 device zone, an instant six
    // hours later.
    return device.dateFromComponents(floating.components(*fireDate_));
}

double UILocalNotification::fireDateAfterRepeat(double date) const {
    // Calendar steps in the zone the date is read in, so a floating date keeps its wall-clock time.
    NSCalendar calendar(timeZone_ ? *timeZone_ : NSTimeZone::defaultTimeZone());
    // Every unit but the day steps by 7, even 0, so ask repeats() first.
    const int days = repeatInterval_ == NSCalendarUnitDay ? 1 : 7;
    return calendar.dateByAddingDays(date, days);
}

Value UILocalNotification::toValue() const {
    Value v = Value::emptyDictionary();
    if (fireDate_) v.set("fireDate", *fireDate_);
    if (timeZone_) v.set("timeZoneOffset", timeZone_->secondsFromGMT());
    v.set("alertBody", alertBody_);
    v.set("soundName", soundName_);
    v.set("repeatInterval", static_cast<long long>(repeatInterval_));
    if (!userInfo_.isNull()) v.set("userInfo", userInfo_);
    return v;
}

std::shared_ptr<UILocalNotification> UILocalNotification::fromValue(const Value& value) {
    if (!value.isDictionary()) return nullptr;
    auto n = std::make_shared<UILocalNotification>();
    if (const Value* d = value.find("fireDate")) n->fireDate_ = d->doubleValue();
    if (const Value* z = value.find("timeZoneOffset"))
        n->timeZone_ = NSTimeZone::timeZoneForSecondsFromGMT(z->intValue());
    n->alertBody_ = value["alertBody"].stringValue();
    n->soundName_ = value["soundName"].stringValue();
    n->repeatInterval_ = static_cast<NSCalendarUnit>(value["repeatInterval"].longLongValue());
    n->userInfo_ = value["userInfo"];
    return n;
}
