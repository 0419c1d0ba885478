#pragma once
// TextBoundaries: where the characters of a text end, as a person sees them: a letter with its
// combining marks, an emoji with its modifiers or its joined sequence, a flag of two regional letters
// are one character each (extended grapheme clusters, found by ICU's character break rules).
//
// Threading: pure functions, safe from any thread.
#include <cstddef>
#include <string>
#include <vector>

namespace TextBoundaries {

// The byte offsets in UTF-8 `text` at which its first characters end, in increasing order: at most
// `count` of them (all when the text has fewer). Bytes that are not UTF-8 end a character each.
std::vector<std::size_t> characterEnds(const std::string& text, std::size_t count = SIZE_MAX);

}  // namespace TextBoundaries
