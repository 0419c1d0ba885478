#pragma once
// PLXFireworkAdapter: the one configuration of the request framework — base URL (and CDN URL), URL and
// parameter adapters, cache directories and sizes, HTTP client settings (serializer types, acceptable
// content types, certificate rule), the validate block that judges every response, an optional hook for
// what enters the URL cache, and cookie operations on the shared cookie store. Purges and cancel-all are
// forwarded to its delegate, the dispatcher.
//
// Threading: written by the app at start-up and sign-in, read at every sending, possibly from the login
// queue; every accessor is guarded, so any thread may call.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "NSCachedURLResponse.h"
#include "NSHTTPCookie.h"
#include "Value.h"

class PLXFirework;

class PLXUrlAdapterProtocol {
public:
    virtual ~PLXUrlAdapterProtocol() = default;
    virtual std::string adaptedUrl(const std::string& url) = 0;
};

class PLXParametersAdapterProtocol {
public:
    virtual ~PLXParametersAdapterProtocol() = default;
    virtual Value adaptedParametersWithOriginalParameters(const Value& parameters) = 0;
};

class PLXFireworkAdapterDelegate {
public:
    virtual ~PLXFireworkAdapterDelegate() = default;
    virtual void cancelAllPLXFireworkInConfigurationTpye(long sessionType,
                                                         bool allowOutstandingTaskFinish) = 0;
    virtual void purgeInMemoryCache() = 0;
    virtual void purgeAllCache() = 0;
};

// Validation results, by the framework's numbers.
enum PLXValidateResult : long {
    PLXValidateResultSuccess = 1,
    PLXValidateResultFailure = 2,
    PLXValidateResultHeldBack = 3,  // the block took the request over and sends it again later
};
using PLXValidateBlock = std::function<long(const std::shared_ptr<PLXFirework>&)>;
using PLXCustomCacheResponseBlock =
    std::function<std::optional<NSCachedURLResponse>(const NSCachedURLResponse& proposedResponse)>;

class PLXFireworkAdapter {
public:
    static PLXFireworkAdapter& sharedInstance();
    PLXFireworkAdapter();

    PLXFireworkAdapterDelegate* delegate() const;
    void setDelegate(PLXFireworkAdapterDelegate* delegate);

    std::string baseUrl() const;
    void setBaseUrl(std::string url);
    std::string CDNUrl() const;
    void setCDNUrl(std::string url);

    // Cache settings. The freshness cache belongs to one account: the dispatcher follows the directory
    // (a new directory opens that account's cache, an empty one turns the cache off, as at sign-out).
    void enableCacheWithHttpCachePatternDirectory(std::string directory, unsigned long memoryCapacity,
                                                  unsigned long diskCapacity);
    void enableCacheWithFreshnessCachePatternDirectory(std::string directory, unsigned long memoryCount,
                                                       unsigned long diskCapacity);
    void disableFreshnessCache() { enableCacheWithFreshnessCachePatternDirectory({}, 0, 0); }
    std::string freshnessCacheDirectory() const;
    std::string httpCacheDirectory() const;
    unsigned long freshnessMemoryCount() const;
    unsigned long freshnessDiskCapacity() const;
    unsigned long httpMemoryCapacity() const;
    unsigned long httpDiskCapacity() const;

    PLXValidateBlock validateBlock() const;
    void setValidateBlock(PLXValidateBlock block);
    PLXCustomCacheResponseBlock customCacheResponse() const;
    void setCustomCacheResponse(PLXCustomCacheResponseBlock block);

    std::vector<std::shared_ptr<PLXUrlAdapterProtocol>> urlAdapters() const;
    void addUrlAdapters(std::shared_ptr<PLXUrlAdapterProtocol> adapter);
    std::shared_ptr<PLXParametersAdapterProtocol> paramterAdapters() const;
    void addParamterAdapters(std::shared_ptr<PLXParametersAdapterProtocol> adapter);  // replaces

    // HTTP client settings. Serializer types: request 1 form, 2 JSON, 3 property list; response 1 raw
    // data, 2 JSON, 3 XML, 4 property list, 5 image. 0 means unset (1 and 2 from the first sending).
    long requestSerializerType() const;
    void setRequestSerializerType(long type);
    long responseSerializerType() const;
    void setResponseSerializerType(long type);
    std::optional<std::set<std::string>> acceptableContentTypes() const;
    void setAcceptableContentTypes(std::optional<std::set<std::string>> types);
    bool allowInvalidCertificates() const;
    void setAllowInvalidCertificates(bool allow);

    // Forwarded to the delegate.
    void purgeInMemoryCache();
    void purgeAllCache();
    void cancelAllPLXFireworkInConfigurationTpye(long sessionType, bool allowOutstandingTaskFinish);

    // Cookies of the shared cookie store.
    void setCookieWithProperties(const Value& properties);
    void setCookieWithCookieDomain(const std::string& domain, const std::string& originUrl,
                                   const std::string& name, const std::string& value, const std::string& path,
                                   const std::optional<int>& version, const std::optional<double>& expires);
    std::optional<NSHTTPCookie> cookieWithcookieName(const std::string& name) const;

private:
    mutable std::mutex mutex_;
    PLXFireworkAdapterDelegate* delegate_ = nullptr;
    std::string baseUrl_, CDNUrl_;
    std::string freshnessCacheDirectory_, httpCacheDirectory_;
    unsigned long freshnessMemoryCount_ = 0, freshnessDiskCapacity_ = 0;
    unsigned long httpMemoryCapacity_ = 0, httpDiskCapacity_ = 0;
    PLXValidateBlock validateBlock_;
    PLXCustomCacheResponseBlock customCacheResponse_;
    std::vector<std::shared_ptr<PLXUrlAdapterProtocol>> urlAdapters_;
    std::shared_ptr<PLXParametersAdapterProtocol> paramterAdapters_;
    long requestSerializerType_ = 0, responseSerializerType_ = 0;
    std::optional<std::set<std::string>> acceptableContentTypes_;
    bool allowInvalidCertificates_ = false;
};
