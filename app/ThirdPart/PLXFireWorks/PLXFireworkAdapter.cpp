/*
 * Keeps the settings of the request framework behind one mutex and passes a few commands on.
 * Setters store a value under the lock and getters return a copy made under it, so a caller works
 * on a snapshot that later changes do not touch. Purges and cancel-all fetch the delegate first
 * and call it with the lock released. The cookie methods use no member state and work straight on
 * the shared cookie store.
 */
#include "PLXFireworkAdapter.h"

#include "NSHTTPCookieStorage.h"

PLXFireworkAdapter& PLXFireworkAdapter::sharedInstance() {
    static PLXFireworkAdapter* adapter = new PLXFireworkAdapter();  // lives for the run
    return *adapter;
}

PLXFireworkAdapter::PLXFireworkAdapter() = default;

// The guard lives to the end of the enclosing scope, so a return value is copied before the mutex
// is released. The mutex is not recursive: a method that uses this macro must not call another
// accessor of the same object, or the thread locks itself out.
#define PLX_GUARD std::lock_guard<std::mutex> lock(mutex_)

PLXFireworkAdapterDelegate* PLXFireworkAdapter::delegate() const {
    PLX_GUARD;
    return delegate_;
}
// The pointer is not owned, and the mutex protects the pointer, not the object behind it. The
// delegate has to outlive its registration here; null switches the forwarded calls off.
void PLXFireworkAdapter::setDelegate(PLXFireworkAdapterDelegate* delegate) {
    PLX_GUARD;
    delegate_ = delegate;
}
std::string PLXFireworkAdapter::baseUrl() const {
    PLX_GUARD;
    return baseUrl_;
}
void PLXFireworkAdapter::setBaseUrl(std::string url) {
    PLX_GUARD;
    baseUrl_ = std::move(url);
}
std::string PLXFireworkAdapter::CDNUrl() const {
    PLX_GUARD;
    return CDNUrl_;
}
void PLXFireworkAdapter::setCDNUrl(std::string url) {
    PLX_GUARD;
    CDNUrl_ = std::move(url);
}

// Only records the values. PLXFireworkHost reads them in its constructor, so they have to be set
// before its first use.
void PLXFireworkAdapter::enableCacheWithHttpCachePatternDirectory(std::string directory,
                                                                  unsigned long memoryCapacity,
                                                                  unsigned long diskCapacity) {
    PLX_GUARD;
    httpCacheDirectory_ = std::move(directory);
    httpMemoryCapacity_ = memoryCapacity;
    httpDiskCapacity_ = diskCapacity;
}
void PLXFireworkAdapter::enableCacheWithFreshnessCachePatternDirectory(std::string directory,
                                                                       unsigned long memoryCount,
                                                                       unsigned long diskCapacity) {
    PLX_GUARD;
    freshnessCacheDirectory_ = std::move(directory);
    freshnessMemoryCount_ = memoryCount;
    freshnessDiskCapacity_ = diskCapacity;
}
std::string PLXFireworkAdapter::freshnessCacheDirectory() const {
    PLX_GUARD;
    return freshnessCacheDirectory_;
}
std::string PLXFireworkAdapter::httpCacheDirectory() const {
    PLX_GUARD;
    return httpCacheDirectory_;
}
unsigned long PLXFireworkAdapter::freshnessMemoryCount() const {
    PLX_GUARD;
    return freshnessMemoryCount_;
}
unsigned long PLXFireworkAdapter::freshnessDiskCapacity() const {
    PLX_GUARD;
    return freshnessDiskCapacity_;
}
unsigned long PLXFireworkAdapter::httpMemoryCapacity() const {
    PLX_GUARD;
    return httpMemoryCapacity_;
}
unsigned long PLXFireworkAdapter::httpDiskCapacity() const {
    PLX_GUARD;
    return httpDiskCapacity_;
}

PLXValidateBlock PLXFireworkAdapter::validateBlock() const {
    PLX_GUARD;
    return validateBlock_;
}
void PLXFireworkAdapter::setValidateBlock(PLXValidateBlock block) {
    PLX_GUARD;
    validateBlock_ = std::move(block);
}
PLXCustomCacheResponseBlock PLXFireworkAdapter::customCacheResponse() const {
    PLX_GUARD;
    return customCacheResponse_;
}
void PLXFireworkAdapter::setCustomCacheResponse(PLXCustomCacheResponseBlock block) {
    PLX_GUARD;
    customCacheResponse_ = std::move(block);
}

