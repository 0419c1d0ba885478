/*
 * Collects a request's parameters from the query, form fields, multipart text parts and JSON body,
 * and looks them up by one name. The raw fields, headers and parts must be filled before readBody,
 * which fills the parameter maps or returns a refusal text; param reads those maps and so gives
 * useful answers only afterwards. Encoding and nesting are checked before the JSON parser runs, so
 * the parser never sees text nested past the limit.
 */
#include "DemoRequest.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace {

// The sizes are compared first because this form of std::equal reads as many characters of b as a
// has.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char can hold for
               // bytes from 0x80 up; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Returns -1 for a character that is no hex digit, which decodeComponent uses to recognise a
// malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Scans all entries because the multimap orders its keys case-sensitively, so its own find would
// miss other spellings. The first match in key order wins.
std::string DemoRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

bool DemoRequest::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& entry) { return equalsIgnoringCase(entry.first, name); });
}

// Walks every Cookie header and returns the first pair whose name matches exactly, case included.
// Only the first "=" splits a pair, so "a=b=c" gives a the value "b=c".
std::optional<std::string> DemoRequest::cookie(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (!equalsIgnoringCase(key, "Cookie")) continue;
        std::size_t start = 0;
        // The last piece sets start to size + 1, which ends the loop; start equal to size is still
        // a valid, empty piece.
        while (start <= value.size()) {
            auto end = value.find(';', start);
            if (end == std::string::npos) end = value.size();
            auto pair = trim(value.substr(start, end - start));
            auto equals = pair.find('=');
            if (equals != std::string::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
            start = end + 1;
        }
    }
    return std::nullopt;
}

// Looks for a substring of the lower-cased type, so a charset suffix or a type such as
// application/problem+json also counts.
bool DemoRequest::isJSON() const {
    return lower(header("Content-Type")).find("json") != std::string::npos;
}

bool DemoRequest::isForm() const {
    return lower(header("Content-Type")).find("application/x-www-form-urlencoded") != std::string::npos;
}

bool DemoRequest::isMultipart() const {
    return lower(header("Content-Type")).find("multipart/form-data") != std::string::npos;
}

// The order of the lookups is the precedence: with a=1 in the form and a=2 in the query the answer
// is 1. A part with a filename is an upload and is never answered as text.
std::optional<std::string> DemoRequest::param(const std::string& name) const {
    if (auto it = formParams.find(name); it != formParams.end()) return it->second;
    for (const auto& part : parts) {
        if (part.name == name && part.filename.empty()) return part.content;
    }
    if (auto it = jsonParams.find(name); it != jsonParams.end()) return it->second;
    if (auto it = queryParams.find(name); it != queryParams.end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> DemoRequest::readBody() {
    const std::string notText = "request text is not valid UTF-8";
    queryParams = parseQuery(query);
    if (isForm()) formParams = parseQuery(body);
    if (!isValidUTF8(path)) return notText;
    // Checked after decoding, because an escape such as %FF is plain ASCII until it becomes a
    // byte.
    for (const auto* params : {&queryParams, &formParams}) {
        for (const auto& [key, value] : *params) {
            if (!isValidUTF8(key) || !isValidUTF8(value)) return notText;
        }
    }
    // Uploaded files are left out of the check, as their content may be binary.
    for (const auto& part : parts) {
        if (part.filename.empty() && !isValidUTF8(part.content)) return notText;
    }
    const bool declaredJSON = isJSON();
    // Some callers send a JSON object without saying so; such bodies are read but never refused.
    if (!declaredJSON && (isForm() || isMultipart() || body.empty() || body.front() != '{'))
        return std::nullopt;
    if (declaredJSON && !isValidUTF8(body)) return notText;
    // This scan must come before the parse. It gives up at 65, the first depth over the limit.
    if (jsonDepth(body, maximumJSONDepth) > maximumJSONDepth) {
        if (declaredJSON) return "JSON nested deeper than " + std::to_string(maximumJSONDepth) + " levels";
        return std::nullopt;
    }
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    for (const auto& [key, value] : json.items()) {
        // A null member is treated as absent, so param can still fall back to the query.
        if (value.is_null()) continue;
        // Strings lose their quotes and other values become JSON text: "5" and 5 both read as 5,
        // and [1,2] as [1,2].
        jsonParams[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return std::nullopt;
}

std::string DemoRequest::paramOr(const std::string& name, const std::string& fallback) const {
    return param(name).value_or(fallback);
}

std::string DemoRequest::decodeComponent(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            // An incomplete or malformed escape falls through to the last branch and keeps its "%"
            // as it stands. A good one combines two digits: %41 is 4 * 16 + 1 = 65, the letter A.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits before decoding, so an escaped "&" or "=" stays inside its key or value. For example,
// "a=1&&b&a=2" gives a = "2" and b = "", the empty piece being skipped.
std::map<std::string, std::string> DemoRequest::parseQuery(const std::string& text) {
    std::map<std::string, std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        auto pair = text.substr(start, end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            if (equals == std::string::npos) {
                result[decodeComponent(pair)] = "";
            } else {
                result[decodeComponent(pair.substr(0, equals))] = decodeComponent(pair.substr(equals + 1));
            }
        }
        start = end + 1;
    }
    return result;
}

bool DemoRequest::isValidUTF8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t codePoint = 0;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms. Each branch
        // keeps the lead byte's payload bits, and the loop below adds six bits per following byte:
        // E2 82 AC gives 2, then 130, then 8364, which is U+20AC.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Counts brackets in one pass without recursion and does not check that they match; the parser
// judges that later. For {"a":["]"]} the result is 2, since the bracket in the string is skipped.
int DemoRequest::jsonDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash covers exactly one character, so an escaped quote does not end the
            // string while a quote after an escaped backslash does.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
