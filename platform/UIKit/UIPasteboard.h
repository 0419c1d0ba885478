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
    void setString(std::string text) {
        string_ = std::move(text);
        ++changeCount_;
    }
    bool hasStrings() const { return string_.has_value(); }
    void clear() {
        string_.reset();
        ++changeCount_;
    }
    // Grows with every change, so that a watcher (the desktop window's clipboard) can tell there was one.
    long changeCount() const { return changeCount_; }

private:
    UIPasteboard() = default;
    std::optional<std::string> string_;
    long changeCount_ = 0;
};
