#pragma once
// Number texts as the platform's NSNumberFormatter writes them in the device's (Chinese) locale: a style
// (plain, decimal, percent) that sets the defaults, then fraction digits, a multiplier, prefixes and suffixes
// and the rounding mode, each changeable after the style.
//
//   plain    no grouping, 0 fraction digits                        1234.5 → "1234" (half-even)
//   decimal  groups of three with ",", at most 3 fraction digits   1234.5 → "1,234.5"
//   percent  × 100, groups, 0 fraction digits, suffix "%"          0.853  → "85%"
//
// The value is first multiplied, then rounded in decimal: the shortest decimal text that reads back as the
// same double is rounded, so 0.125 at two digits gives "0.12" and 2.675 gives "2.68" (half-even on the digits
// a person sees, not on the binary value behind them). A result that rounds to zero has no minus sign.
// Not a number gives "NaN" and the infinities "∞" and "-∞", with the prefixes and suffixes around them.
//
// Threading: a formatter is not synchronised; set it up on one thread, then share it as const.
#include <string>

enum class NSNumberFormatterStyle { NoStyle, Decimal, Percent };

enum class NSNumberFormatterRoundingMode { HalfEven, HalfUp, HalfDown, Down, Up, Floor, Ceiling };

class NSNumberFormatter {
public:
    NSNumberFormatter() = default;
    explicit NSNumberFormatter(NSNumberFormatterStyle style) { setNumberStyle(style); }

    NSNumberFormatterStyle numberStyle() const { return style_; }
    // Resets the digits, multiplier, grouping and affixes to the style's defaults.
    void setNumberStyle(NSNumberFormatterStyle style);

    int minimumFractionDigits() const { return minimumFractionDigits_; }
    // Raising the minimum past the maximum raises the maximum too, and the other way round.
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const { return maximumFractionDigits_; }
    void setMaximumFractionDigits(int digits);
    int minimumIntegerDigits() const { return minimumIntegerDigits_; }
    void setMinimumIntegerDigits(int digits);

    double multiplier() const { return multiplier_; }
    void setMultiplier(double multiplier) { multiplier_ = multiplier; }
    bool usesGroupingSeparator() const { return usesGroupingSeparator_; }
    void setUsesGroupingSeparator(bool uses) { usesGroupingSeparator_ = uses; }
    NSNumberFormatterRoundingMode roundingMode() const { return roundingMode_; }
    void setRoundingMode(NSNumberFormatterRoundingMode mode) { roundingMode_ = mode; }

    const std::string& positivePrefix() const { return positivePrefix_; }
    void setPositivePrefix(std::string prefix) { positivePrefix_ = std::move(prefix); }
    const std::string& positiveSuffix() const { return positiveSuffix_; }
    void setPositiveSuffix(std::string suffix) { positiveSuffix_ = std::move(suffix); }
    const std::string& negativePrefix() const { return negativePrefix_; }
    void setNegativePrefix(std::string prefix) { negativePrefix_ = std::move(prefix); }
    const std::string& negativeSuffix() const { return negativeSuffix_; }
    void setNegativeSuffix(std::string suffix) { negativeSuffix_ = std::move(suffix); }

    std::string stringFromNumber(double number) const;

private:
    NSNumberFormatterStyle style_ = NSNumberFormatterStyle::NoStyle;
    int minimumFractionDigits_ = 0;
    int maximumFractionDigits_ = 0;
    int minimumIntegerDigits_ = 1;
    double multiplier_ = 1;
    bool usesGroupingSeparator_ = false;
    NSNumberFormatterRoundingMode roundingMode_ = NSNumberFormatterRoundingMode::HalfEven;
    std::string positivePrefix_;
    std::string positiveSuffix_;
    std::string negativePrefix_ = "-";
    std::string negativeSuffix_;
};
