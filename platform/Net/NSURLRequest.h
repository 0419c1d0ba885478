#pragma once
// NSURLRequest: what to send — URL, method, header fields, body and the transfer settings (timeout,
// cache policy, cookie handling, cellular access, service type, pipelining). NSMutableURLRequest is the
// same value: in C++ a non-const NSURLRequest is the mutable one.
//
// A plain value; copy it freely between threads. Header names compare without regard to case; a field
// set again keeps the name as first written and takes the new value.
#include <string>
#include <utility>
#include <vector>

#include "Value.h"

enum class NSURLRequestCachePolicy {
    UseProtocolCachePolicy = 0,        // a stored response is used until its "Expires"
    ReloadIgnoringLocalCacheData = 1,  // always asks the network
    ReturnCacheDataElseLoad = 2,       // a stored response even when stale, else the network
    ReturnCacheDataDontLoad = 3,       // a stored response or a failure, never the network
};

enum class NSURLRequestNetworkServiceType { Default = 0, VoIP = 1, Video = 2, Background = 3, Voice = 4 };

// What an answer is for, which sets how large it may grow and how long it may take (see
// NSURLSessionConfiguration::limitsFor). Download tasks are always Download.
enum class NSURLResponseKind { API = 0, Image = 1, Download = 2 };

using HTTPHeaderFields = std::vector<std::pair<std::string, std::string>>;

class NSURLRequest {
public:
    static constexpr double DefaultTimeoutInterval = 60;

    NSURLRequest() = default;
    explicit NSURLRequest(
        std::string URL,
        NSURLRequestCachePolicy cachePolicy = NSURLRequestCachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = DefaultTimeoutInterval);
    static NSURLRequest requestWithURL(std::string URL) { return NSURLRequest(std::move(URL)); }

    const std::string& URL() const { return URL_; }
    void setURL(std::string URL) { URL_ = std::move(URL); }
    const std::string& HTTPMethod() const { return method_; }  // "GET" unless set
    void setHTTPMethod(std::string method) { method_ = std::move(method); }

    const HTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }
    // Empty text when the field is absent.
    std::string valueForHTTPHeaderField(const std::string& field) const;
    bool hasHTTPHeaderField(const std::string& field) const;
    // Sets (replaces) a field; an empty value removes it.
    void setValue(const std::string& value, const std::string& field);
    // Appends ", value" to an existing field, or sets it.
    void addValue(const std::string& value, const std::string& field);
    void setAllHTTPHeaderFields(const HTTPHeaderFields& fields);

    const Bytes& HTTPBody() const { return body_; }
    void setHTTPBody(Bytes body) { body_ = std::move(body); }
    void setHTTPBody(const std::string& body) { body_.assign(body.begin(), body.end()); }

    // Seconds without any progress before the request fails with NSURLErrorTimedOut.
    double timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }
    NSURLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(NSURLRequestCachePolicy policy) { cachePolicy_ = policy; }
    // Whether the shared cookie store adds its cookies and takes Set-Cookie from the answer.
    bool HTTPShouldHandleCookies() const { return handleCookies_; }
    void setHTTPShouldHandleCookies(bool handle) { handleCookies_ = handle; }
    bool allowsCellularAccess() const { return cellular_; }
    void setAllowsCellularAccess(bool allow) { cellular_ = allow; }
    NSURLRequestNetworkServiceType networkServiceType() const { return serviceType_; }
    void setNetworkServiceType(NSURLRequestNetworkServiceType type) { serviceType_ = type; }
    bool HTTPShouldUsePipelining() const { return pipelining_; }
    void setHTTPShouldUsePipelining(bool use) { pipelining_ = use; }
    NSURLResponseKind responseKind() const { return responseKind_; }
    void setResponseKind(NSURLResponseKind kind) { responseKind_ = kind; }

private:
    std::string URL_;
    std::string method_ = "GET";
    HTTPHeaderFields headers_;
    Bytes body_;
    double timeout_ = DefaultTimeoutInterval;
    NSURLRequestCachePolicy cachePolicy_ = NSURLRequestCachePolicy::UseProtocolCachePolicy;
    bool handleCookies_ = true;
    bool cellular_ = true;
    NSURLRequestNetworkServiceType serviceType_ = NSURLRequestNetworkServiceType::Default;
    bool pipelining_ = false;
    NSURLResponseKind responseKind_ = NSURLResponseKind::API;
};

using NSMutableURLRequest = NSURLRequest;
