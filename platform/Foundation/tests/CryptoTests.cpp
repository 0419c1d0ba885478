/*
 * Checks the hash, base64, UUID and percent-encoding helpers against fixed results. The tests
 * share no state. The base64 and percent-encoding tables run their rows both ways, encoding the
 * plain form and decoding the encoded one, so a row must be reversible. Decoders report refused
 * input through an empty result, and those inputs are checked one by one after the tables.
 */
#include <gtest/gtest.h>

#include "Crypto.h"

TEST(Crypto, MD5) {
    EXPECT_EQ(md5Hex("123456"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex(Bytes{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
}

// RFC 2202 test cases 1, 2 and 6.
TEST(Crypto, HMACSHA1KnownVectors) {
    EXPECT_EQ(hmacSHA1Hex(std::string(20, '\x0b'), "Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(hmacSHA1Hex("Jefe", "what do ya want for nothing?"),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    // An 80-byte key is longer than SHA-1's 64-byte block, so HMAC hashes the key first; the two
    // keys above are short enough to be used directly.
    EXPECT_EQ(hmacSHA1Hex(std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
    EXPECT_EQ(hmacSHA1("Jefe", "what do ya want for nothing?").size(), 20u);
}

TEST(Crypto, Base64) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                          Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(base64Encode(std::string_view(c.plain)), c.encoded);
        auto decoded = base64Decode(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain);
    }
    // The decoder skips a line break inside the text and accepts missing padding, but refuses a
    // foreign character, a lone character (6 bits cannot fill a byte) and text that goes on after
    // the padding.
    EXPECT_EQ(base64Decode("Zm9v\nYmFy").value(), (Bytes{'f', 'o', 'o', 'b', 'a', 'r'}));
    EXPECT_EQ(base64Decode("Zg").value(), (Bytes{'f'}));
    EXPECT_FALSE(base64Decode("Zm9v!"));
    EXPECT_FALSE(base64Decode("Z"));
    EXPECT_FALSE(base64Decode("Zg==Zg=="));
}

TEST(Crypto, UUIDIsUpperCaseVersion4) {
    std::string a = uuidString(), b = uuidString();
    // 32 hex digits and 4 hyphens; index 14 opens the third group, where the version digit stands.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4');
    for (char c : a) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '-') << a;
}

TEST(Crypto, PercentEncoding) {
    struct Case {
        const char* text;
        const URLCharacterSet* set;
        const char* encoded;
    };
    // Encoding works on UTF-8 bytes, so one Chinese character gives three escapes. The path set
    // keeps & = + / as they are but escapes ? # and ;.
    const Case cases[] = {
        {"b=x y", &kURLUnreservedCharacterSet, "b%3Dx%20y"},
        {"a-b_c.d~e", &kURLUnreservedCharacterSet, "a-b_c.d~e"},
        {"语文", &kURLUnreservedCharacterSet, "%E8%AF%AD%E6%96%87"},
        {"a&b=c+d/e?f#g;h i", &kURLPathCharacterSet, "a&b=c+d/e%3Ff%23g%3Bh%20i"},
        {"a~b:c", &kURLComponentCharacterSet, "a%7Eb%3Ac"},
        {"100%", &kURLUnreservedCharacterSet, "100%25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentEncode(c.text, *c.set), c.encoded) << c.text;
        EXPECT_EQ(percentDecode(c.encoded).value(), c.text);
    }
    EXPECT_EQ(percentEncode("ab", URLCharacterSet("", false)), "%61%62");
    EXPECT_FALSE(percentDecode("%4"));
    EXPECT_FALSE(percentDecode("%zz"));
}
