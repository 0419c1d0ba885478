/*
 * Converts text between UTF-8 and UTF-16 and edits or shortens UTF-8 text without cutting a
 * character in half. Malformed input does not stop a conversion: broken bytes and lone surrogates
 * become U+FFFD. Range edits go through UTF-16, because their positions count its units, and come
 * back as UTF-8. Shortening works on the bytes directly.
 */
#include "Utf.h"

#include <algorithm>

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes, and four bytes give
    // two units.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        char32_t cp = 0xFFFD;
        std::size_t extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F, extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F, extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07, extra = 3;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up, which starts no
            // sequence here.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is used up; the bytes after it are read afresh, so valid text
            // behind a broken sequence survives. E2 82 41 gives U+FFFD twice, then "A".
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600; its upper bits 0x3D and lower ten bits 0x200 make the pair
            // D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the low half, which is already part of cp.
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;  // a lone surrogate, e.g. a range that split a pair
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::size_t utf16Length(const std::string& text) {
    return utf8ToUtf16(text).size();
}

namespace {
bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}
}  // namespace

std::string replacingUtf16Range(const std::string& text, long location, long length,
                                const std::string& replacement, std::size_t* replacementEnd) {
    std::u16string units = utf8ToUtf16(text);
    const long size = static_cast<long>(units.size());
    // The range's part inside the text: [location, location + length) against [0, size].
    long start = std::clamp(location, 0L, size);
    // A negative location uses up part of the length: -2 with length 5 covers units 0 to 3. The
    // sum is formed only when it cannot overflow; a length reaching past the end takes the text's
    // size instead.
    long end = start;
    if (length > 0)
        end = location > 0 && length > size - location ? size : std::clamp(location + length, start, size);
    // A range edge inside a surrogate pair takes the whole pair.
    if (start > 0 && start < size && isLowSurrogate(units[std::size_t(start)]) &&
        isHighSurrogate(units[std::size_t(start - 1)]))
        --start;
    // Start and end widen separately, so an empty range between the halves of a pair grows to the
    // whole pair, and the insertion replaces that character.
    if (end > 0 && end < size && isLowSurrogate(units[std::size_t(end)]) &&
        isHighSurrogate(units[std::size_t(end - 1)]))
        ++end;
    const std::u16string inserted = utf8ToUtf16(replacement);
    units.replace(std::size_t(start), std::size_t(end - start), inserted);
    // Counted from the widened start, in units of the new text.
    if (replacementEnd) *replacementEnd = std::size_t(start) + inserted.size();
    return utf16ToUtf8(units);
}

std::string shortenedUtf8(const std::string& text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes are not counted, so a character counts once, at its first byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Cuts where character count + 1 begins: "héllo" with 2 gives "hé…", while a text of
        // exactly count characters comes back whole. The "…" is extra to the count.
        if (characters++ == count) return text.substr(0, i) + "…";
    }
    return text;
}
