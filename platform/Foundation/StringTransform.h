#pragma once
// StringTransform: the platform's text transforms that the app asks for by name — Mandarin to Latin
// letters (pinyin with tone marks, syllables separated by blanks, other characters kept) and the
// stripping of combining marks — done by ICU's transliterators.
//
// Threading: safe from any thread (one transliterator of each kind, used under a lock).
#include <optional>
#include <string>

namespace StringTransform {

// None when the text is not UTF-8 or the transform is not available.
std::optional<std::string> mandarinToLatin(const std::string& text);
// The text without its combining marks ("zhōng" → "zhong", "lǜ" → "lu"); none as above.
std::optional<std::string> stripCombiningMarks(const std::string& text);

}  // namespace StringTransform
