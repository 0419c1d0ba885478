#include "TextBoundaries.h"

#include <dlfcn.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <unicode/uvernum.h>

namespace TextBoundaries {

namespace {

// ICU's character rules, opened with the first text that needs them rather than by the loader at start:
// ICU brings its data library and the shared C++ runtime, and only typing needs it (bench_startup: the
// time before `main`). Made once, never closed. Its C functions carry the version in their names (the
// headers rename them), so the names looked up are the renamed ones.
#define QUILLON_ICU_TEXT2(x) #x
#define QUILLON_ICU_TEXT(x) QUILLON_ICU_TEXT2(x)
// clang-format off
#define QUILLON_ICU_CALLS(X) \
    X(ubrk_open) \
    X(ubrk_setUText) \
    X(ubrk_first) \
    X(ubrk_next) \
    X(ubrk_close) \
    X(utext_openUTF8) \
    X(utext_close)
// clang-format on

class BreakLibrary {
public:
    static const BreakLibrary& get() {
        static const BreakLibrary library;
        return library;
    }

    bool usable = false;
#define QUILLON_ICU_MEMBER(name) decltype(&::name) name = nullptr;
    QUILLON_ICU_CALLS(QUILLON_ICU_MEMBER)
#undef QUILLON_ICU_MEMBER

private:
    BreakLibrary() {
        void* library =
            dlopen("libicuuc.so." QUILLON_ICU_TEXT(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
#define QUILLON_ICU_RESOLVE(name) \
    if (!(name = reinterpret_cast<decltype(&::name)>(dlsym(library, QUILLON_ICU_TEXT(name))))) return;
        QUILLON_ICU_CALLS(QUILLON_ICU_RESOLVE)
#undef QUILLON_ICU_RESOLVE
        usable = true;
    }
};

}  // namespace

std::vector<std::size_t> characterEnds(const std::string& text, std::size_t count) {
    std::vector<std::size_t> ends;
    if (text.empty() || count == 0) return ends;
    const BreakLibrary& icu = BreakLibrary::get();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = nullptr;
    UBreakIterator* breaks = nullptr;
    if (icu.usable) {
        utext = icu.utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        breaks = icu.ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);  // the root locale's rules
        if (U_SUCCESS(status) && breaks) icu.ubrk_setUText(breaks, utext, &status);
    }
    if (!icu.usable || U_FAILURE(status) || !breaks) {
        // No break rules: every byte that starts a code point starts a character.
        for (std::size_t i = 1; i <= text.size() && ends.size() < count; ++i)
            if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    } else {
        icu.ubrk_first(breaks);
        for (int32_t end = icu.ubrk_next(breaks); end != UBRK_DONE && ends.size() < count;
             end = icu.ubrk_next(breaks))
            ends.push_back(static_cast<std::size_t>(end));
    }
    if (breaks) icu.ubrk_close(breaks);  // before the text it reads
    if (utext) icu.utext_close(utext);
    return ends;
}

}  // namespace TextBoundaries
