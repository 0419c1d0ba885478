/*
 * Runs TextBoundaries::characterEnds over a table of texts and compares the offsets it returns, so
 * that one visible character made of several code points counts as one.
 */
#include <gtest/gtest.h>

#include "TextBoundaries.h"

TEST(TextBoundariesTest, CharactersEndWhereAPersonSeesThemEnd) {
    using Ends = std::vector<std::size_t>;
    const struct {
        const char* what;
        std::string text;
        std::size_t count;
        // Byte offsets just past each character: the family is 4+3+4+3+4 = 18 bytes, so its only
        // end is 18.
        Ends ends;
    } cases[] = {
        {"empty", "", SIZE_MAX, {}},
        {"letters and Chinese", "a字b", SIZE_MAX, {1, 4, 5}},
        {"a letter with its combining mark", "e\xCC\x81x", SIZE_MAX, {3, 4}},
        {"an emoji outside the BMP", "😀a", SIZE_MAX, {4, 5}},
        {"an emoji with a skin tone", "👍🏽a", SIZE_MAX, {8, 9}},
        {"a joined family", "👨\u200D👩\u200D👧a", SIZE_MAX, {18, 19}},
        {"two flags", "🇨🇳🇯🇵", SIZE_MAX, {8, 16}},
        {"only the first ones asked for", "abcdef", 2, {1, 2}},
        {"none asked for", "abc", 0, {}},
        {"bytes that are not UTF-8",
         "a\xFF"
         "b",
         SIZE_MAX,
         {1, 2, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(TextBoundaries::characterEnds(c.text, c.count), c.ends) << c.what;
}
