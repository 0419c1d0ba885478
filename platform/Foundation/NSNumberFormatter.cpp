/*
 * Formats a double as decimal text. stringFromNumber scales the number, turns its magnitude into a
 * digit string with a point position, rounds that string, and then assembles integer part,
 * fraction, grouping and affixes. The sign is kept apart and reaches the rounding only as a flag.
 * setNumberStyle overwrites digit limits, multiplier, grouping and affixes, so it has to come
 * before the setters that adjust them.
 */
#include "NSNumberFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// A non-negative decimal: the digits without leading zeros ("0" for zero) and where the point falls
// (digits.size() == point for a whole number; point may be negative or past the end).
struct Decimal {
    std::string digits;
    int point = 1;
};

// to_chars without a precision gives the shortest digits that read back as the same double, so
// rounding later sees 1.005 as written, not its binary expansion. 1234.5 prints as 1.2345e+03,
// giving digits "12345" and point 3 + 1 = 4.
Decimal shortestDecimal(double magnitude) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    size_t e = text.find('e');
    Decimal d;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    d.point = std::atoi(text.c_str() + e + 1) + 1;
    return d;
}

bool roundsAway(NSNumberFormatterRoundingMode mode, bool negative, char lastKept,
                const std::string& dropped) {
    bool anyDropped = dropped.find_first_not_of('0') != std::string::npos;
    // An exact value is left alone in every mode, Up included.
    if (!anyDropped) return false;
    char first = dropped.empty() ? '0' : dropped[0];
    bool restNonZero = dropped.size() > 1 && dropped.find_first_not_of('0', 1) != std::string::npos;
    switch (mode) {
        case NSNumberFormatterRoundingMode::HalfEven:
            if (first != '5') return first > '5';
            // An exact half goes to the even neighbour: 2.5 stays 2 and 3.5 becomes 4, but 2.51
            // has a non-zero rest and becomes 3.
            return restNonZero || (lastKept - '0') % 2 == 1;
        case NSNumberFormatterRoundingMode::HalfUp:
            return first >= '5';
        case NSNumberFormatterRoundingMode::HalfDown:
            return first > '5' || (first == '5' && restNonZero);
        case NSNumberFormatterRoundingMode::Down:
            return false;
        case NSNumberFormatterRoundingMode::Up:
            return true;
        case NSNumberFormatterRoundingMode::Floor:
            // Digits hold the magnitude, so for a negative number moving down means growing it.
            return negative;
        case NSNumberFormatterRoundingMode::Ceiling:
            return !negative;
    }
    return false;
}

// Rounds to `fractionDigits` digits after the point.
void roundDecimal(Decimal& d, int fractionDigits, NSNumberFormatterRoundingMode mode, bool negative) {
    // Counts the digits that stay. For 1234.5678 and 2 fraction digits, keep is 4 + 2 = 6, "78" is
    // dropped and "123456" becomes "123457".
    int keep = d.point + fractionDigits;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The cut lies before the first stored digit, so zeros are put in front. For 0.006 and 1
    // fraction digit, "6" becomes "06" and the first dropped digit is 0; without this the 6 would
    // wrongly round up.
    if (keep < 0) {
        d.digits.insert(0, static_cast<size_t>(-keep), '0');
        d.point -= keep;
        keep = 0;
    }
    std::string dropped = d.digits.substr(static_cast<size_t>(keep));
    char lastKept = keep > 0 ? d.digits[static_cast<size_t>(keep) - 1] : '0';
    d.digits.resize(static_cast<size_t>(keep));
    if (roundsAway(mode, negative, lastKept, dropped)) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
        // The carry has turned trailing nines into zeros. If it ran off the front, a new leading 1
        // moves the point: 9.99 to one digit goes from "99" to "100" with point 2, which is 10.0.
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
}

std::string groupThousands(const std::string& integer) {
    std::string out;
    size_t n = integer.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes wherever a multiple of three digits remains: 1234567 gets one before the 2
        // and one before the 5.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    return out;
}

}  // namespace

