#pragma once
// AFHTTPRequestSerializer: turns a method, a URL and a parameter dictionary into an NSURLRequest with the
// serializer's header fields and transfer settings. This one encodes parameters as a query string —
// in the URL for GET, HEAD and DELETE, otherwise as an "application/x-www-form-urlencoded" body. Keys and
// values are percent-encoded with everything but the RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~);
// nested dictionaries become "key[sub]=v" and arrays "key[]=v", keys in sorted order.
//
// Subclasses (in this header, each only changes the body): AFJSONRequestSerializer writes the parameters
// as a JSON body, AFPropertyListRequestSerializer as an XML property-list body.
//
// Threading: configure before use; building requests is safe from any thread afterwards.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "AFMultipartFormData.h"
#include "NSURLError.h"
#include "NSURLRequest.h"

class AFHTTPRequestSerializer {
public:
    AFHTTPRequestSerializer();
    virtual ~AFHTTPRequestSerializer() = default;
    static std::shared_ptr<AFHTTPRequestSerializer> serializer() {
        return std::make_shared<AFHTTPRequestSerializer>();
    }

    // Header fields put on every request (by default "Accept-Language" and "User-Agent").
    const HTTPHeaderFields& HTTPRequestHeaders() const { return headers_; }
    std::string valueForHTTPHeaderField(const std::string& field) const;
    void setValue(const std::string& value, const std::string& field);  // "" removes the field
    void setAuthorizationHeaderFieldWithUsername(const std::string& username, const std::string& password);
    void clearAuthorizationHeader();

    double timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }
    NSURLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(NSURLRequestCachePolicy policy) { cachePolicy_ = policy; }
    bool HTTPShouldHandleCookies() const { return handleCookies_; }
    void setHTTPShouldHandleCookies(bool handle) { handleCookies_ = handle; }
    bool allowsCellularAccess() const { return cellular_; }
    void setAllowsCellularAccess(bool allow) { cellular_ = allow; }
    NSURLRequestNetworkServiceType networkServiceType() const { return serviceType_; }
    void setNetworkServiceType(NSURLRequestNetworkServiceType type) { serviceType_ = type; }
    bool HTTPShouldUsePipelining() const { return pipelining_; }
    void setHTTPShouldUsePipelining(bool use) { pipelining_ = use; }
    // Methods whose parameters go into the URL (GET, HEAD, DELETE).
    const std::set<std::string>& HTTPMethodsEncodingParametersInURI() const { return methodsInURI_; }
    void setHTTPMethodsEncodingParametersInURI(std::set<std::string> methods) {
        methodsInURI_ = std::move(methods);
    }
    // Copies this serializer's headers and settings onto another one (used when a new serializer replaces
    // it).
    void copySettingsTo(AFHTTPRequestSerializer& other) const;

    // None (with the error) when the URL is not an http(s) URL or the parameters cannot be encoded.
    std::optional<NSURLRequest> requestWithMethod(const std::string& method, const std::string& URLString,
                                                  const Value& parameters, NSError* error = nullptr) const;
    // A multipart POST (or other method): the parameters as plain fields first, then the block's parts.
    std::optional<NSURLRequest> multipartFormRequestWithMethod(
        const std::string& method, const std::string& URLString, const Value& parameters,
        const std::function<void(AFMultipartFormData&)>& constructingBody, NSError* error = nullptr) const;
    // Applies headers and parameters to a prepared request (the part subclasses change). The request is
    // taken by value: one handed over with std::move is worked on in place, without a copy.
    virtual std::optional<NSURLRequest> requestBySerializingRequest(NSURLRequest request,
                                                                    const Value& parameters,
                                                                    NSError* error = nullptr) const;

    // "a=1&b=x%20y" for {a: 1, b: "x y"}.
    static std::string queryStringFromParameters(const Value& parameters);
    // Percent-encodes everything but A-Z a-z 0-9 - . _ ~.
    static std::string percentEscapedString(const std::string& text);

protected:
    NSURLRequest baseRequest(const std::string& method, const std::string& URLString) const;

private:
    HTTPHeaderFields headers_;
    double timeout_ = NSURLRequest::DefaultTimeoutInterval;
    NSURLRequestCachePolicy cachePolicy_ = NSURLRequestCachePolicy::UseProtocolCachePolicy;
    bool handleCookies_ = true;
    bool cellular_ = true;
    NSURLRequestNetworkServiceType serviceType_ = NSURLRequestNetworkServiceType::Default;
    bool pipelining_ = false;
    std::set<std::string> methodsInURI_{"GET", "HEAD", "DELETE"};
};

// Parameters as a JSON body ("application/json") for methods outside HTTPMethodsEncodingParametersInURI.
class AFJSONRequestSerializer : public AFHTTPRequestSerializer {
public:
    static std::shared_ptr<AFJSONRequestSerializer> serializer() {
        return std::make_shared<AFJSONRequestSerializer>();
    }
    std::optional<NSURLRequest> requestBySerializingRequest(NSURLRequest request, const Value& parameters,
                                                            NSError* error = nullptr) const override;
};

// Parameters as an XML property-list body ("application/x-plist").
class AFPropertyListRequestSerializer : public AFHTTPRequestSerializer {
public:
    static std::shared_ptr<AFPropertyListRequestSerializer> serializer() {
        return std::make_shared<AFPropertyListRequestSerializer>();
    }
    std::optional<NSURLRequest> requestBySerializingRequest(NSURLRequest request, const Value& parameters,
                                                            NSError* error = nullptr) const override;
    // The XML property-list text of a Value (dictionaries, arrays, texts, numbers, booleans, data).
    static std::string propertyListXML(const Value& value);
};
