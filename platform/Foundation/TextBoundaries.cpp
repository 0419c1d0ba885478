#include "TextBoundaries.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace TextBoundaries {

std::vector<std::size_t> characterEnds(const std::string& text, std::size_t count) {
    std::vector<std::size_t> ends;
    if (text.empty() || count == 0) return ends;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status) && breaks) breaks->setText(utext, status);
    if (U_FAILURE(status) || !breaks) {
        // No break rules: every byte that starts a code point starts a character.
        for (std::size_t i = 1; i <= text.size() && ends.size() < count; ++i)
            if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    } else {
        breaks->first();
        for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE && ends.size() < count;
             end = breaks->next())
            ends.push_back(static_cast<std::size_t>(end));
    }
    breaks.reset();  // before the text it reads
    utext_close(utext);
    return ends;
}

}  // namespace TextBoundaries
