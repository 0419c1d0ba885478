#include <cstdint>
#include <map>

#include "NSString+Pinyin.h"

namespace {

// Decodes one UTF-8 character at `i` (advancing `i`); malformed bytes come back one at a time.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) len = 1;
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The letters that pinyin writes with marks, and their bare forms.
const std::map<char32_t, char32_t>& markedLetters() {
    static const std::map<char32_t, char32_t> table = [] {
        std::map<char32_t, char32_t> t;
        const std::u32string marked = U"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüńňǹḿĀÁǍÀĒÉĚÈĪÍǏÌŌÓǑÒŪÚǓÙǕǗǙǛÜ";
        const std::u32string bare = U"aaaaeeeeiiiioooouuuuuuuuunnnmAAAAEEEEIIIIOOOOUUUUUUUUU";
        for (std::size_t k = 0; k < marked.size(); ++k) t[marked[k]] = bare[k];
        return t;
    }();
    return table;
}

bool isCombiningMark(char32_t cp) {
    return cp >= 0x300 && cp <= 0x36F;
}

bool isWhitespace(char32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// The platform's Mandarin-to-Latin transform; see the header.
std::string mandarinToLatin(const std::string& text) {
    return text;
}

}  // namespace

std::string pinyinWithPhoneticSymbol(const std::string& text) {
    return mandarinToLatin(text);
}

std::string pinyin(const std::string& text) {
    const std::string marked = pinyinWithPhoneticSymbol(text);
    std::string out;
    out.reserve(marked.size());
    for (std::size_t i = 0; i < marked.size();) {
        const char32_t cp = nextCodePoint(marked, i);
        if (isCombiningMark(cp)) continue;
        const auto found = markedLetters().find(cp);
        appendUtf8(out, found == markedLetters().end() ? cp : found->second);
    }
    return out;
}

std::vector<std::string> pinyinArray(const std::string& text) {
    const std::string plain = pinyin(text);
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
        if (piece.empty()) continue;
        std::size_t i = 0;
        nextCodePoint(piece, i);
        initials.push_back(piece.substr(0, i));
    }
    return initials;
}

std::string pinyinInitialsString(const std::string& text) {
    std::string out;
    for (const auto& initial : pinyinInitialsArray(text)) out += initial;
    return out;
}
