/*
 * Checks the conversion of Chinese text to accented Latin and the removal of accents, including
 * input that must be refused.
 */
#include <gtest/gtest.h>

#include "StringTransform.h"

TEST(StringTransformTest, MandarinToLatinAndStrippingMarks) {
    EXPECT_EQ(StringTransform::mandarinToLatin("北京"), "běi jīng");
    EXPECT_EQ(StringTransform::mandarinToLatin("abc 1"), "abc 1");
    EXPECT_EQ(StringTransform::mandarinToLatin(""), "");
    EXPECT_EQ(StringTransform::stripCombiningMarks("běi jīng lǜ"), "bei jing lu");
    // Text that is not UTF-8 gets no answer rather than replacement characters.
    for (const char* bad : {"\xC3\x28", "ok\xFF", "\xED\xA0\x80"}) {
        // A lead byte without its continuation, a byte UTF-8 never uses, and an encoded surrogate.
        EXPECT_FALSE(StringTransform::mandarinToLatin(bad)) << bad;
        EXPECT_FALSE(StringTransform::stripCombiningMarks(bad)) << bad;
    }
}