void NSNumberFormatter::setNumberStyle(NSNumberFormatterStyle style) {
    style_ = style;
    minimumFractionDigits_ = 0;
    maximumFractionDigits_ = style == NSNumberFormatterStyle::Decimal ? 3 : 0;
    minimumIntegerDigits_ = 1;
    multiplier_ = style == NSNumberFormatterStyle::Percent ? 100 : 1;
    usesGroupingSeparator_ = style != NSNumberFormatterStyle::NoStyle;
    std::string suffix = style == NSNumberFormatterStyle::Percent ? "%" : "";
    positivePrefix_.clear();
    positiveSuffix_ = suffix;
    negativePrefix_ = "-";
    negativeSuffix_ = suffix;
}

void NSNumberFormatter::setMinimumFractionDigits(int digits) {
    minimumFractionDigits_ = std::clamp(digits, 0, 340);
    // Keeps minimum <= maximum by moving the other limit, so the later call wins: a minimum of 5
    // raises a maximum of 3 to 5.
    maximumFractionDigits_ = std::max(maximumFractionDigits_, minimumFractionDigits_);
}

void NSNumberFormatter::setMaximumFractionDigits(int digits) {
    maximumFractionDigits_ = std::clamp(digits, 0, 340);
    minimumFractionDigits_ = std::min(minimumFractionDigits_, maximumFractionDigits_);
}

void NSNumberFormatter::setMinimumIntegerDigits(int digits) {
    minimumIntegerDigits_ = std::clamp(digits, 0, 340);
}

std::string NSNumberFormatter::stringFromNumber(double number) const {
    double value = number * multiplier_;
    if (std::isnan(value)) return positivePrefix_ + "NaN" + positiveSuffix_;
    bool negative = std::signbit(value);
    if (std::isinf(value)) {
        return negative ? negativePrefix_ + "∞" + negativeSuffix_ : positivePrefix_ + "∞" + positiveSuffix_;
    }
    Decimal d = shortestDecimal(std::fabs(value));
    roundDecimal(d, maximumFractionDigits_, roundingMode_, negative);

    int size = static_cast<int>(d.digits.size());
    std::string integer;
    // Places beyond the stored digits are zeros: 1e5 is "1" with point 6 and gives "100000".
    for (int i = 0; i < d.point; ++i) integer += i < size ? d.digits[static_cast<size_t>(i)] : '0';
    std::string fraction;
    // A negative point stands for zeros after the decimal point: 0.00123 has point -2, so "00"
    // precedes "123".
    for (int i = std::min(d.point, 0); i < 0; ++i) fraction += '0';
    if (d.point < size) fraction += d.digits.substr(static_cast<size_t>(std::max(d.point, 0)));
    while (static_cast<int>(fraction.size()) > minimumFractionDigits_ && !fraction.empty() &&
           fraction.back() == '0') {
        fraction.pop_back();
    }
    if (static_cast<int>(fraction.size()) < minimumFractionDigits_)
        fraction.resize(minimumFractionDigits_, '0');

    // With only zeros, find_first_not_of returns npos and min turns that into erasing everything.
    // The minimum then decides whether 0.5 shows as "0.5" or ".5".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (static_cast<int>(integer.size()) < minimumIntegerDigits_) {
        integer.insert(0, static_cast<size_t>(minimumIntegerDigits_) - integer.size(), '0');
    }
    // Tested after rounding, so that -0.001 rounded to nothing prints as "0" and not "-0".
    bool zero = d.digits.find_first_not_of('0') == std::string::npos;
    // Padding zeros are already in place and get grouped too: 5 with at least four integer digits
    // gives "0,005".
    std::string body = usesGroupingSeparator_ ? groupThousands(integer) : integer;
    if (!fraction.empty()) body += "." + fraction;
    if (body.empty()) body = "0";
    if (negative && !zero) return negativePrefix_ + body + negativeSuffix_;
    return positivePrefix_ + body + positiveSuffix_;
}
