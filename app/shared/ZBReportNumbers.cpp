/*
 * Reads loosely typed values as finite numbers, turns numbers into display text, and cuts or
 * splits strings for the report texts. Values enter through `real`, which maps what it can't use
 * to 0; `single` narrows that result, and `percent` passes it through `rounded` and `text`. The
 * string helpers work on UTF-8 bytes and move whole characters at a time. No state is kept, so
 * calls may come in any order.
 */
#include "ZBReportNumbers.h"

#include <charconv>
#include <cmath>

#include "ZBUtility.h"

float ZBReportNumbers::single(const Value& value) {
    return static_cast<float>(real(value));
}

double ZBReportNumbers::real(const Value& value) {
    // Other types leave here, so `doubleValue` is asked only of numbers and text.
    if (!value.isNumber() && !value.isString()) return 0;
    const double number = value.doubleValue();
    return std::isfinite(number) ? number : 0;
}

float ZBReportNumbers::rounded(float x) {
    // numberWithFloat answers a single-precision number; widening it to double and back is exact.
    return static_cast<float>(ZBUtility::numberWithFloat(x).doubleValue());
}

std::string ZBReportNumbers::text(float x) {
    if (!std::isfinite(x)) return "0";
    if (x == 0) return "0";  // no "-0"
    char buffer[32];
    // Without a precision argument `to_chars` writes the shortest digits that read back as the
    // same float. It adds no terminating zero, so `result.ptr` marks the end of the text.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

std::string ZBReportNumbers::text(double x) {
    if (!std::isfinite(x)) return "0";
    if (x == 0) return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

std::string ZBReportNumbers::percent(const Value& share) {
    // Scaling comes before rounding: 0.676 becomes about 67.6 and prints "67.6%", while rounding
    // the share first would give 0.7 and "70%".
    return text(rounded(single(share) * 100.0f)) + "%";
}

double ZBReportNumbers::rate(double numerator, double denominator) {
    if (denominator == 0) return 0;
    const double result = numerator / denominator;
    return std::isfinite(result) ? result : 0;
}

ZBQuestionDifficulty ZBReportNumbers::difficulty(double gradeScore, double gradeNum, double score) {
    // Compared as the plain quotient: 0 / 0 is medium (no comparison holds), x / 0 is easy or hard.
    const double r = gradeScore / (gradeNum * score);
    // Both comparisons are strict, so exactly 0.45 and exactly 0.75 are medium. With gradeScore
    // 120, gradeNum 40 and score 5 the rate is 120 / 200 = 0.6, also medium.
    if (r < 0.45) return ZBQuestionDifficulty::Hard;
    if (r > 0.75) return ZBQuestionDifficulty::Easy;
    return ZBQuestionDifficulty::Medium;
}

std::string ZBReportNumbers::joined(const std::vector<std::string>& texts, const std::string& separator) {
    std::string result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) result += separator;
        result += texts[i];
    }
    return result;
}

std::string ZBReportNumbers::prefix(const std::string& text, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t n = 0; n < count && bytes < text.size(); ++n) {
        // The lead byte counts as the character; the bytes of the form 10xxxxxx behind it are
        // taken along without counting.
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    }
    return text.substr(0, bytes);
}

std::string ZBReportNumbers::cutName(const std::string& text, std::size_t atLeast, std::size_t keep) {
    // Walk the code points, counting two units for those beyond the basic plane (four UTF-8 bytes).
    std::size_t units = 0, bytes = 0, cut = std::string::npos;
    while (bytes < text.size()) {
        const auto lead = static_cast<unsigned char>(text[bytes]);
        const std::size_t width = lead >= 0xF0 ? 2 : 1;
        // Remembers the start of the first character that would exceed `keep`, but the walk goes
        // on because `atLeast` is tested against the full length. With atLeast 5 and keep 3,
        // "abcdef" sets cut to 3, ends with 6 units and gives "abc"; "abcd" has 4 units and stays
        // whole.
        if (cut == std::string::npos && units + width > keep) cut = bytes;
        units += width;
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    }
    if (units < atLeast || cut == std::string::npos) return text;
    return text.substr(0, cut);
}

std::vector<std::string> ZBReportNumbers::split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Empty pieces are kept: "a,,b" gives three parts, a trailing comma adds an empty last
        // one, and an empty text gives one empty part.
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}
