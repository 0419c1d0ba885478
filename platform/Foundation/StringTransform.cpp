/*
 * Runs text through ICU transliterators. Each public function keeps one transform in a local
 * static, built on its first call, whose apply checks the text, rewrites it as UTF-16 and converts
 * it back.
 */
#include "StringTransform.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>
#include <mutex>

namespace {

bool isUTF8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // Moves i past one sequence; c is negative for an ill-formed one, including one cut short
        // by the end.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

class Transform {
public:
    explicit Transform(const char* id) {
        UErrorCode status = U_ZERO_ERROR;
        transliterator_.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
        if (U_FAILURE(status)) transliterator_.reset();
    }

    std::optional<std::string> apply(const std::string& text) {
        // fromUTF8 would replace bad bytes with U+FFFD, so ill-formed text is refused first.
        if (!transliterator_ || !isUTF8(text)) return std::nullopt;
        auto unicode = icu::UnicodeString::fromUTF8(text);
        {
            std::lock_guard lock(mutex_);
            transliterator_->transliterate(unicode);
        }
        std::string out;
        unicode.toUTF8String(out);
        return out;
    }

private:
    std::mutex mutex_;
    std::unique_ptr<icu::Transliterator> transliterator_;
};

}  // namespace

namespace StringTransform {

std::optional<std::string> mandarinToLatin(const std::string& text) {
    static Transform transform("Han-Latin");
    return transform.apply(text);
}

std::optional<std::string> stripCombiningMarks(const std::string& text) {
    // NFD splits é into e and U+0301, the mark is dropped, and NFC rejoins the rest, such as
    // Hangul syllables.
    static Transform transform("NFD; [:Mn:] Remove; NFC");
    return transform.apply(text);
}

}  // namespace StringTransform
