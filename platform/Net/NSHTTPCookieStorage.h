#pragma once
// NSHTTPCookieStorage: the cookie store. The shared one takes the Set-Cookie fields of every answer
// (unless the request turned cookie handling off) and supplies the "Cookie" field of every request; the
// app also sets and reads cookies in it directly. Cookies are listed in the order they were first stored;
// a cookie with the same name, domain and path replaces the earlier one in its place. Expired cookies
// are dropped. Kept in memory for the run.
//
// Threading: every call is safe from any thread.
#include <memory>
#include <mutex>
#include <vector>

#include "NSHTTPCookie.h"

class NSHTTPCookieStorage {
public:
    static NSHTTPCookieStorage& sharedHTTPCookieStorage();
    NSHTTPCookieStorage() = default;

    // Stores (or replaces); a cookie already expired removes its stored twin instead.
    void setCookie(const NSHTTPCookie& cookie);
    void setCookies(const std::vector<NSHTTPCookie>& cookies);
    void deleteCookie(const NSHTTPCookie& cookie);
    void deleteAllCookies();
    // Every unexpired cookie, in order.
    std::vector<NSHTTPCookie> cookies() const;
    // The cookies to send to that URL, longer paths first (then in order).
    std::vector<NSHTTPCookie> cookiesForURL(const std::string& URL) const;
    // Takes the Set-Cookie fields of an answer from URL.
    void setCookiesFromResponseHeaderFields(const HTTPHeaderFields& headerFields, const std::string& URL);

private:
    void purgeExpiredLocked(double now) const;
    mutable std::mutex mutex_;
    mutable std::vector<NSHTTPCookie> cookies_;
};
