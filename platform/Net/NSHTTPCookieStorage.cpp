/*
 * Keeps cookies in one vector guarded by a mutex and hands out copies, so callers never hold
 * references into the store. Response fields are parsed by NSHTTPCookie and then go through
 * setCookie, which replaces, appends or deletes. Expired entries stay in the vector until
 * cookies() purges them, and cookiesForURL filters the copy that cookies() returns.
 */
#include "NSHTTPCookieStorage.h"

#include <algorithm>

#include "Dispatch.h"

NSHTTPCookieStorage& NSHTTPCookieStorage::sharedHTTPCookieStorage() {
    static NSHTTPCookieStorage* storage = new NSHTTPCookieStorage();  // lives for the process
    return *storage;
}

void NSHTTPCookieStorage::setCookie(const NSHTTPCookie& cookie) {
    double now = Clock::current().wallNow();
    std::lock_guard lock(mutex_);
    auto it = std::find_if(cookies_.begin(), cookies_.end(),
                           [&](const NSHTTPCookie& c) { return c.isSameCookie(cookie); });
    if (cookie.isExpiredAt(now)) {
        if (it != cookies_.end()) cookies_.erase(it);  // an expired Set-Cookie is how servers delete
        return;
    }
    if (it != cookies_.end()) {
        *it = cookie;
    } else {
        cookies_.push_back(cookie);
    }
}

// The lock is taken anew for each cookie, so another thread may see only part of the batch stored.
void NSHTTPCookieStorage::setCookies(const std::vector<NSHTTPCookie>& cookies) {
    for (const auto& cookie : cookies) setCookie(cookie);
}

void NSHTTPCookieStorage::deleteCookie(const NSHTTPCookie& cookie) {
    std::lock_guard lock(mutex_);
    std::erase_if(cookies_, [&](const NSHTTPCookie& c) { return c.isSameCookie(cookie); });
}

void NSHTTPCookieStorage::deleteAllCookies() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
}

// The caller must hold mutex_. It can erase from const methods because cookies_ is mutable.
void NSHTTPCookieStorage::purgeExpiredLocked(double now) const {
    std::erase_if(cookies_, [&](const NSHTTPCookie& c) { return c.isExpiredAt(now); });
}

std::vector<NSHTTPCookie> NSHTTPCookieStorage::cookies() const {
    double now = Clock::current().wallNow();
    std::lock_guard lock(mutex_);
    purgeExpiredLocked(now);
    return cookies_;
}

std::vector<NSHTTPCookie> NSHTTPCookieStorage::cookiesForURL(const std::string& URL) const {
    {
        // Asked for every request: an empty store answers without reading the clock or copying.
        std::lock_guard lock(mutex_);
        // The inner scope has to release the mutex before cookies() locks it again, because
        // std::mutex is not recursive.
        if (cookies_.empty()) return {};
    }
    std::vector<NSHTTPCookie> matching;
    for (auto& cookie : cookies())
        if (cookie.matchesURL(URL)) matching.push_back(std::move(cookie));
    // The sort must be stable: cookies with equally long paths keep their stored order.
    std::stable_sort(matching.begin(), matching.end(), [](const NSHTTPCookie& a, const NSHTTPCookie& b) {
        return a.path().size() > b.path().size();
    });
    return matching;
}

void NSHTTPCookieStorage::setCookiesFromResponseHeaderFields(const HTTPHeaderFields& headerFields,
                                                             const std::string& URL) {
    setCookies(NSHTTPCookie::cookiesWithResponseHeaderFields(headerFields, URL));
}
