#pragma once
// The general pasteboard: one string shared by the whole app (copy buttons, pasted codes).
//
// Threading: main thread only.
#include <optional>
#include <string>

class UIPasteboard {
public:
    static UIPasteboard& generalPasteboard();
    // nullopt when nothing was copied.
    const std::optional<std::string>& string() const { return string_; }
    void setString(std::string text) { string_ = std::move(text); }
    bool hasStrings() const { return string_.has_value(); }
    void clear() { string_.reset(); }

private:
    UIPasteboard() = default;
    std::optional<std::string> string_;
};
