#pragma once
// NSURLSessionConfiguration: how a session behaves — its kind (default, ephemeral, background with an
// identifier), timeouts, extra header fields, cookie store and URL cache. The default and background
// kinds use the shared cookie store and the shared URL cache; an ephemeral configuration gets its own
// in-memory store and cache, dropped with the session.
//
// Certificates and host names are always verified for https, against the system's trust store unless
// the configuration names a CA certificate file (PEM) to trust in its place (a test server's or a
// private deployment's authority). Nothing turns verification off.
//
// Limits by kind of answer (NSURLResponseKind): the largest body accepted and the time a whole transfer
// may take, beside the request's own timeout (which counts only time without progress).
//
// Threading: a plain value, copied into the session when it is made.
#include <cstdint>
#include <memory>
#include <string>

#include "NSURLRequest.h"

class NSHTTPCookieStorage;
class NSURLCache;

struct NSURLTransferLimits {
    std::int64_t maximumBytes = 0;  // body bytes; 0: no limit
    double timeoutForResource = 0;  // seconds for the whole transfer; 0: no limit
};

class NSURLSessionConfiguration {
public:
    enum class Kind { Default, Ephemeral, Background };

    static NSURLSessionConfiguration defaultSessionConfiguration();
    static NSURLSessionConfiguration ephemeralSessionConfiguration();
    static NSURLSessionConfiguration backgroundSessionConfigurationWithIdentifier(std::string identifier);

    Kind kind() const { return kind_; }
    const std::string& identifier() const { return identifier_; }

    const NSURLTransferLimits& limitsFor(NSURLResponseKind kind) const {
        return limits_[static_cast<int>(kind)];
    }
    void setLimits(NSURLResponseKind kind, NSURLTransferLimits limits) {
        limits_[static_cast<int>(kind)] = limits;
    }

    double timeoutIntervalForRequest() const { return timeoutForRequest_; }
    void setTimeoutIntervalForRequest(double seconds) { timeoutForRequest_ = seconds; }
    // Added to every request that does not set the field itself.
    const HTTPHeaderFields& HTTPAdditionalHeaders() const { return additionalHeaders_; }
    void setHTTPAdditionalHeaders(HTTPHeaderFields fields) { additionalHeaders_ = std::move(fields); }
    NSURLRequestCachePolicy requestCachePolicy() const { return cachePolicy_; }
    void setRequestCachePolicy(NSURLRequestCachePolicy policy) { cachePolicy_ = policy; }
    bool HTTPShouldSetCookies() const { return shouldSetCookies_; }
    void setHTTPShouldSetCookies(bool set) { shouldSetCookies_ = set; }
    bool allowsCellularAccess() const { return cellular_; }
    void setAllowsCellularAccess(bool allow) { cellular_ = allow; }
    long HTTPMaximumConnectionsPerHost() const { return maxConnections_; }
    void setHTTPMaximumConnectionsPerHost(long count) { maxConnections_ = count; }

    // nullptr: no cookies are stored or sent.
    const std::shared_ptr<NSHTTPCookieStorage>& HTTPCookieStorage() const { return cookieStorage_; }
    void setHTTPCookieStorage(std::shared_ptr<NSHTTPCookieStorage> storage) {
        cookieStorage_ = std::move(storage);
    }
    // nullptr: nothing is cached.
    const std::shared_ptr<NSURLCache>& URLCache() const { return URLCache_; }
    void setURLCache(std::shared_ptr<NSURLCache> cache) { URLCache_ = std::move(cache); }

    // The CA certificate file (PEM) trusted for https instead of the system store; "" (the default):
    // the system store. Verification itself stays on.
    const std::string& certificateAuthorityFile() const { return certificateAuthorityFile_; }
    void setCertificateAuthorityFile(std::string path) { certificateAuthorityFile_ = std::move(path); }

private:
    Kind kind_ = Kind::Default;
    std::string identifier_;
    double timeoutForRequest_ = 60;
    HTTPHeaderFields additionalHeaders_;
    NSURLRequestCachePolicy cachePolicy_ = NSURLRequestCachePolicy::UseProtocolCachePolicy;
    bool shouldSetCookies_ = true;
    bool cellular_ = true;
    long maxConnections_ = 6;
    std::shared_ptr<NSHTTPCookieStorage> cookieStorage_;
    std::shared_ptr<NSURLCache> URLCache_;
    std::string certificateAuthorityFile_;
    // API answers, images, downloads to file.
    NSURLTransferLimits limits_[3] = {{8 << 20, 300}, {16 << 20, 300}, {std::int64_t{1} << 30, 3600}};
};
