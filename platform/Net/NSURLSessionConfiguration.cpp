#include "NSURLSessionConfiguration.h"

#include <mutex>

#include "NSHTTPCookieStorage.h"
#include "NSURLCache.h"

namespace {
std::mutex caMutex;
std::string& caFile() {
    static std::string path;
    return path;
}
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
    c.cookieStorage_ = std::make_shared<NSHTTPCookieStorage>();
    c.URLCache_ = std::make_shared<NSURLCache>();
    return c;
}

NSURLSessionConfiguration NSURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(
    std::string identifier) {
    NSURLSessionConfiguration c = defaultSessionConfiguration();
    c.kind_ = Kind::Background;
    c.identifier_ = std::move(identifier);
    return c;
}

void NSURLSessionConfiguration::setTestCertificateAuthorityFile(const std::string& path) {
    std::lock_guard lock(caMutex);
    caFile() = path;
}

std::string NSURLSessionConfiguration::testCertificateAuthorityFile() {
    std::lock_guard lock(caMutex);
    return caFile();
}
