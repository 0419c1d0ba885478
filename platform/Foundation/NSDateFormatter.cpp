/*
 * Writes and reads date texts by a pattern that is split once, when the format is set, into
 * literal and letter tokens. Writing takes the fields from NSCalendar and the offset from the
 * zone, then appends token after token through formatField. Reading walks the same tokens with a
 * Parser, collects the fields in locals and checks the calendar ranges once the whole text is
 * used. The instant is then computed directly if the text carried an offset, else through
 * NSCalendar in the formatter's zone. Both directions share the month and weekday tables, so a
 * change to a name affects writing and parsing alike.
 */
#include "NSDateFormatter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GregorianDays.h"
#include "NSCalendar.h"

using namespace gregorian;

namespace {

using Locale = NSDateFormatterLocale;

// Month tables start at January: formatField reads entry month - 1 and dateFromString turns a
// found index back into index + 1.
const char* const kMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthsLong[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthsChineseLong[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                          "七月", "八月", "九月", "十月", "十一月", "十二月"};
// Weekday tables start at Sunday because they are indexed by weekday - 1, where weekday 1 is
// Sunday.
const char* const kWeekdaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kWeekdaysLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
const char* const kWeekdaysChineseShort[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
const char* const kWeekdaysChineseLong[] = {"星期日", "星期一", "星期二", "星期三",
                                            "星期四", "星期五", "星期六"};
const char* const kWeekdaysChineseNarrow[] = {"日", "一", "二", "三", "四", "五", "六"};

// Tests ASCII ranges only, so the bytes of UTF-8 text such as 月 are never taken for letters and
// end up in literals.
bool isPatternLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Scans the pattern once from left to right: "yyyy年MM" becomes the field y with count 4, the
// literal 年 and the field M with count 2.
std::vector<NSDateFormatter::Token> tokenize(const std::string& format) {
    std::vector<NSDateFormatter::Token> tokens;
    auto addLiteral = [&](std::string_view text) {
        // Joins neighbouring literals into one token. Unquoted text arrives one byte at a time, so
        // this is also what puts the three bytes of 年 back together.
        if (!tokens.empty() && tokens.back().letter == 0) {
            tokens.back().literal += text;
        } else {
            tokens.push_back({0, 0, std::string(text)});
        }
    };
    for (std::size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '\'') {
            // A doubled quote outside quoted text is one quote character and opens nothing, so it
            // has to be tested before a quoted run is started.
            if (i + 1 < format.size() && format[i + 1] == '\'') {
                addLiteral("'");
                i += 2;
                continue;
            }
            std::string text;
            ++i;
            // Within quotes a doubled quote adds one quote and a single one ends the run, so
            // 'o''clock' gives o'clock. If the closing quote is absent, the rest of the pattern
            // becomes literal.
            while (i < format.size()) {
                if (format[i] == '\'') {
                    if (i + 1 < format.size() && format[i + 1] == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += format[i++];
            }
            addLiteral(text);
        } else if (isPatternLetter(c)) {
            int count = 0;
            // A field is a run of the same letter, and its length picks the width or style later.
            while (i < format.size() && format[i] == c) {
                ++count;
                ++i;
            }
            tokens.push_back({c, count, {}});
        } else {
            addLiteral(std::string_view(&format[i], 1));
            ++i;
        }
    }
    return tokens;
}

// The width is a minimum for the digits and does not count the sign: 7 at width 2 gives "07", -5
// at width 3 gives "-005", and 2024 at width 1 stays "2024".
std::string padded(long long value, int width) {
    char text[32];
    if (value < 0) {
        std::snprintf(text, sizeof text, "-%0*lld", width, -value);
    } else {
        std::snprintf(text, sizeof text, "%0*lld", width, value);
    }
    return text;
}

// The week-based year with weeks from Sunday and week 1 holding January 1: the days of the last
// week of December that share a week with January 1 belong to the next year.
long long weekBasedYear(const NSDateComponents& c) {
    // 2024-12-31 is a Tuesday, weekday 3, so Saturday is 4 days on; 31 + 4 passes 31 and the year
    // is 2025. Saturday 2024-12-28 gives 28 + 0 and stays in 2024.
    if (c.month == 12) {
        int daysToSaturday = 7 - c.weekday;
        if (c.day + daysToSaturday > 31) return c.year + 1;
    }
    return c.year;
}

// "+0800" (basic), "+08:00" (extended), "+08" (hours only when whole).
std::string offsetText(int seconds, bool colon, bool hoursOnly = false) {
    // The minutes are taken from the absolute value and the sign is written separately, so -12600
    // seconds gives 210 minutes and "-0330" rather than a sign on both parts.
    int minutes = std::abs(seconds) / 60;
    char text[16];
    char sign = seconds < 0 ? '-' : '+';
    if (hoursOnly && minutes % 60 == 0) {
        std::snprintf(text, sizeof text, "%c%02d", sign, minutes / 60);
    } else {
        std::snprintf(text, sizeof text, colon ? "%c%02d:%02d" : "%c%02d%02d", sign, minutes / 60,
                      minutes % 60);
    }
    return text;
}

// Appends one field to out. The month and weekday index the name tables directly, so they must lie
// in 1...12 and 1...7.
void formatField(std::string& out, char letter, int count, const NSDateComponents& c, int offset,
                 Locale locale) {
    bool chinese = locale == Locale::Chinese;
    switch (letter) {
        case 'G':
            out += chinese ? "公元" : (count == 4 ? "Anno Domini" : "AD");
            break;
        case 'y':
        case 'Y': {
            long long year = letter == 'y' ? c.year : weekBasedYear(c);
            // Only a count of 2 shortens the year: 2024 is "24" for yy but "2024" for y and yyyy.
            // Adding 100 before the second remainder keeps the result in 0...99 for negative
            // years.
            out += count == 2 ? padded(((year % 100) + 100) % 100, 2) : padded(year, count);
            break;
        }
        case 'M':
        case 'L':
            if (count <= 2) {
                out += padded(c.month, count);
            } else if (count == 3) {
                out += chinese ? std::to_string(c.month) + "月" : kMonthsShort[c.month - 1];
            } else if (count == 4) {
                out += chinese ? kMonthsChineseLong[c.month - 1] : kMonthsLong[c.month - 1];
            } else {
                out += chinese ? std::to_string(c.month) : std::string(1, kMonthsShort[c.month - 1][0]);
            }
            break;
        case 'd':
            out += padded(c.day, count);
            break;
        case 'D':
            out += padded(c.dayOfYear, count);
            break;
        case 'e':
        case 'c':
            // One or two letters write the weekday number; longer runs fall through and are
            // written as E writes them.
            if (count <= 2) {
                out += padded(c.weekday, count);
                break;
            }
            [[fallthrough]];
        case 'E':
            if (count <= 3) {
                out += chinese ? kWeekdaysChineseShort[c.weekday - 1] : kWeekdaysShort[c.weekday - 1];
            } else if (count == 4) {
                out += chinese ? kWeekdaysChineseLong[c.weekday - 1] : kWeekdaysLong[c.weekday - 1];
            } else {
                out += chinese ? kWeekdaysChineseNarrow[c.weekday - 1]
                               : std::string(1, kWeekdaysShort[c.weekday - 1][0]);
            }
            break;
        case 'a':
            out += c.hour < 12 ? (chinese ? "上午" : "AM") : (chinese ? "下午" : "PM");
            break;
        case 'H':
            out += padded(c.hour, count);
            break;
        case 'k':
            out += padded(c.hour == 0 ? 24 : c.hour, count);
            break;
        case 'h':
            // Both midnight and noon become 12, and 13 becomes 1; K below keeps 0 instead.
            out += padded(c.hour % 12 == 0 ? 12 : c.hour % 12, count);
            break;
        case 'K':
            out += padded(c.hour % 12, count);
            break;
        case 'm':
            out += padded(c.minute, count);
            break;
        case 's':
            out += padded(c.second, count);
            break;
        case 'S': {
            // Truncated fraction, as the platform writes it.
            std::string nanos = padded(c.nanosecond, 9);
            // Padding to nine digits first keeps leading zeros: 5000000 nanoseconds is
            // "005000000", so SSS writes "005". Letters beyond nine only add zeros.
            out += count <= 9 ? nanos.substr(0, static_cast<std::size_t>(count))
                              : nanos + std::string(count - 9, '0');
            break;
        }
        case 'Z':
            // At offset 0 up to three letters still write "+0000", four write "GMT" and five or
            // more write "Z".
            if (count <= 3) {
                out += offsetText(offset, false);
            } else if (count == 4) {
                out += offset == 0 ? "GMT" : "GMT" + offsetText(offset, true);
            } else {
                out += offset == 0 ? "Z" : offsetText(offset, true);
            }
            break;
        case 'X':
        case 'x':
            // Only the capital letter shortens offset 0 to "Z"; a single x writes "+00".
            if (letter == 'X' && offset == 0) {
                out += "Z";
            } else if (count == 1) {
                out += offsetText(offset, false, true);
            } else {
                // Two or four letters leave out the colon; three, or five and more, put it in.
                out += offsetText(offset, count >= 3 && count != 4);
            }
            break;
        case 'z': {
            if (offset == 0) {
                out += "GMT";
                break;
            }
            int minutes = std::abs(offset) / 60;
            out += offset < 0 ? "GMT-" : "GMT+";
            // Hours are not padded and minutes appear only when needed: 28800 gives "GMT+8" and
            // 19800 gives "GMT+5:30".
            out += std::to_string(minutes / 60);
            if (minutes % 60) out += ":" + padded(minutes % 60, 2);
            break;
        }
        default:
            out.append(static_cast<std::size_t>(count), letter);  // not a field: written as it stands
    }
}

// Tells dateFromString whether the field before this one must stop at its own width. M, L, e and c
// count only up to two letters, the runs that formatField writes as padded numbers.
bool isNumericField(const NSDateFormatter::Token& t) {
    switch (t.letter) {
        case 'y':
        case 'Y':
        case 'd':
        case 'D':
        case 'H':
        case 'h':
        case 'k':
        case 'K':
        case 'm':
        case 's':
        case 'S':
            return true;
        case 'M':
        case 'L':
        case 'e':
        case 'c':
            return t.count <= 2;
        default:
            return false;
    }
}

// A cursor over the text being parsed; each reading method moves position_ past what it accepts. A
// failed number or offset may leave the cursor moved, so a caller cannot simply try another
// reading from the same place. The text is only viewed, so its characters must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }

    bool literal(std::string_view expected) {
        // position_ never passes the end, so substr does not throw; near the end it yields a
        // shorter piece, which fails the comparison.
        if (text_.substr(position_, expected.size()) != expected) return false;
        position_ += expected.size();
        return true;
    }

    // Exactly `width` digits when width > 0, else 1 to 9 digits. `digits` tells how many were read,
    // also on failure.
    bool number(int width, long long& value, int* digits = nullptr) {
        std::size_t start = position_;
        // Without a fixed width the reading stops after nine digits, which keeps the value well
        // inside long long; a tenth digit is left for what follows.
        std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 9;
        value = 0;
        while (position_ < text_.size() && position_ - start < limit && text_[position_] >= '0' &&
               text_[position_] <= '9') {
            value = value * 10 + (text_[position_++] - '0');
        }
        std::size_t n = position_ - start;
        if (digits) *digits = static_cast<int>(n);
        // With a fixed width, too few digits are a failure, but those read stay consumed and
        // counted. The offset method depends on this.
        if (n == 0 || (width > 0 && n != static_cast<std::size_t>(width))) return false;
        return true;
    }

    // One of the names, the longest that matches; answers its index.
    int oneOf(const char* const* names, int count) {
        // Comparison is exact, including case, and the order of the table does not affect which
        // name wins. If none matches, the result is -1 and the cursor stays where it was.
        int best = -1;
        std::size_t bestLength = 0;
        for (int i = 0; i < count; ++i) {
            std::string_view name = names[i];
            if (name.size() > bestLength && text_.substr(position_, name.size()) == name) {
                best = i;
                bestLength = name.size();
            }
        }
        position_ += bestLength;
        return best;
    }

    // "+0800", "+08:00", "+08", "Z", "GMT", "GMT+8", "GMT+08:00", "UTC".
    bool offset(int& seconds) {
        if (literal("Z")) {
            seconds = 0;
            return true;
        }
        bool named = literal("GMT") || literal("UTC");
        // A bare "GMT" or "UTC" is accepted as offset 0; without a name, a sign is required.
        if (position_ >= text_.size() || (text_[position_] != '+' && text_[position_] != '-')) {
            seconds = 0;
            return named;
        }
        int sign = text_[position_++] == '-' ? -1 : 1;
        long long value = 0, hours = 0, minutes = 0;
        int digits = 0;
        // Asks for four digits but lives with fewer, since number still reports what it read; only
        // a sign with no digit after it fails. "+08" gives 2 digits and the value 8, "+0800" gives
        // 4 digits and 800.
        if (!number(4, value, &digits) && digits == 0) return false;
        if (digits <= 2) {
            hours = value;
            if (literal(":") && !number(2, minutes)) return false;
        } else {
            // Three digits work as well: "+830" gives 830, so 8 hours and 30 minutes.
            hours = value / 100;
            minutes = value % 100;
        }
        if (hours > 18 || minutes > 59) return false;
        // "-0330" becomes -(3 * 3600 + 30 * 60) = -12600 seconds.
        seconds = sign * static_cast<int>(hours * 3600 + minutes * 60);
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

NSDateFormatter::NSDateFormatter(std::string dateFormat, NSTimeZone zone, NSDateFormatterLocale locale)
    : zone_(zone), locale_(locale) {
    setDateFormat(std::move(dateFormat));
}

// Writing and parsing read only tokens_, so the pattern and its tokens must change together; the
// constructor goes through here for the same reason.
void NSDateFormatter::setDateFormat(std::string dateFormat) {
    format_ = std::move(dateFormat);
    tokens_ = tokenize(format_);
}

std::string NSDateFormatter::stringFromDate(NSTimeInterval date) const {
    NSCalendar calendar(zone_);
    NSDateComponents c = calendar.components(date);
    // Taken at the same instant as the fields, so that on either side of a daylight saving change
    // the written offset matches the written hour.
    int offset = zone_.secondsFromGMTForDate(date);
    std::string out;
    for (const Token& t : tokens_) {
        if (t.letter == 0) {
            out += t.literal;
        } else {
            formatField(out, t.letter, t.count, c, offset, locale_);
        }
    }
    return out;
}

// Each token overwrites its local, so fields may come in any order and a repeated one keeps its
// last value. The first mismatch ends the parse with nullopt.
std::optional<NSTimeInterval> NSDateFormatter::dateFromString(std::string_view text) const {
    Parser p(text);
    long long year = 1970;
    long long month = 1, day = 1, dayOfYear = 0, hour = 0, minute = 0, second = 0;
    double fraction = 0;
    int pm = -1;  // -1: no AM/PM field
    bool twelveHour = false;
    bool twoDigitYear = false;
    // Optional rather than 0 by default, because a parsed offset of 0 must still win over the
    // formatter's zone.
    std::optional<int> parsedOffset;
    bool chinese = locale_ == Locale::Chinese;

    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const Token& t = tokens_[i];
        if (t.letter == 0) {
            if (!p.literal(t.literal)) return std::nullopt;
            continue;
        }
        // Adjacent numeric fields ("yyyyMMdd") take exactly their width.
        bool abutting = i + 1 < tokens_.size() && isNumericField(tokens_[i + 1]);
        // Width 0 lets number read freely. For "yyyyMMdd" on "20240131", y and M are held to 4 and
        // 2 digits, while d has no numeric field after it and takes what is left.
        int width = abutting ? t.count : 0;
        long long n = 0;
        int digits = 0;
        switch (t.letter) {
            case 'y':
            case 'Y':
                if (!p.number(width, n, &digits)) return std::nullopt;
                year = n;
                // The century is guessed only if two digits were really read: yy on "2024" keeps
                // 2024.
                twoDigitYear = t.count == 2 && digits == 2;
                break;
            case 'M':
            case 'L':
                if (t.count <= 2) {
                    if (!p.number(width, n)) return std::nullopt;
                    month = n;
                } else if (chinese) {
                    if (t.count == 4) {
                        int index = p.oneOf(kMonthsChineseLong, 12);
                        if (index < 0) return std::nullopt;
                        month = index + 1;
                    } else {
                        if (!p.number(0, n) || !p.literal("月")) return std::nullopt;
                        month = n;
                    }
                } else {
                    int index = p.oneOf(t.count == 4 ? kMonthsLong : kMonthsShort, 12);
                    if (index < 0) return std::nullopt;
                    month = index + 1;
                }
                break;
            case 'd':
                if (!p.number(width, day)) return std::nullopt;
                break;
            case 'D':
                if (!p.number(width, dayOfYear)) return std::nullopt;
                break;
            case 'e':
            case 'c':
                if (t.count <= 2) {
                    if (!p.number(width, n)) return std::nullopt;  // the weekday is not used
                    break;
                }
                [[fallthrough]];
            case 'E': {
                const char* const* names = chinese
                                               ? (t.count == 4 ? kWeekdaysChineseLong : kWeekdaysChineseShort)
                                               : (t.count == 4 ? kWeekdaysLong : kWeekdaysShort);
                // The name must be a known weekday, but it is not compared with the date.
                if (p.oneOf(names, 7) < 0) return std::nullopt;
                break;
            }
            case 'a': {
                static const char* const posix[] = {"AM", "PM"};
                static const char* const chineseNames[] = {"上午", "下午"};
                pm = p.oneOf(chinese ? chineseNames : posix, 2);
                if (pm < 0) return std::nullopt;
                break;
            }
            case 'G': {
                static const char* const posix[] = {"AD", "Anno Domini"};
                static const char* const chineseNames[] = {"公元"};
                if (p.oneOf(chinese ? chineseNames : posix, chinese ? 1 : 2) < 0) return std::nullopt;
                break;
            }
            case 'H':
            case 'k':
                if (!p.number(width, hour)) return std::nullopt;
                // k writes midnight as 24, so it is turned back into 0 before the range check.
                if (t.letter == 'k' && hour == 24) hour = 0;
                break;
            case 'h':
            case 'K':
                if (!p.number(width, hour)) return std::nullopt;
                // With 12 taken as 0, the PM step below can add 12 to every hour: 12 PM is 0 + 12
                // = 12 and 12 AM stays 0.
                if (hour == 12 && t.letter == 'h') hour = 0;
                twelveHour = true;
                break;
            case 'm':
                if (!p.number(width, minute)) return std::nullopt;
                break;
            case 's':
                if (!p.number(width, second)) return std::nullopt;
                break;
            case 'S':
                if (!p.number(width, n, &digits)) return std::nullopt;
                // Dividing by the digits actually read makes "5" 0.5 and "050" 0.05.
                fraction = static_cast<double>(n) / std::pow(10.0, digits);
                break;
            case 'Z':
            case 'x':
            case 'X':
            case 'z': {
                int seconds = 0;
                if (!p.offset(seconds)) return std::nullopt;
                parsedOffset = seconds;
                break;
            }
            default: {
                // formatField writes an unknown letter run unchanged, so the same run is expected
                // here.
                std::string same(static_cast<std::size_t>(t.count), t.letter);
                if (!p.literal(same)) return std::nullopt;
            }
        }
    }
    if (!p.atEnd()) return std::nullopt;

    if (twoDigitYear) {
        // The platform's window: from 80 years before now to 20 years after.
        long long thisYear = NSCalendar(zone_).components(NSDate::now()).year;
        long long start = thisYear - 80;
        // Puts the two digits into the century of start, then moves up one century if that falls
        // before the window. With 2024 as this year, start is 1944: 50 gives 1950, while 30 gives
        // 1930 and so 2030.
        year = start - ((start % 100) + 100) % 100 + year;
        if (year < start) year += 100;
    }
    if (pm >= 0) {
        if (!twelveHour && hour > 12) return std::nullopt;
        // h has already turned 12 into 0, so valid hours are 0 to 11 here and "13 PM" is rejected.
        if (twelveHour && hour > 11) return std::nullopt;
        if (pm == 1 && hour < 12) hour += 12;
    } else if (twelveHour && hour > 11) {
        return std::nullopt;
    }
    // A day of year replaces any parsed month and day: 60 is 29 February in 2024 and 1 March in
    // 2023. The year must be final by now, since its length decides the limit.
    if (dayOfYear > 0) {
        if (dayOfYear > (isLeapYear(year) ? 366 : 365)) return std::nullopt;
        Civil civil = civilFromDays(daysFromCivil(year, 1, 1) + dayOfYear - 1);
        month = civil.month;
        day = civil.day;
    }
    // The month is tested first so that daysInMonth is only asked about 1...12. Hours, minutes and
    // seconds need no lower bound because number reads no sign. Second 60 is let through and runs
    // over into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, static_cast<unsigned>(month)) ||
        hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }

    long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    double local = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second + fraction;
    // Wall time minus its offset is UTC: 08:00 with +0800 on 1970-01-01 is 28800 - 28800 = 0.
    if (parsedOffset) return local - *parsedOffset;
    NSDateComponents c;
    c.year = year;
    c.month = static_cast<int>(month);
    c.day = static_cast<int>(day);
    c.hour = static_cast<int>(hour);
    c.minute = static_cast<int>(minute);
    c.second = static_cast<int>(second);
    // The calendar finds the zone's offset for this wall time; the fraction is added afterwards
    // because c.nanosecond was left at 0.
    return NSCalendar(zone_).dateFromComponents(c) + fraction;
}
