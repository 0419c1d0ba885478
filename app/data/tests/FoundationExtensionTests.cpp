// Text helpers of the data layer: MD5, JSON, URL encoding and the mobile number check.
#include <gtest/gtest.h>

#include "NSArray+Json.h"
#include "NSDictionary+Json.h"
#include "NSString+Json.h"
#include "NSString+MD5.h"
#include "NSString+MobileNumberValidator.h"
#include "URLEncode.h"

namespace {

TEST(FoundationExtensions, DigestsAndJson) {
    EXPECT_EQ(MD5("123456"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5(std::string("123456\0tail", 11)), MD5("123456"));  // up to the first zero byte
    // Unlike MD5, which digests empty text, this one answers no value for it.
    EXPECT_FALSE(URLEncode::md5StringFromString("").has_value());
    EXPECT_EQ(URLEncode::md5StringFromString("123456"), "e10adc3949ba59abbe56e057f20f883e");

    // A bare number is accepted as a whole JSON text, not just an object or array.
    EXPECT_EQ(jsonObject("586"), Value(586));
    EXPECT_FALSE(jsonObject("{").has_value());
    EXPECT_EQ(jsonString(ValueDictionary{{"a", Value(1)}, {"b", Value("文")}}), "{\"a\":1,\"b\":\"文\"}");
    // A default-constructed Value is written as null, so the array keeps its length.
    EXPECT_EQ(jsonString(ValueArray{Value(1), Value()}), "[1,null]");
}

TEST(FoundationExtensions, UrlEncoding) {
    // Each UTF-8 byte is escaped by itself, so é (C3 A9) becomes two escapes; the tilde is escaped
    // too.
    EXPECT_EQ(URLEncode::encodeURLComponent("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9%7E");
    // For a whole address the delimiters : / ? = stay as they are; only the space and the
    // non-ASCII text are escaped.
    EXPECT_EQ(URLEncode::encodeURL("http://x.cn/a b?q=数"), "http://x.cn/a%20b?q=%E6%95%B0");
    EXPECT_EQ(URLEncode::decodeURLComponent("a%20b%26%E6%95%B0"), "a b&数");
}

TEST(FoundationExtensions, MobileNumbers) {
    // Each case holds the text, the development flag and the expected answer. Without the flag the
    // prefix decides as well as the length: 145 passes, 146 does not. With it, eleven characters
    // pass even with letters among them.
    const std::vector<std::tuple<std::string, bool, bool>> cases = {
        {"13812345678", false, true},   {"12812345678", false, false}, {"1381234567", false, false},
        {"14512345678", false, true},   {"14612345678", false, false}, {"15412345678", false, false},
        {"17012345678", false, true},   {"17912345678", false, false}, {"18912345678", false, true},
        {"138123456789", false, false}, {"11111111abc", false, false}, {"11111111abc", true, true},
        {"1381234567x", true, false}};
    for (const auto& [text, development, expected] : cases) {
        EXPECT_EQ(isMobileNumber(text, development), expected) << text << " " << development;
    }
}

}  // namespace
