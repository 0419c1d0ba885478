#pragma once
// NSHTTPCookie: one cookie — name, value, domain, path, expiry and flags — made from a property
// dictionary (the form the app keeps in its account record) or from a Set-Cookie header field.
//
// Domain rules: a domain with a leading dot (".school.example") matches that host and all hosts below it;
// a domain without one matches that host only. A Set-Cookie "Domain" attribute gives a leading-dot
// domain, and only when it covers the answering host (otherwise the cookie is refused).
//
// A plain value; copy it freely between threads.
#include <optional>
#include <string>
#include <vector>

#include "NSURLRequest.h"

// Property-dictionary keys.
extern const std::string NSHTTPCookieName;
extern const std::string NSHTTPCookieValue;
extern const std::string NSHTTPCookieDomain;
extern const std::string NSHTTPCookiePath;
extern const std::string NSHTTPCookieOriginURL;
extern const std::string NSHTTPCookieVersion;
extern const std::string NSHTTPCookieExpires;  // seconds since 1970 (number), or an HTTP date text
extern const std::string NSHTTPCookieMaximumAge;
extern const std::string NSHTTPCookieSecure;
extern const std::string NSHTTPCookieDiscard;
extern const std::string NSHTTPCookieHTTPOnly;

class NSHTTPCookie {
public:
    // Needs a name, a value, and a domain or an origin URL; the path defaults to "/". Otherwise none.
    static std::optional<NSHTTPCookie> cookieWithProperties(const Value& properties);
    // The cookies of the "Set-Cookie" fields of an answer from `URL` (fields the rules refuse are skipped).
    static std::vector<NSHTTPCookie> cookiesWithResponseHeaderFields(const HTTPHeaderFields& headerFields,
                                                                     const std::string& URL);
    // One Set-Cookie field value; none when it is malformed or its domain does not cover the host.
    static std::optional<NSHTTPCookie> cookieWithSetCookie(const std::string& setCookie,
                                                           const std::string& URL);
    // {"Cookie": "a=1; b=2"} for the given cookies (empty when there are none).
    static HTTPHeaderFields requestHeaderFieldsWithCookies(const std::vector<NSHTTPCookie>& cookies);

    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }
    const std::string& domain() const { return domain_; }
    const std::string& path() const { return path_; }
    int version() const { return version_; }
    // Seconds since 1970; none for a cookie that lasts for the run.
    std::optional<double> expiresDate() const { return expires_; }
    bool isSessionOnly() const { return !expires_.has_value(); }
    bool isSecure() const { return secure_; }
    bool isHTTPOnly() const { return httpOnly_; }
    // The property dictionary (round-trips through cookieWithProperties).
    Value properties() const;

    // Whether this cookie goes with a request to that URL (domain, path, scheme for secure cookies).
    bool matchesURL(const std::string& URL) const;
    // Expired at `now` (seconds since 1970).
    bool isExpiredAt(double now) const { return expires_ && *expires_ <= now; }
    // Same name, domain (case ignored) and path: one replaces the other in a store.
    bool isSameCookie(const NSHTTPCookie& other) const;

private:
    std::string name_, value_, domain_, path_ = "/", originURL_;
    int version_ = 0;
    std::optional<double> expires_;
    bool secure_ = false;
    bool httpOnly_ = false;
};
