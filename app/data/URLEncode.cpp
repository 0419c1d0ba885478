#include "URLEncode.h"

#include "Crypto.h"

namespace {
// Characters that may stand in a URL as they are: the unreserved ones and the delimiters
// (":/?#[]@!$&'()*+,;=") and "%", so that existing escapes stay.
constexpr URLCharacterSet kURLAllowed{"-._~:/?#[]@!$&'()*+,;=%"};
}  // namespace

std::string URLEncode::encodeURL(const std::string& text) {
    return percentEncode(text, kURLAllowed);
}

std::optional<std::string> URLEncode::decodeURL(const std::string& text) {
    return percentDecode(text);
}

std::string URLEncode::encodeURLComponent(const std::string& text) {
    return percentEncode(text, kURLComponentCharacterSet);
}

std::optional<std::string> URLEncode::decodeURLComponent(const std::string& text) {
    return percentDecode(text);
}

std::optional<std::string> URLEncode::md5StringFromString(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return md5Hex(text);
}
