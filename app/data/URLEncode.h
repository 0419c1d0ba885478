#pragma once
// URLEncode: percent-encoding of URLs and URL components (UTF-8 bytes), and the MD5 text of a text.
//
// Threading: stateless; safe from any thread.
#include <optional>
#include <string>

struct URLEncode {
    // Escapes every character that may not stand in a URL; the URL delimiters stay.
    static std::string encodeURL(const std::string& text);
    // Replaces every percent escape; nullopt on a malformed one.
    static std::optional<std::string> decodeURL(const std::string& text);
    // Escapes everything but letters, digits, "-", "." and "_" (the delimiters included).
    static std::string encodeURLComponent(const std::string& text);
    static std::optional<std::string> decodeURLComponent(const std::string& text);
    // nullopt for an empty text, else 32 lower-case hexadecimal digits.
    static std::optional<std::string> md5StringFromString(const std::string& text);
};
