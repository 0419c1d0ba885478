#pragma once
// Pinyin of Chinese text, for sorting names: with or without tone marks, as syllables and as initials.
//
// The Mandarin-to-Latin transliteration itself comes from the platform (`mandarinToLatin`); the rest
// (dropping tone marks, splitting, initials) is done here on its result. Until the platform layer
// offers the transform, the text passes through unchanged, so Latin text still gives its words and
// initials.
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
