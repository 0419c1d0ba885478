#pragma once
// Date texts with fixed patterns, as the platform's NSDateFormatter with a set dateFormat:
// "yyyy-MM-dd HH:mm:ss", "MM月dd日", "yyyy-MM-dd'T'HH:mm:ss.SSSZ" and the like, written and parsed in a
// time zone (the device zone unless set) with the Gregorian calendar.
//
// Pattern letters (Unicode TR35, as the platform): G era; y year (yy: two digits); Y week-based year
// (weeks start on Sunday and week 1 holds January 1, the platform's rule in China and the US, so
// 2024-12-31 has "YYYY" 2025: use it only where a screen really wants the week-based year); M/L month (M, MM,
// MMM, MMMM); d day; D day of year; E weekday (E-EEE short, EEEE long); e/c local weekday (1, 2 digits: 1 =
// Sunday); a AM/PM; H 0-23, k 1-24, h 1-12, K 0-11; m minute; s second; S fraction of a second; Z (+0800;
// ZZZZ GMT+08:00; ZZZZZ +08:00 or Z), x/X (+08, +0800, +08:00; X writes Z for GMT), z (GMT+8). Text between
// single quotes is literal ('' is a quote); other characters (including Chinese text such as 月 and 日) are
// literal too.
//
// Names (MMM, EEE, a, G) come from the formatter's locale: Chinese (the device's, the default:
// "1月", "周日", "星期日", "上午") or POSIX ("Jan", "Sun", "Sunday", "AM").
//
// Parsing is strict: every literal must match, the whole text must be used, fields must be in range;
// missing fields default to 1970-01-01 00:00:00. A parsed zone (Z, x, X, z) wins over the formatter's.
//
// Threading: a formatter is not synchronised; use one per thread or share it as const.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NSDate.h"
#include "NSTimeZone.h"

enum class NSDateFormatterLocale { Chinese, POSIX };

class NSDateFormatter {
public:
    NSDateFormatter() : NSDateFormatter(std::string()) {}
    explicit NSDateFormatter(std::string dateFormat, NSTimeZone zone = NSTimeZone::defaultTimeZone(),
                             NSDateFormatterLocale locale = NSDateFormatterLocale::Chinese);

    const std::string& dateFormat() const { return format_; }
    void setDateFormat(std::string dateFormat);
    const NSTimeZone& timeZone() const { return zone_; }
    void setTimeZone(const NSTimeZone& zone) { zone_ = zone; }
    NSDateFormatterLocale locale() const { return locale_; }
    void setLocale(NSDateFormatterLocale locale) { locale_ = locale; }

    std::string stringFromDate(NSTimeInterval date) const;
    std::optional<NSTimeInterval> dateFromString(std::string_view text) const;

    struct Token {
        char letter;  // 0 for literal text
        int count;
        std::string literal;
    };

private:
    std::string format_;
    std::vector<Token> tokens_;
    NSTimeZone zone_;
    NSDateFormatterLocale locale_;
};
