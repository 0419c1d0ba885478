#pragma once
// NSHTTPURLResponse: what came back — the URL answered (after redirects), the status code, the HTTP
// version text and the header fields in arrival order.
//
// A plain value; copy it freely between threads. Header names compare without regard to case.
#include <string>

#include "NSURLRequest.h"

class NSHTTPURLResponse {
public:
    NSHTTPURLResponse() = default;
    NSHTTPURLResponse(std::string URL, long statusCode, std::string HTTPVersion,
                      HTTPHeaderFields headerFields);

    const std::string& URL() const { return URL_; }
    long statusCode() const { return statusCode_; }
    const std::string& HTTPVersion() const { return version_; }
    const HTTPHeaderFields& allHeaderFields() const { return headers_; }
    // The value of the first field with that name (case ignored); "" when absent.
    std::string valueForHTTPHeaderField(const std::string& field) const;
    bool hasHeaderField(const std::string& field) const;
    // "Content-Type" without parameters, lower-cased ("application/json"); "" when absent.
    std::string MIMEType() const;
    // "charset" of Content-Type; "" when absent.
    std::string textEncodingName() const;
    // Content-Length, or -1 when unknown.
    long long expectedContentLength() const;
    // The header fields as a dictionary of texts (the last of repeated fields wins).
    Value allHeaderFieldsDictionary() const;

    static std::string localizedStringForStatusCode(long statusCode);

private:
    std::string URL_;
    long statusCode_ = 0;
    std::string version_ = "HTTP/1.1";
    HTTPHeaderFields headers_;
};
