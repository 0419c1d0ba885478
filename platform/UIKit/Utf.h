#pragma once
// UTF-8 <-> UTF-16 conversion. Text is UTF-8 everywhere, but ranges in attributed text count UTF-16
// units as the platform does (an attachment is the single unit U+FFFC). Invalid UTF-8 bytes become
// U+FFFD instead of failing.
//
// Threading: pure functions.
#include <string>

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);
// Number of UTF-16 units of a UTF-8 text (the platform's `length`).
std::size_t utf16Length(const std::string& text);
// `text` with the UTF-16 range (`location`, `length`) replaced. The range is clamped to the text (a
// negative or too long one shrinks to what is there) and widened to whole characters (never half a
// surrogate pair), so any range is safe: text inputs apply ranges their delegates may have outdated.
// `replacementEnd`, when given, receives the UTF-16 index just after the replacement in the result (where
// a caret goes after typing).
std::string replacingUtf16Range(const std::string& text, long location, long length,
                                const std::string& replacement, std::size_t* replacementEnd = nullptr);
// At most `count` characters of UTF-8 text, cut between characters, with "…" when cut (for logs and
// findings that name a view by its text).
std::string shortenedUtf8(const std::string& text, std::size_t count);
