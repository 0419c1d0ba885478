/*
 * Writes a time, in seconds since 1970-01-01 GMT, in one of three HTTP date forms, and reads those
 * forms back. Reading trims the text and offers it to one parser per form; each walks its own
 * Scanner from left to right, stops at the first mismatch, and hands the fields to make, which
 * checks their ranges and computes the seconds. Writing goes the other way, through the day
 * arithmetic of gregorian.
 */
#include "HTTPDate.h"

#include <cmath>
#include <cstdio>

#include "GregorianDays.h"

using namespace gregorian;

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDaysLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// A cursor over text that the caller keeps alive. literal moves i_ only on a match, but digits may
// stop halfway with i_ already moved, so a parser has to give up after a failed digits call.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}
    bool atEnd() const { return i_ == text_.size(); }
    bool literal(std::string_view s) {
        if (text_.substr(i_, s.size()) != s) return false;
        i_ += s.size();
        return true;
    }
    // One of the names; answers its index or -1.
    int name(const char* const* names, int count) {
        for (int k = 0; k < count; ++k) {
            if (literal(names[k])) return k;
        }
        return -1;
    }
    bool digits(int count, int& value) {
        value = 0;
        for (int k = 0; k < count; ++k) {
            if (i_ >= text_.size() || text_[i_] < '0' || text_[i_] > '9') return false;
            value = value * 10 + (text_[i_++] - '0');
        }
        return true;
    }
    bool time(int& h, int& m, int& s) {
        return digits(2, h) && literal(":") && digits(2, m) && literal(":") && digits(2, s);
    }

private:
    std::string_view text_;
    std::size_t i_ = 0;
};

std::optional<NSTimeInterval> make(int year, int month, int day, int h, int m, int s) {
    // The month is tested before daysInMonth uses it as an index. Seconds go up to 60 for a leap
    // second: 23:59:60 comes out as 00:00:00 of the next day.
    if (month < 1 || month > 12 || day < 1 || day > static_cast<int>(daysInMonth(year, month)) || h > 23 ||
        m > 59 || s > 60) {
        return std::nullopt;
    }
    // 06 Nov 1994 08:49:37 is day 9075, so 784080000 + 31777 = 784111777.
    return static_cast<double>(
               daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
               86400.0 +
           h * 3600 + m * 60 + s;
}

bool gmt(Scanner& sc) {
    return sc.literal(" GMT") || sc.literal(" UTC");
}

std::optional<NSTimeInterval> rfc1123(std::string_view text) {
    Scanner sc(text);
    int day, year, h, m, s;
    if (sc.name(kDaysShort, 7) < 0 || !sc.literal(", ") || !sc.digits(2, day) || !sc.literal(" "))
        return std::nullopt;
    // A miss is -1, which becomes month 0 and is refused below.
    int month = sc.name(kMonths, 12) + 1;
    if (month == 0 || !sc.literal(" ") || !sc.digits(4, year) || !sc.literal(" ") || !sc.time(h, m, s) ||
        !gmt(sc) || !sc.atEnd()) {
        return std::nullopt;
    }
    return make(year, month, day, h, m, s);
}

std::optional<NSTimeInterval> rfc850(std::string_view text) {
    Scanner sc(text);
    int day, year, h, m, s;
    if (sc.name(kDaysLong, 7) < 0 || !sc.literal(", ") || !sc.digits(2, day) || !sc.literal("-"))
        return std::nullopt;
    int month = sc.name(kMonths, 12) + 1;
    if (month == 0 || !sc.literal("-") || !sc.digits(2, year) || !sc.literal(" ") || !sc.time(h, m, s) ||
        !gmt(sc) || !sc.atEnd()) {
        return std::nullopt;
    }
    year += year < 70 ? 2000 : 1900;
    return make(year, month, day, h, m, s);
}

std::optional<NSTimeInterval> asctime(std::string_view text) {
    Scanner sc(text);
    int day, year, h, m, s;
    if (sc.name(kDaysShort, 7) < 0 || !sc.literal(" ")) return std::nullopt;
    int month = sc.name(kMonths, 12) + 1;
    if (month == 0 || !sc.literal(" ")) return std::nullopt;
    // The separating space is already taken; a second one is the padding of a one-digit day, so
    // "Nov  6" reads one digit and "Nov 16" two.
    if (sc.literal(" ")) {
        if (!sc.digits(1, day)) return std::nullopt;
    } else if (!sc.digits(2, day)) {
        return std::nullopt;
    }
    if (!sc.literal(" ") || !sc.time(h, m, s) || !sc.literal(" ") || !sc.digits(4, year) || !sc.atEnd()) {
        return std::nullopt;
    }
    return make(year, month, day, h, m, s);
}

}  // namespace

std::string httpDateString(NSTimeInterval date, HTTPDateForm form) {
    // Rounds down before 1970 as well: -0.5 becomes second -1, which is day -1 and second 86399 of
    // it, 1969-12-31 23:59:59.
    auto seconds = static_cast<long long>(std::floor(date));
    long long days = floorDiv(seconds, 86400);
    long long secondOfDay = seconds - days * 86400;
    Civil c = civilFromDays(days);
    int weekday = weekdayFromDays(days) - 1;
    int h = static_cast<int>(secondOfDay / 3600), m = static_cast<int>(secondOfDay / 60 % 60),
        s = static_cast<int>(secondOfDay % 60);
    char text[64];
    switch (form) {
        case HTTPDateForm::RFC1123:
            std::snprintf(text, sizeof text, "%s, %02u %s %04lld %02d:%02d:%02d GMT", kDaysShort[weekday],
                          c.day, kMonths[c.month - 1], c.year, h, m, s);
            break;
        case HTTPDateForm::RFC850:
            // The added 100 keeps the two digits from going negative for a year below zero: -1
            // gives 99.
            std::snprintf(text, sizeof text, "%s, %02u-%s-%02lld %02d:%02d:%02d GMT", kDaysLong[weekday],
                          c.day, kMonths[c.month - 1], ((c.year % 100) + 100) % 100, h, m, s);
            break;
        case HTTPDateForm::Asctime:
            std::snprintf(text, sizeof text, "%s %s %2u %02d:%02d:%02d %04lld", kDaysShort[weekday],
                          kMonths[c.month - 1], c.day, h, m, s, c.year);
            break;
    }
    return text;
}

std::optional<NSTimeInterval> httpDateFromString(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    // The forms part right after the weekday ("Sun,", "Sunday,", "Sun "), so a text fits at most
    // one parser and their order does not change the answer.
    if (auto d = rfc1123(text)) return d;
    if (auto d = rfc850(text)) return d;
    return asctime(text);
}
