/*
 * Builds ready-made configurations; fields a factory leaves alone keep the class's member
 * initialisers.
 */
#include "NSURLSessionConfiguration.h"

#include "NSHTTPCookieStorage.h"
#include "NSURLCache.h"

namespace {
// With an empty owner nothing is counted or deleted, yet get() is non-null; a weak_ptr made from
// it is expired at once.
std::shared_ptr<NSHTTPCookieStorage> sharedStorage() {
    // The process-wide store, not owned by any configuration.
    return std::shared_ptr<NSHTTPCookieStorage>(std::shared_ptr<void>(),
                                                &NSHTTPCookieStorage::sharedHTTPCookieStorage());
}
}  // namespace

NSURLSessionConfiguration NSURLSessionConfiguration::defaultSessionConfiguration() {
    NSURLSessionConfiguration c;
    c.cookieStorage_ = sharedStorage();
    c.URLCache_ = NSURLCache::sharedURLCache();
    return c;
}

NSURLSessionConfiguration NSURLSessionConfiguration::ephemeralSessionConfiguration() {
    NSURLSessionConfiguration c;
    c.kind_ = Kind::Ephemeral;
    // Made anew on each call, though copies of the returned configuration share this store and
    // cache.
    c.cookieStorage_ = std::make_shared<NSHTTPCookieStorage>();
    c.URLCache_ = std::make_shared<NSURLCache>();
    return c;
}

NSURLSessionConfiguration NSURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(
    std::string identifier) {
    // Brings the shared stores but also Kind::Default, so the kind is set afterwards.
    NSURLSessionConfiguration c = defaultSessionConfiguration();
    c.kind_ = Kind::Background;
    c.identifier_ = std::move(identifier);
    return c;
}
