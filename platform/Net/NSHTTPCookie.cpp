/*
 * Converts cookies between three forms (property dictionary, Set-Cookie text, Cookie header line)
 * and decides which request URLs a cookie fits. Both parsers fill a fresh value field by field and
 * return nothing once a required part is missing or refused, so a half-built cookie does not get
 * out. The stored domain carries its own scope: cookieWithSetCookie adds a leading dot for a
 * Domain attribute, and matchesURL reads that dot to choose between a suffix match and an exact
 * host. Expiry is held as an absolute wall-clock time, so relative ages are converted when the
 * cookie is made.
 */
#include "NSHTTPCookie.h"

#include <algorithm>
#include <cstdlib>

#include "Dispatch.h"
#include "NetSupport.h"

using netsupport::equalsIgnoringCase;
using netsupport::lowercase;
using netsupport::trim;

// The header's extern declarations give these constants external linkage; a namespace-scope const
// would otherwise be private to this source.
const std::string NSHTTPCookieName = "Name";
const std::string NSHTTPCookieValue = "Value";
const std::string NSHTTPCookieDomain = "Domain";
const std::string NSHTTPCookiePath = "Path";
const std::string NSHTTPCookieOriginURL = "OriginURL";
const std::string NSHTTPCookieVersion = "Version";
const std::string NSHTTPCookieExpires = "Expires";
const std::string NSHTTPCookieMaximumAge = "Max-Age";
const std::string NSHTTPCookieSecure = "Secure";
const std::string NSHTTPCookieDiscard = "Discard";
const std::string NSHTTPCookieHTTPOnly = "HttpOnly";

namespace {

// Looks at the characters only: a colon marks an IPv6 literal, digits and dots alone mark IPv4.
// Addresses have no subdomains, so domainMatches must not compare them by suffix.
bool isIPAddress(const std::string& host) {
    return host.find(':') != std::string::npos || std::all_of(host.begin(), host.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
           });
}

// RFC 6265 domain-match of a host against a cookie domain without its leading dot.
bool domainMatches(const std::string& host, const std::string& domain) {
    if (equalsIgnoringCase(host, domain)) return true;
    // Equal texts have returned already, so only a longer host can still match. This also keeps
    // the index below from wrapping around.
    if (isIPAddress(host) || host.size() <= domain.size()) return false;
    // Host "a.school.example" (16 characters) against "school.example" (14) looks at index 1, a
    // dot, and matches; "myschool.example" has 'y' there and fails.
    return host[host.size() - domain.size() - 1] == '.' &&
           equalsIgnoringCase(host.substr(host.size() - domain.size()), domain);
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath) return true;
    if (requestPath.rfind(cookiePath, 0) != 0) return false;
    // The request path is strictly longer here, so the index is within it. Cookie path "/docs"
    // covers "/docs/a" but not "/docsx".
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// Drops everything from the last slash on: "/a/b" gives "/a", while "/a" gives "/".
std::string defaultPath(const std::string& URLPath) {
    if (URLPath.empty() || URLPath[0] != '/') return "/";
    auto slash = URLPath.rfind('/');
    return slash == 0 ? "/" : URLPath.substr(0, slash);
}

// Accepts the "TRUE" that properties() writes, since case is ignored, and also a flag whose value
// repeats its own name. Other texts, such as "no", count as false.
bool truthy(const Value& v) {
    if (v.isString()) {
        std::string s = lowercase(v.string());
        return s == "true" || s == "yes" || s == "1" || s == "secure" || s == "httponly";
    }
    return v.boolValue();
}

}  // namespace

