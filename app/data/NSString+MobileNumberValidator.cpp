/*
 * Tries the development prefix first, then a pattern compiled once that must match the whole text.
 */
#include <regex>

#include "NSString+MobileNumberValidator.h"

bool isMobileNumber(const std::string& text, bool isDevelopment) {
    if (isDevelopment && text.rfind("11111111", 0) == 0) return true;
    static const std::regex pattern("^1(3[0-9]|4[57]|5[0-35-9]|8[0-9]|7[06-8])\\d{8}$");
    return std::regex_match(text, pattern);
}
