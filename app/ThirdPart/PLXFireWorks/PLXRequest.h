#pragma once
// PLXRequest: the description of one HTTP request of the request framework: path (or absolute URL),
// parameters, method, extra header fields, transfer settings, the cache pattern with its freshness time,
// and two free fields for the caller. PLXFirework derives from it and adds sending; feature services
// never send a bare PLXRequest.
//
// The full URL is built on its first read from the framework configuration (PLXFireworkAdapter) and then
// kept. The request's identity (`hash`, equality) is a canonical text of URL, method, parameters and
// headers with a 64-bit hash that is the same in every run; the freshness cache keys its entries by it.
//
// Threading: built and configured on one thread before it is started; the framework then reads it on the
// main thread. Not synchronised.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "NSURLRequest.h"
#include "Value.h"

// 1 GET, 2 POST, 3 HEAD, 4 PUT, 5 DELETE, 6 PATCH; any other value is never sent.
enum PLXRequestMethod : long {
    PLXRequestMethodGET = 1,
    PLXRequestMethodPOST = 2,
    PLXRequestMethodHEAD = 3,
    PLXRequestMethodPUT = 4,
    PLXRequestMethodDELETE = 5,
    PLXRequestMethodPATCH = 6,
};

// 1 no cache, 2 HTTP cache by the response's cache headers, 3 freshness cache of the parsed JSON.
enum PLXCachePattern : long {
    PLXCachePatternNone = 1,
    PLXCachePatternHTTP = 2,
    PLXCachePatternFreshness = 3,
};

using PLXHeaderFields = std::map<std::string, std::string>;

// "GET", "POST", ... for the six methods, "" for any other value.
std::string PLXRequestMethodName(PLXRequestMethod method);

class PLXRequest {
public:
    explicit PLXRequest(std::string relativeUrl);
    PLXRequest(std::string relativeUrl, PLXRequestMethod method);
    // The designated initializer. `parameters` null means none; a dictionary is kept as the request's
    // own copy (parameter adapters may later change it).
    PLXRequest(std::string relativeUrl, Value parameters, PLXRequestMethod method);
    virtual ~PLXRequest();

    // Full URL: an absolute relative string ("http...") as it is; else the CDN URL (when non-empty) or
    // the base URL, followed by the relative string, passed through the URL adapters; fixed once read.
    std::string urlString() const;
    void setUrlString(std::string url) { urlString_ = std::move(url); }

    const Value& parameters() const { return parameters_; }
    void setParameters(Value parameters) { parameters_ = std::move(parameters); }
    PLXRequestMethod httpMethod() const { return httpMethod_; }
    void setHttpMethod(PLXRequestMethod method) { httpMethod_ = method; }
    const PLXHeaderFields& httpHeaders() const { return headers_; }
    const std::string& relativeUrlString() const { return relativeUrlString_; }
    void setRelativeUrlString(std::string url) { relativeUrlString_ = std::move(url); }

    // Merges header fields, all or nothing: when any value is not a text, none is added and the
    // framework's error log is written. Answers whether they were added.
    bool setHeaderField(const Value& fields);
    // Standard HTTP Basic authentication: the field "Authorization" = "Basic " and the Base64 of
    // "user:password". Refused (false, nothing set) for a user name holding ":" (Basic cannot carry it)
    // and for control characters in either text. The secret is kept in the field only, never logged.
    bool setAuthenticationHeaderFieldWithUserName(const std::string& userName, const std::string& password);

    // The six observed transfer settings: every setter records its name in changedObserveKeyPaths.
    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds);
    unsigned long networkServiceType() const { return networkServiceType_; }
    void setNetworkServiceType(unsigned long type);
    bool allowsCellularAccess() const { return allowsCellularAccess_; }
    void setAllowsCellularAccess(bool allow);
    bool HTTPShouldHandleCookies() const { return HTTPShouldHandleCookies_; }
    void setHTTPShouldHandleCookies(bool handle);
    bool HTTPShouldUsePipelining() const { return HTTPShouldUsePipelining_; }
    void setHTTPShouldUsePipelining(bool pipelining);
    unsigned long cacheFreshnessInSecond() const { return cacheFreshnessInSecond_; }
    void setCacheFreshnessInSecond(unsigned long seconds);
    const std::set<std::string>& changedObserveKeyPaths() const { return changed_; }

    PLXCachePattern cachePattern() const { return cachePattern_; }
    void setCachePattern(PLXCachePattern pattern) { cachePattern_ = pattern; }
    // 1 from the network, 2 from the freshness cache; set when the result is delivered.
    long dataSource() const { return dataSource_; }
    void setDataSource(long source) { dataSource_ = source; }
    // A ready-made request sent unchanged (no base URL, parameters, adapters or serializers).
    const std::optional<NSURLRequest>& customRequest() const { return customRequest_; }
    void setCustomRequest(std::optional<NSURLRequest> request) { customRequest_ = std::move(request); }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    const Value& userInfo() const { return userInfo_; }
    void setUserInfo(Value info) { userInfo_ = std::move(info); }

    // Identity: the canonical text (URL, method, sorted and encoded parameters and headers, separated)
    // and its stable 64-bit FNV-1a hash.
    std::string identityText() const;
    std::uint64_t hash() const;
    bool isEqualToRequest(const PLXRequest& other) const;

private:
    mutable std::optional<std::string> urlString_;
    Value parameters_;
    PLXRequestMethod httpMethod_;
    PLXHeaderFields headers_;
    std::string relativeUrlString_;
    double timeoutInterval_ = 0;
    unsigned long networkServiceType_ = 0;
    bool allowsCellularAccess_ = false;
    bool HTTPShouldHandleCookies_ = false;
    bool HTTPShouldUsePipelining_ = false;
    unsigned long cacheFreshnessInSecond_ = 0;
    std::set<std::string> changed_;
    PLXCachePattern cachePattern_ = PLXCachePatternNone;
    long dataSource_ = 0;
    std::optional<NSURLRequest> customRequest_;
    long tag_ = 0;
    Value userInfo_;
};