std::optional<NSHTTPCookie> NSHTTPCookie::cookieWithProperties(const Value& properties) {
    if (!properties.isDictionary()) return std::nullopt;
    const Value* name = properties.find(NSHTTPCookieName);
    const Value* value = properties.find(NSHTTPCookieValue);
    // An empty value is allowed, but a null one is not; the name must have text.
    if (!name || !value || name->stringValue().empty() || value->isNull()) return std::nullopt;
    NSHTTPCookie cookie;
    cookie.name_ = name->stringValue();
    cookie.value_ = value->stringValue();
    // Texts that would break a Cookie header line are refused.
    for (const std::string* text : {&cookie.name_, &cookie.value_})
        if (text->find_first_of(";\r\n") != std::string::npos) return std::nullopt;
    cookie.originURL_ = properties[NSHTTPCookieOriginURL].stringValue();
    cookie.domain_ = lowercase(properties[NSHTTPCookieDomain].stringValue());
    // The origin host is taken without a leading dot, which limits the cookie to that one host.
    if (cookie.domain_.empty()) {
        auto url = netsupport::parseURL(cookie.originURL_);
        if (!url) return std::nullopt;
        cookie.domain_ = url->host;
    }
    std::string path = properties[NSHTTPCookiePath].stringValue();
    cookie.path_ = path.empty() ? "/" : path;
    cookie.version_ = properties[NSHTTPCookieVersion].intValue();
    // The order of the next three steps matters: Max-Age overrules Expires, and Discard clears
    // whatever either of them set. A date text that cannot be parsed leaves the expiry unset.
    if (const Value* expires = properties.find(NSHTTPCookieExpires); expires && !expires->isNull()) {
        if (expires->isNumber()) {
            cookie.expires_ = expires->doubleValue();
        } else if (auto date = netsupport::parseHTTPDate(expires->stringValue())) {
            cookie.expires_ = *date;
        }
    }
    if (const Value* maxAge = properties.find(NSHTTPCookieMaximumAge); maxAge && !maxAge->isNull()) {
        cookie.expires_ = Clock::current().wallNow() + maxAge->doubleValue();
    }
    if (const Value* discard = properties.find(NSHTTPCookieDiscard); discard && truthy(*discard))
        cookie.expires_.reset();
    if (const Value* secure = properties.find(NSHTTPCookieSecure)) cookie.secure_ = truthy(*secure);
    if (const Value* httpOnly = properties.find(NSHTTPCookieHTTPOnly)) cookie.httpOnly_ = truthy(*httpOnly);
    return cookie;
}

std::optional<NSHTTPCookie> NSHTTPCookie::cookieWithSetCookie(const std::string& setCookie,
                                                              const std::string& URL) {
    auto url = netsupport::parseURL(URL);
    if (!url) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The loop runs at least once, even for empty text, so pieces[0] exists below. "a=1; Secure"
    // gives "a=1" and " Secure"; the blanks are trimmed later.
    while (start <= setCookie.size()) {
        auto semicolon = setCookie.find(';', start);
        pieces.push_back(
            setCookie.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
    }
    // Only the first '=' separates name from value: "t=x=y" gives the name "t" and the value
    // "x=y".
    auto eq = pieces[0].find('=');
    if (eq == std::string::npos) return std::nullopt;
    NSHTTPCookie cookie;
    cookie.name_ = trim(pieces[0].substr(0, eq));
    cookie.value_ = trim(pieces[0].substr(eq + 1));
    if (cookie.name_.empty()) return std::nullopt;
    if (cookie.value_.size() >= 2 && cookie.value_.front() == '"' && cookie.value_.back() == '"')
        cookie.value_ = cookie.value_.substr(1, cookie.value_.size() - 2);
    cookie.originURL_ = URL;
    cookie.domain_ = url->host;  // host-only unless a Domain attribute says otherwise
    cookie.path_ = defaultPath(url->path);
    // Kept apart until the loop ends, so the result does not depend on which of the two expiry
    // attributes comes first.
    std::optional<double> maxAge;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::string piece = trim(pieces[i]);
        auto at = piece.find('=');
        // For an attribute without '=', `at` is npos and substr takes the whole piece, so "Secure"
        // becomes a key with an empty value.
        std::string key = lowercase(trim(piece.substr(0, at)));
        std::string value = at == std::string::npos ? std::string() : trim(piece.substr(at + 1));
        if (key == "domain" && !value.empty()) {
            // domainMatches expects a bare domain, so the dot comes off for the check and is put
            // back afterwards: "school.example" and ".school.example" are both stored as
            // ".school.example". An IP address stays bare and so matches exactly.
            if (value[0] == '.') value = value.substr(1);
            value = lowercase(value);
            if (!domainMatches(url->host, value)) return std::nullopt;  // a cookie for somebody else's host
            cookie.domain_ = isIPAddress(value) ? value : "." + value;
        } else if (key == "path" && !value.empty() && value[0] == '/') {
            cookie.path_ = value;
        } else if (key == "expires") {
            if (auto date = netsupport::parseHTTPDate(value)) cookie.expires_ = *date;
        } else if (key == "max-age") {
            // The whole text must be a number: "3600" counts, while "10s" stops at the 's' and is
            // ignored. Zero and negative numbers are kept; they give an expiry that isExpiredAt
            // treats as already reached.
            char* end = nullptr;
            long long seconds = std::strtoll(value.c_str(), &end, 10);
            if (end && *end == '\0' && !value.empty()) maxAge = static_cast<double>(seconds);
        } else if (key == "secure") {
            cookie.secure_ = true;
        } else if (key == "httponly") {
            cookie.httpOnly_ = true;
        } else if (key == "version") {
            cookie.version_ = std::atoi(value.c_str());
        }
    }
    if (maxAge) cookie.expires_ = Clock::current().wallNow() + *maxAge;  // Max-Age wins over Expires
    return cookie;
}

