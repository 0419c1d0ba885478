#pragma once
// Pinyin of Chinese text, for sorting names: with or without tone marks, as syllables and as initials.
//
// The Mandarin-to-Latin transliteration and the dropping of tone marks are the platform's text
// transforms (`StringTransform`); splitting and initials are done here on their result. Text that is not
// UTF-8 passes through unchanged.
//
// Threading: safe from any thread.
#include <string>
#include <vector>

// Pinyin syllables with tone marks, separated by blanks; characters that are not Chinese stay.
std::string pinyinWithPhoneticSymbol(const std::string& text);
// The same without tone marks (every combining mark dropped: "lǜ" → "lu").
std::string pinyin(const std::string& text);
// `pinyin` split at every whitespace character (empty pieces kept, as a split does).
std::vector<std::string> pinyinArray(const std::string& text);
// The pieces joined without separator.
std::string pinyinWithoutBlank(const std::string& text);
// The first character of each non-empty piece.
std::vector<std::string> pinyinInitialsArray(const std::string& text);
std::string pinyinInitialsString(const std::string& text);
