/*
 * Rewrites headers, query strings and bodies for the log, putting the mark in place of secret
 * values. Parameter names are judged by isSecretName, while headers follow their own rules. A form
 * body has the same shape as a query string and goes through query; other bodies are judged by
 * their parsed JSON members.
 */
#include "DemoRedaction.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "DemoRequest.h"

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 can be as plain char.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool DemoRedaction::isSecretName(const std::string& name) {
    // SMS codes and the recovery token they buy are as good as a password; the SMS line alone shows codes.
    const std::string key = lower(name);
    // The name is already lower case, so the literals must be too. "pass" matches anywhere, as in
    // "oldPass"; the other two must match whole.
    return key.find("pass") != std::string::npos || key == "verifycode" || key == "phonetoken";
}

std::string DemoRedaction::headerValue(const std::string& name, const std::string& value) {
    const std::string key = lower(name);
    if (key == "authorization" || key == "proxy-authorization") return mark;
    if (key != "cookie") return value;
    // "a=1; b=2" becomes "a=[redacted]; b=[redacted]", the space staying with the second name.
    std::string kept;
    std::size_t start = 0;
    while (start < value.size()) {
        auto end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        const std::string pair = value.substr(start, end - start);
        const auto equals = pair.find('=');
        if (!kept.empty()) kept += ";";
        kept += (equals == std::string::npos ? pair : pair.substr(0, equals + 1) + mark);
        start = end + 1;
    }
    return kept;
}

std::string DemoRedaction::query(const std::string& text) {
    std::string kept;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        const auto equals = pair.find('=');
        // The name is decoded only for the test, so "p%61ss=x" is caught and kept as
        // "p%61ss=[redacted]".
        if (equals != std::string::npos &&
            isSecretName(DemoRequest::decodeComponent(pair.substr(0, equals)))) {
            kept += pair.substr(0, equals + 1) + mark;
        } else {
            kept += pair;
        }
        if (end == text.size()) break;
        kept += '&';
        start = end + 1;
    }
    return kept;
}

std::string DemoRedaction::body(const DemoRequest& request) {
    if (request.isForm()) return query(request.body);
    const bool holdsSecret = std::any_of(request.jsonParams.begin(), request.jsonParams.end(),
                                         [](const auto& member) { return isSecretName(member.first); });
    if (!holdsSecret) return request.body;
    // Only a body already read as a JSON object (bounded in depth) has members here.
    auto json = nlohmann::json::parse(request.body, nullptr, false);
    // With exceptions off, a failed parse gives a value that is no object, and the log gets an
    // empty body instead of the raw text.
    if (!json.is_object()) return {};
    for (auto& [key, value] : json.items()) {
        if (isSecretName(key)) value = mark;
    }
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
