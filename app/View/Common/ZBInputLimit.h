#pragma once
// ZBInputLimit: the most characters a text input takes. A text field's delegate asks it before an edit
// (typing, a paste); an edit that would leave more than the limit is refused whole, and the toast says
// how many characters the input takes, so a long paste is neither taken nor silently cut. Characters
// are counted as a person counts them: a Chinese character or an emoji is one.
//
// Threading: main thread only (it may show a toast).
#include <cstddef>
#include <string>

class ZBInputLimit {
public:
    // The app's limits where nothing else gives one.
    static constexpr std::size_t kNickname = 20;
    static constexpr std::size_t kLoginName = 30;
    static constexpr std::size_t kPassword = 32;

    // Characters (Unicode scalar values) of UTF-8 text.
    static std::size_t characterCount(const std::string& text);
    // Whether replacing the UTF-16 range (`location`, `length`) of `text` by `replacement` leaves at
    // most `maximum` characters; when not, shows "<what>最多<maximum>个字" and answers false. An edit that
    // makes the text shorter is always allowed.
    static bool allowsEdit(const std::string& text, long location, long length,
                           const std::string& replacement, std::size_t maximum, const std::string& what);
};