std::vector<std::shared_ptr<PLXUrlAdapterProtocol>> PLXFireworkAdapter::urlAdapters() const {
    PLX_GUARD;
    return urlAdapters_;
}
// Adapters keep the order in which they were added. Null is dropped, so users of the list need no
// check.
void PLXFireworkAdapter::addUrlAdapters(std::shared_ptr<PLXUrlAdapterProtocol> adapter) {
    if (!adapter) return;
    PLX_GUARD;
    urlAdapters_.push_back(std::move(adapter));
}
std::shared_ptr<PLXParametersAdapterProtocol> PLXFireworkAdapter::paramterAdapters() const {
    PLX_GUARD;
    return paramterAdapters_;
}
// Null is accepted here: it removes the adapter, and the dispatcher then leaves parameters as they
// are.
void PLXFireworkAdapter::addParamterAdapters(std::shared_ptr<PLXParametersAdapterProtocol> adapter) {
    PLX_GUARD;
    paramterAdapters_ = std::move(adapter);
}

long PLXFireworkAdapter::requestSerializerType() const {
    PLX_GUARD;
    return requestSerializerType_;
}
void PLXFireworkAdapter::setRequestSerializerType(long type) {
    PLX_GUARD;
    requestSerializerType_ = type;
}
long PLXFireworkAdapter::responseSerializerType() const {
    PLX_GUARD;
    return responseSerializerType_;
}
void PLXFireworkAdapter::setResponseSerializerType(long type) {
    PLX_GUARD;
    responseSerializerType_ = type;
}
// No value and an empty set differ: without a value the dispatcher leaves the response
// serializer's own list in place, while a set, even an empty one, is handed to it.
std::optional<std::set<std::string>> PLXFireworkAdapter::acceptableContentTypes() const {
    PLX_GUARD;
    return acceptableContentTypes_;
}
void PLXFireworkAdapter::setAcceptableContentTypes(std::optional<std::set<std::string>> types) {
    PLX_GUARD;
    acceptableContentTypes_ = std::move(types);
}
bool PLXFireworkAdapter::allowInvalidCertificates() const {
    PLX_GUARD;
    return allowInvalidCertificates_;
}
void PLXFireworkAdapter::setAllowInvalidCertificates(bool allow) {
    PLX_GUARD;
    allowInvalidCertificates_ = allow;
}

void PLXFireworkAdapter::purgeInMemoryCache() {
    // The mutex must be free during this call, since the dispatcher's purge reads
    // freshnessCacheDirectory() from this object and would otherwise deadlock.
    if (auto* d = delegate()) d->purgeInMemoryCache();
}
void PLXFireworkAdapter::purgeAllCache() {
    if (auto* d = delegate()) d->purgeAllCache();
}
void PLXFireworkAdapter::cancelAllPLXFireworkInConfigurationTpye(long sessionType,
                                                                 bool allowOutstandingTaskFinish) {
    if (auto* d = delegate())
        d->cancelAllPLXFireworkInConfigurationTpye(sessionType, allowOutstandingTaskFinish);
}

void PLXFireworkAdapter::setCookieWithProperties(const Value& properties) {
    // Properties that make no cookie are ignored without a report.
    if (auto cookie = NSHTTPCookie::cookieWithProperties(properties)) {
        NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie(*cookie);
    }
}

void PLXFireworkAdapter::setCookieWithCookieDomain(const std::string& domain, const std::string& originUrl,
                                                   const std::string& name, const std::string& value,
                                                   const std::string& path, const std::optional<int>& version,
                                                   const std::optional<double>& expires) {
    // Empty strings and missing options leave their key out. Name and value are set even when
    // empty, and cookieWithProperties decides whether that makes a cookie.
    Value properties = Value::emptyDictionary();
    if (!domain.empty()) properties.set(NSHTTPCookieDomain, domain);
    if (!originUrl.empty()) properties.set(NSHTTPCookieOriginURL, originUrl);
    properties.set(NSHTTPCookieName, name);
    properties.set(NSHTTPCookieValue, value);
    if (!path.empty()) properties.set(NSHTTPCookiePath, path);
    if (version) properties.set(NSHTTPCookieVersion, *version);
    if (expires) properties.set(NSHTTPCookieExpires, *expires);
    setCookieWithProperties(properties);
}

// The first cookie of that name wins, whatever its domain or path, so with one name on two domains
// the store's order decides.
std::optional<NSHTTPCookie> PLXFireworkAdapter::cookieWithcookieName(const std::string& name) const {
    for (const auto& cookie : NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies()) {
        if (cookie.name() == name) return cookie;
    }
    return std::nullopt;
}
