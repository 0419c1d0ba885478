/*
 * Decides from a response's header fields whether it may be cached, and gives it an expiry when it
 * has no usable one. plx_headersForCaching drives the rest: it first asks plx_isCacheable, then
 * looks for an explicit expiry through plx_cacheExpireDate, and only failing that computes a
 * lifetime and writes it as Expires into a copy of the headers. Dates are seconds since 1970, and
 * a date that does not parse is treated as none.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "Dispatch.h"
#include "NSDate+RFC1123.h"
#include "NSDictionary+PLXAddition.h"
#include "PLXLog.h"

namespace {
std::string lowercase(std::string text) {
    // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
    // char may hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Compared in place: header names are compared for every field of every answer.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); }) !=
           text.end();
}

void setField(HTTPHeaderFields& headers, const std::string& name, const std::string& value) {
    // Overwrites the first match where it stands, keeping the name's existing spelling; the field
    // is appended only when no name matches.
    for (auto& field : headers) {
        if (equalsIgnoringCase(field.first, name)) {
            field.second = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

void removeField(HTTPHeaderFields& headers, const std::string& name) {
    std::erase_if(headers, [&](const auto& field) { return equalsIgnoringCase(field.first, name); });
}

constexpr double kDefaultLifetime = 180;
constexpr double kLastModifiedFactor = 0.2;
constexpr double kMaximumLifetime = 86400;
}  // namespace

std::optional<std::string> plx_objectForInsensitiveKey(const HTTPHeaderFields& headers,
                                                       const std::string& key) {
    // The list may repeat a name; the first match wins.
    for (const auto& [name, value] : headers) {
        if (equalsIgnoringCase(name, key)) return value;
    }
    return std::nullopt;
}

bool plx_isContentTypeImage(const HTTPHeaderFields& headers) {
    for (const auto& [name, value] : headers)
        if (equalsIgnoringCase(name, "Content-Type")) return containsIgnoringCase(value, "image");
    return false;
}

// Looks at presence only: an Expires that cannot be parsed still counts, which leads
// plx_headersForCaching to its second branch rather than its first.
bool plx_hasHTTPCacheHeaders(const HTTPHeaderFields& headers) {
    for (const char* name : {"Cache-Control", "Etag", "Last-Modified", "Expires"}) {
        if (plx_objectForInsensitiveKey(headers, name)) return true;
    }
    return false;
}

// Without a field spelled "Date" the answer is the current time, while one that does not parse
// gives none. Callers must handle both.
std::optional<double> plx_Date(const HTTPHeaderFields& headers) {
    for (const auto& [name, value] : headers) {
        if (name == "Date") return plx_dateFromRFC1123(value);
    }
    return Clock::current().wallNow();
}

// Returns the number as text, with a minus sign kept and a plus sign dropped: "public, max-age =
// +60" gives "60" and "max-age=-5" gives "-5". Without a digit there is no value at all, which
// differs from "0": plx_isCacheable refuses the latter.
std::optional<std::string> plx_MaxAge(const HTTPHeaderFields& headers) {
    auto control = plx_objectForInsensitiveKey(headers, "Cache-Control");
    if (!control) return std::nullopt;
    auto at = control->find("max-age");
    if (at == std::string::npos) return std::nullopt;
    // Steps over the 7 characters of "max-age".
    std::size_t i = at + 7;
    auto skipSpace = [&] {
        while (i < control->size() && std::isspace(static_cast<unsigned char>((*control)[i]))) ++i;
    };
    skipSpace();
    if (i < control->size() && (*control)[i] == '=') ++i;
    skipSpace();
    std::size_t start = i;
    if (i < control->size() && ((*control)[i] == '-' || (*control)[i] == '+')) ++i;
    std::size_t digits = i;
    while (i < control->size() && std::isdigit(static_cast<unsigned char>((*control)[i]))) ++i;
    if (i == digits) return std::nullopt;
    std::string number = control->substr(start, i - start);
    if (number[0] == '+') number.erase(0, 1);
    return number;
}

std::optional<double> plx_Expires(const HTTPHeaderFields& headers) {
    auto value = plx_objectForInsensitiveKey(headers, "Expires");
    return value ? plx_dateFromRFC1123(*value) : std::nullopt;
}

std::optional<double> plx_LastModified(const HTTPHeaderFields& headers) {
    auto value = plx_objectForInsensitiveKey(headers, "Last-Modified");
    return value ? plx_dateFromRFC1123(*value) : std::nullopt;
}

std::optional<double> plx_cacheExpireDate(const HTTPHeaderFields& headers) {
    // An unparseable Expires falls through to max-age, which is counted from the current time.
    if (auto expires = plx_Expires(headers)) return expires;
    if (auto maxAge = plx_MaxAge(headers))
        return Clock::current().wallNow() + std::strtod(maxAge->c_str(), nullptr);
    return std::nullopt;
}

bool plx_isCacheable(const HTTPHeaderFields& headers) {
    if (auto control = plx_objectForInsensitiveKey(headers, "Cache-Control")) {
        // Lowercased so that the directives are found in any letter case.
        std::string lower = lowercase(*control);
        if (lower.find("no-cache") != std::string::npos || lower.find("no-store") != std::string::npos)
            return false;
    }
    // An unparseable Date compares as equal to every other date.
    auto date = plx_Date(headers);
    // Strictly later: a Date equal to Expires passes this check.
    if (auto expires = plx_Expires(headers); expires && date && *date > *expires) return false;
    // Zero and negative ages refuse caching; a missing max-age does not.
    if (auto maxAge = plx_MaxAge(headers); maxAge && std::strtoll(maxAge->c_str(), nullptr, 10) < 1)
        return false;
    // A response dated before its own last modification is refused.
    if (auto lastModified = plx_LastModified(headers)) return !date || *date >= *lastModified;
    return true;
}

std::optional<HTTPHeaderFields> plx_headersForCaching(const HTTPHeaderFields& original) {
    if (!plx_isCacheable(original)) return std::nullopt;
    HTTPHeaderFields headers = original;
    auto date = plx_Date(headers);
    // Stays empty when the response has a usable Expires or max-age; the headers are then returned
    // unchanged.
    std::optional<double> lifetime;
    if (!plx_hasHTTPCacheHeaders(headers)) {
        PLX_LOG(
            "PLXNetWork : HTTP Response header have not any Cache-Control or Etag or Last-modified or "
            "Expires, "
            "this mode of Cache would provide a default expiration duration, in this case, you should try "
            "any "
            "other mode of cache");
        lifetime = kDefaultLifetime;
    } else if (!plx_cacheExpireDate(headers)) {
        PLX_LOG(
            "PLXNetwork : HTTP Response header have not any Max-Age or Expires, if response header provide "
            "Last-Modified, this framework will adopt LM-Factor algorithm to caculate expire date, otherwise "
            "default expiration");
        lifetime = kDefaultLifetime;
        // A fifth of the document's age at the time of the response, at most one day. Modified one
        // day earlier: 0.2 * 86400 = 17280 seconds. Modified ten days earlier: 172800, cut to
        // 86400. Without a usable Date the age is unknown and the lifetime is 0.
        if (auto lastModified = plx_LastModified(headers)) {
            double seconds = date ? kLastModifiedFactor * (*date - *lastModified) : 0;
            lifetime = std::clamp(seconds, 0.0, kMaximumLifetime);
        }
    }
    if (lifetime) {
        // The lifetime runs from the response's Date, not from now, so an unparseable Date leaves
        // nothing to count from.
        std::optional<std::string> expires = date ? plx_RFC1123String(*date + *lifetime) : std::nullopt;
        if (expires) {
            setField(headers, "Expires", *expires);
        } else {
            // An Expires still present at this point is one that did not parse, so it is dropped
            // rather than stored with the copy.
            removeField(headers, "Expires");
        }
    }
    return headers;
}
