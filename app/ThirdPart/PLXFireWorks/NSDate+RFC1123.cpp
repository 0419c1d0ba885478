/*
 * Parsing tries three layouts in turn: two end in a zone word, which is cut off and judged
 * separately, and the last has none and is read as local time. Parsing and formatting both use a
 * "C" locale, so day and month names stay English whatever locale the process has set.
 */
#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <ctime>

#include "NSDate+RFC1123.h"

namespace {
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

std::string trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool isLocalZoneName(const std::string& zone) {
    tzset();
    return (tzname[0] && zone == tzname[0]) || (tzname[1] && zone == tzname[1]);
}

// Parses `text` fully with `format` (no zone directive) into `out`.
bool parseFully(const std::string& text, const char* format, std::tm& out) {
    // strptime need not touch fields the format does not name, so they must start at zero.
    std::memset(&out, 0, sizeof out);
    const char* end = strptime_l(text.c_str(), format, &out, cLocale());
    if (!end) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

std::optional<double> withZone(const std::string& text, const char* format) {
    // The zone is whatever follows the last space. For an asctime text that is the year, and the
    // remainder then fails the format.
    auto space = text.find_last_of(' ');
    if (space == std::string::npos) return std::nullopt;
    std::string zone = text.substr(space + 1);
    std::tm tm;
    if (!parseFully(text.substr(0, space), format, tm)) return std::nullopt;
    if (zone == "GMT" || zone == "UTC") return static_cast<double>(timegm(&tm));
    if (isLocalZoneName(zone)) {
        // Minus one makes mktime work out itself whether daylight saving applies on that date.
        tm.tm_isdst = -1;
        return static_cast<double>(mktime(&tm));
    }
    return std::nullopt;
}
}  // namespace

std::optional<double> plx_dateFromRFC1123(const std::string& rawText) {
    std::string text = trim(rawText);
    if (text.empty()) return std::nullopt;
    if (auto date = withZone(text, "%a, %d %b %Y %H:%M:%S")) return date;
    // %y maps 69-99 to the 1900s and 00-68 to the 2000s, so "94" is 1994.
    if (auto date = withZone(text, "%A, %d-%b-%y %H:%M:%S")) return date;
    std::tm tm;
    if (parseFully(text, "%a %b %e %H:%M:%S %Y", tm)) {
        tm.tm_isdst = -1;
        return static_cast<double>(mktime(&tm));
    }
    return std::nullopt;
}

std::optional<std::string> plx_RFC1123String(double date) {
    if (!std::isfinite(date)) return std::nullopt;
    std::time_t seconds = static_cast<std::time_t>(std::trunc(date));
    std::tm tm;
    if (!gmtime_r(&seconds, &tm)) return std::nullopt;
    // The usual text takes 29 characters and a terminator; a year too long to fit makes strftime_l
    // return 0, hence none.
    char buffer[32];
    std::size_t length = strftime_l(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &tm, cLocale());
    if (length == 0) return std::nullopt;
    return std::string(buffer, length);
}
