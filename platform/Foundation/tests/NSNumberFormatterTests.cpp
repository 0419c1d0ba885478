/*
 * Checks the text a number formatter writes for its styles, rounding modes, digit limits, suffixes
 * and special values. The helpers above the table build configured formatters, and each row pairs
 * such a factory with a number and the expected text. A final test reuses one formatter to show
 * that choosing a style discards earlier settings, which is why the helpers set the style first
 * and their own options after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "NSNumberFormatter.h"

namespace {

NSNumberFormatter decimalAtMostOne() {
    NSNumberFormatter f(NSNumberFormatterStyle::Decimal);
    f.setMaximumFractionDigits(1);
    return f;
}

NSNumberFormatter percentOneDigitNoMultiplier() {
    NSNumberFormatter f(NSNumberFormatterStyle::Percent);
    f.setMaximumFractionDigits(1);
    // The percent style multiplies by 100 by default; 1 suits numbers that are percentages
    // already, so 33.3333 gives 33.3%.
    f.setMultiplier(1);
    return f;
}

NSNumberFormatter plainWithSuffix() {
    NSNumberFormatter f;
    // This only adds text and does not scale: 85.2 becomes 85%, while -3 stays bare.
    f.setPositiveSuffix("%");
    return f;
}

NSNumberFormatter twoDigits(NSNumberFormatterRoundingMode mode) {
    NSNumberFormatter f(NSNumberFormatterStyle::Decimal);
    f.setMaximumFractionDigits(2);
    f.setRoundingMode(mode);
    return f;
}

// `make` is a function rather than a formatter, so every row starts from a fresh one; `what`
// labels a failing row.
struct Case {
    const char* what;
    std::function<NSNumberFormatter()> make;
    double number;
    const char* expected;
};

}  // namespace

TEST(NSNumberFormatter, WritesEachStyleAndOption) {
    using Mode = NSNumberFormatterRoundingMode;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Rounding works on the shortest decimal text of the number, not on its binary value. 2.675 is
    // stored slightly below that figure and would give 2.67, but as text it is a tie, and
    // half-even picks 2.68. Likewise 0.135 is stored slightly above, yet half-down treats it as a
    // tie and gives 0.13. A carry can remove the fraction: 99.96 becomes 100.0 and is written 100.
    // A result that rounds to zero loses its minus sign.
    const Case cases[] = {
        {"plain rounds half-even", [] { return NSNumberFormatter(); }, 2.5, "2"},
        {"plain rounds half-even up", [] { return NSNumberFormatter(); }, 3.5, "4"},
        {"plain has no grouping", [] { return NSNumberFormatter(); }, 1234567, "1234567"},
        {"plain negative", [] { return NSNumberFormatter(); }, -12.7, "-13"},
        {"decimal groups and keeps three digits",
         [] { return NSNumberFormatter(NSNumberFormatterStyle::Decimal); }, 1234567.12345, "1,234,567.123"},
        {"decimal drops trailing zeros", [] { return NSNumberFormatter(NSNumberFormatterStyle::Decimal); },
         85.0, "85"},
        {"at most one digit", decimalAtMostOne, 85.33, "85.3"},
        {"at most one digit, whole", decimalAtMostOne, 85.0, "85"},
        {"at most one digit, carry", decimalAtMostOne, 99.96, "100"},
        {"at most one digit, small", decimalAtMostOne, 0.04, "0"},
        {"rounded to zero has no sign", decimalAtMostOne, -0.04, "0"},
        {"negative zero has no sign", decimalAtMostOne, -0.0, "0"},
        {"percent multiplies by 100", [] { return NSNumberFormatter(NSNumberFormatterStyle::Percent); },
         0.853, "85%"},
        {"percent half-even", [] { return NSNumberFormatter(NSNumberFormatterStyle::Percent); }, 0.125,
         "12%"},
        {"percent of more than one", [] { return NSNumberFormatter(NSNumberFormatterStyle::Percent); }, 12.5,
         "1,250%"},
        {"percent negative keeps suffix", [] { return NSNumberFormatter(NSNumberFormatterStyle::Percent); },
         -0.5, "-50%"},
        {"percent multiplier 1", percentOneDigitNoMultiplier, 33.3333, "33.3%"},
        {"percent multiplier 1, whole", percentOneDigitNoMultiplier, 50, "50%"},
        {"positive suffix only on positives", plainWithSuffix, 85.2, "85%"},
        {"positive suffix not on negatives", plainWithSuffix, -3, "-3"},
        {"half-even on the visible digits", [] { return twoDigits(Mode::HalfEven); }, 0.125, "0.12"},
        {"half-even on the shortest text", [] { return twoDigits(Mode::HalfEven); }, 2.675, "2.68"},
        {"half-even past the half", [] { return twoDigits(Mode::HalfEven); }, 0.1251, "0.13"},
        {"half-up", [] { return twoDigits(Mode::HalfUp); }, 0.125, "0.13"},
        {"half-down", [] { return twoDigits(Mode::HalfDown); }, 0.135, "0.13"},
        {"down", [] { return twoDigits(Mode::Down); }, 0.129, "0.12"},
        {"up", [] { return twoDigits(Mode::Up); }, 0.121, "0.13"},
        {"floor of a negative", [] { return twoDigits(Mode::Floor); }, -0.121, "-0.13"},
        {"ceiling of a negative", [] { return twoDigits(Mode::Ceiling); }, -0.129, "-0.12"},
        {"up from far below the last digit", [] { return twoDigits(Mode::Up); }, 0.0001, "0.01"},
        {"minimum fraction digits pad",
         [] {
             NSNumberFormatter f(NSNumberFormatterStyle::Decimal);
             // Trailing zeros are normally dropped; the minimum keeps them, so 7.5 becomes 7.50.
             f.setMinimumFractionDigits(2);
             return f;
         },
         7.5, "7.50"},
        {"minimum raises the maximum",
         [] {
             NSNumberFormatter f;
             // The plain style allows no fraction digits, so a minimum of 2 has to lift the
             // maximum as well; otherwise 7.456 would be written as 7.
             f.setMinimumFractionDigits(2);
             return f;
         },
         7.456, "7.46"},
        {"minimum integer digits",
         [] {
             NSNumberFormatter f;
             f.setMinimumIntegerDigits(3);
             return f;
         },
         7, "007"},
        {"tiny value with many digits",
         [] {
             NSNumberFormatter f;
             // 0.0000125 is a tie at the sixth digit, and half-even keeps the even 2. The number
             // must also be written out in full, without an exponent.
             f.setMaximumFractionDigits(6);
             return f;
         },
         0.0000125, "0.000012"},
        {"huge value", [] { return NSNumberFormatter(); }, 1e21, "1000000000000000000000"},
        {"not a number", [] { return NSNumberFormatter(NSNumberFormatterStyle::Percent); }, nan, "NaN%"},
        {"infinity", [] { return NSNumberFormatter(); }, inf, "∞"},
        {"negative infinity", [] { return NSNumberFormatter(); }, -inf, "-∞"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.make().stringFromNumber(c.number), c.expected) << c.what;
    }
}

TEST(NSNumberFormatter, StyleResetsWhatWasSetBefore) {
    NSNumberFormatter f;
    f.setPositiveSuffix("人");
    f.setMaximumFractionDigits(4);
    // Choosing a style replaces the suffix and digit limit set above; were they kept, the text
    // would not end in a plain percent sign.
    f.setNumberStyle(NSNumberFormatterStyle::Percent);
    EXPECT_EQ(f.stringFromNumber(0.5), "50%");
    f.setNumberStyle(NSNumberFormatterStyle::NoStyle);
    // Back in the plain style, 0.5 is a tie between 0 and 1 and goes to the even 0. The multiplier
    // of 100 left by the percent style must be gone too, or this would read 50.
    EXPECT_EQ(f.stringFromNumber(0.5), "0");
    EXPECT_EQ(f.multiplier(), 1);
}
