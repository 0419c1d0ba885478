/*
 * Reads one field of a record according to the kind of its value and falls back to an empty text
 * or 0 instead of reporting an error.
 */
#include "ZBTeacherRecordFields.h"

#include <cmath>
#include <cstdlib>

namespace ZBTeacherRecordFields {

std::string text(const Value& object, const char* key) {
    const Value& value = object[key];
    if (value.isString()) return value.string();
    if (value.isNumber()) return value.stringValue();
    return {};
}

long long integer(const Value& object, const char* key) {
    const Value& value = object[key];
    double number = 0;
    if (value.isNumber()) {
        number = value.doubleValue();
    } else if (value.isString()) {
        char* end = nullptr;
        number = std::strtod(value.string().c_str(), &end);
        // strtod leaves end at the start when it finds no number, so "abc" gives 0, while "12abc"
        // gives 12 from its leading digits.
        if (end == value.string().c_str()) number = 0;
    }
    // Casting a double outside the range of long long is undefined, so NaN, infinities and sizes
    // above 9e18 (the limit is about 9.22e18) become 0. The cast then drops the fraction: 3.9
    // gives 3.
    if (!std::isfinite(number) || std::fabs(number) > 9e18) return 0;
    return static_cast<long long>(number);
}

}  // namespace ZBTeacherRecordFields