std::vector<NSHTTPCookie> NSHTTPCookie::cookiesWithResponseHeaderFields(const HTTPHeaderFields& headerFields,
                                                                        const std::string& URL) {
    std::vector<NSHTTPCookie> cookies;
    for (const auto& [name, value] : headerFields)
        if (equalsIgnoringCase(name, "Set-Cookie"))
            if (auto cookie = cookieWithSetCookie(value, URL)) cookies.push_back(std::move(*cookie));
    return cookies;
}

HTTPHeaderFields NSHTTPCookie::requestHeaderFieldsWithCookies(const std::vector<NSHTTPCookie>& cookies) {
    if (cookies.empty()) return {};
    std::string line;
    for (const auto& cookie : cookies) {
        if (!line.empty()) line += "; ";
        line += cookie.name_ + "=" + cookie.value_;
    }
    return {{"Cookie", line}};
}

// Expiry goes out as a number, which cookieWithProperties takes back without date parsing. A
// session cookie gets no expiry key and so remains one after the round trip.
Value NSHTTPCookie::properties() const {
    Value p = Value::emptyDictionary();
    p.set(NSHTTPCookieName, name_);
    p.set(NSHTTPCookieValue, value_);
    p.set(NSHTTPCookieDomain, domain_);
    p.set(NSHTTPCookiePath, path_);
    p.set(NSHTTPCookieVersion, std::to_string(version_));
    if (!originURL_.empty()) p.set(NSHTTPCookieOriginURL, originURL_);
    if (expires_) p.set(NSHTTPCookieExpires, *expires_);
    if (secure_) p.set(NSHTTPCookieSecure, "TRUE");
    if (httpOnly_) p.set(NSHTTPCookieHTTPOnly, "TRUE");
    return p;
}

bool NSHTTPCookie::matchesURL(const std::string& URL) const {
    auto url = netsupport::parseURL(URL);
    if (!url) return false;
    if (secure_ && url->scheme != "https") return false;
    bool hostOK = domain_.size() > 1 && domain_[0] == '.' ? domainMatches(url->host, domain_.substr(1))
                                                          : equalsIgnoringCase(url->host, domain_);
    return hostOK && pathMatches(url->path, path_);
}

// Value, flags and expiry are left out on purpose of identity: a cookie that differs only in these
// can replace or delete the stored one.
bool NSHTTPCookie::isSameCookie(const NSHTTPCookie& other) const {
    return name_ == other.name_ && equalsIgnoringCase(domain_, other.domain_) && path_ == other.path_;
}
