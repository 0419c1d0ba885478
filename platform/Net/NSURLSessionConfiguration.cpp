#include "NSURLSessionConfiguration.h"

#include <atomic>
#include <mutex>

#include "NSHTTPCookieStorage.h"
#include "NSURLCache.h"

namespace {
std::mutex caMutex;
// Whether a test named a CA file: every transfer asks, and without one the answer needs no lock.
std::atomic<bool> caFileSet{false};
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
    caFileSet.store(!path.empty(), std::memory_order_release);
}

std::string NSURLSessionConfiguration::testCertificateAuthorityFile() {
    if (!caFileSet.load(std::memory_order_acquire)) return {};
    std::lock_guard lock(caMutex);
    return caFile();
}
