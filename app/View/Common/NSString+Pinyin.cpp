/*
 * Builds each form of the pinyin from the one before: marked text, text without marks, pieces cut
 * at whitespace, then joined pieces or initials. Cutting works on decoded characters, so a
 * multi-byte character is never split when the text is valid UTF-8.
 */
#include <cstdint>

#include "NSString+Pinyin.h"
#include "StringTransform.h"

namespace {

// Decodes one UTF-8 character at `i` (advancing `i`); malformed bytes come back one at a time.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; a byte that fits no pattern counts as one.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is taken as a single byte, so `i` never passes the
    // end.
    if (i + len > s.size()) len = 1;
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    // Each further byte adds six bits: E6 9D 8E gives 0x6, 0x19D, then 0x674E, "李".
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

bool isWhitespace(char32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

}  // namespace

std::string pinyinWithPhoneticSymbol(const std::string& text) {
    // Text the transform cannot take (not UTF-8) stays as it is.
    return StringTransform::mandarinToLatin(text).value_or(text);
}

std::string pinyin(const std::string& text) {
    const std::string marked = pinyinWithPhoneticSymbol(text);
    return StringTransform::stripCombiningMarks(marked).value_or(marked);
}

std::vector<std::string> pinyinArray(const std::string& text) {
    const std::string plain = pinyin(text);
    // Starts with one empty piece so that `back()` is valid; empty text therefore yields one empty
    // piece, and "a  b" yields "a", "", "b".
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < plain.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(plain, i);
        if (isWhitespace(cp))
            pieces.emplace_back();
        else
            pieces.back().append(plain, start, i - start);
    }
    return pieces;
}

std::string pinyinWithoutBlank(const std::string& text) {
    std::string out;
    for (const auto& piece : pinyinArray(text)) out += piece;
    return out;
}

std::vector<std::string> pinyinInitialsArray(const std::string& text) {
    std::vector<std::string> initials;
    for (const auto& piece : pinyinArray(text)) {
        // Doubled, leading or trailing blanks leave empty pieces, which would add empty initials.
        if (piece.empty()) continue;
        std::size_t i = 0;
        nextCodePoint(piece, i);
        initials.push_back(piece.substr(0, i));
    }
    return initials;
}

// For example, pinyin "zhang san" gives "zs".
std::string pinyinInitialsString(const std::string& text) {
    std::string out;
    for (const auto& initial : pinyinInitialsArray(text)) out += initial;
    return out;
}
