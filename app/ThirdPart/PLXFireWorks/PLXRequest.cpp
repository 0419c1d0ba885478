/*
 * Holds the settings of one request and derives its URL and identity from them. The first read of
 * a relative URL combines the shared adapter's configuration with the path and stores the result.
 * The identity text is built from that URL, the method, the parameters and the headers; the hash
 * is computed over the text, and equality uses the hash as a first filter. Since identity reads
 * the URL, asking for a hash also fixes a relative URL, so configure the request and the adapter
 * first.
 */
#include "PLXRequest.h"

#include <algorithm>

#include "NSString+PLXAdditions.h"
#include "PLXFireworkAdapter.h"
#include "PLXLog.h"

std::string PLXRequestMethodName(PLXRequestMethod method) {
    switch (method) {
        case PLXRequestMethodGET:
            return "GET";
        case PLXRequestMethodPOST:
            return "POST";
        case PLXRequestMethodHEAD:
            return "HEAD";
        case PLXRequestMethodPUT:
            return "PUT";
        case PLXRequestMethodDELETE:
            return "DELETE";
        case PLXRequestMethodPATCH:
            return "PATCH";
    }
    // Reached by a number cast to the enum that matches none of the six methods.
    return {};
}

PLXRequest::PLXRequest(std::string relativeUrl)
    : PLXRequest(std::move(relativeUrl), Value(), PLXRequestMethodGET) {}

PLXRequest::PLXRequest(std::string relativeUrl, PLXRequestMethod method)
    : PLXRequest(std::move(relativeUrl), Value(), method) {}

PLXRequest::PLXRequest(std::string relativeUrl, Value parameters, PLXRequestMethod method)
    : parameters_(std::move(parameters)), httpMethod_(method), relativeUrlString_(std::move(relativeUrl)) {}

PLXRequest::~PLXRequest() = default;

std::string PLXRequest::urlString() const {
    if (urlString_) return *urlString_;
    // This branch stores nothing, so an absolute URL follows later changes of the relative string;
    // a built one stays until `setUrlString` replaces it.
    if (relativeUrlString_.rfind("http", 0) == 0) return relativeUrlString_;
    PLXFireworkAdapter& adapter = PLXFireworkAdapter::sharedInstance();
    std::string cdn = adapter.CDNUrl();
    std::string url = (cdn.empty() ? adapter.baseUrl() : cdn) + relativeUrlString_;
    // Each adapter receives the previous one's output, so their order matters.
    for (const auto& urlAdapter : adapter.urlAdapters()) url = urlAdapter->adaptedUrl(url);
    urlString_ = url;
    return url;
}

bool PLXRequest::setHeaderField(const Value& fields) {
    if (!fields.isDictionary()) return false;
    // All values are checked before the first is stored; merging in this loop could leave half of
    // the fields behind on a refusal.
    for (const auto& [name, value] : fields.dictionary()) {
        if (!value.isString()) {
            PLX_LOG("PLXNetWork Error: class of key/value in headerFieldValueDictionary should be NSString.");
            return false;
        }
    }
    for (const auto& [name, value] : fields.dictionary()) headers_[name] = value.string();
    return true;
}

bool PLXRequest::setAuthenticationHeaderFieldWithUserName(const std::string& userName,
                                                          const std::string& password) {
    // Taking the byte as unsigned keeps UTF-8 bytes from 0x80 up from turning negative and
    // counting as control characters.
    auto isControl = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    if (userName.find(':') != std::string::npos || std::any_of(userName.begin(), userName.end(), isControl) ||
        std::any_of(password.begin(), password.end(), isControl)) {
        PLX_LOG("PLXNetWork Error: the user name or password cannot be sent by Basic authentication.");
        return false;
    }
    // User "ab" with password "c" encodes "ab:c" and gives "Basic YWI6Yw==". An earlier
    // Authorization field is replaced.
    headers_["Authorization"] = "Basic " + plx_Base64EncodedStringFromString(userName + ":" + password);
    return true;
}

// This setter and the five below record the name even when the value equals the default, so a
// deliberate 0 or false can be told from a setting never touched.
void PLXRequest::setTimeoutInterval(double seconds) {
    timeoutInterval_ = seconds;
    changed_.insert("timeoutInterval");
}
void PLXRequest::setNetworkServiceType(unsigned long type) {
    networkServiceType_ = type;
    changed_.insert("networkServiceType");
}
void PLXRequest::setAllowsCellularAccess(bool allow) {
    allowsCellularAccess_ = allow;
    changed_.insert("allowsCellularAccess");
}
void PLXRequest::setHTTPShouldHandleCookies(bool handle) {
    HTTPShouldHandleCookies_ = handle;
    changed_.insert("HTTPShouldHandleCookies");
}
void PLXRequest::setHTTPShouldUsePipelining(bool pipelining) {
    HTTPShouldUsePipelining_ = pipelining;
    changed_.insert("HTTPShouldUsePipelining");
}
void PLXRequest::setCacheFreshnessInSecond(unsigned long seconds) {
    cacheFreshnessInSecond_ = seconds;
    changed_.insert("cacheFreshnessInSecond");
}

std::string PLXRequest::identityText() const {
    // Parts are separated by a line break, which percent encoding never leaves in a part, so no two
    // different requests share a text.
    std::string text = urlString();
    text += '\n';
    text += PLXRequestMethodName(httpMethod_);
    text += '\n';
    if (!parameters_.isNull())
        text += parameters_.isDictionary()
                    ? plx_urlParametersStringFromParameters(parameters_)
                    : plx_urlComponentEncodedStringFromString(parameters_.description());
    text += '\n';
    for (const auto& [name, value] : headers_) {
        text += '&';
        text += plx_urlComponentEncodedStringFromString(name);
        text += '=';
        text += plx_urlComponentEncodedStringFromString(value);
    }
    return text;
}

std::uint64_t PLXRequest::hash() const {
    // FNV-1a: the same value for the same text in every run, as the stored cache entries need.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : identityText()) {
        // FNV-1a mixes the byte in before multiplying; swapping the two steps gives other hashes.
        // The unsigned product wraps modulo 2^64, as the algorithm expects.
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool PLXRequest::isEqualToRequest(const PLXRequest& other) const {
    if (this == &other) return true;
    // Different hashes settle the matter, but equal ones don't, since two texts can share a 64-bit
    // hash; the fields are therefore compared as well.
    if (hash() != other.hash()) return false;
    if (urlString() != other.urlString()) return false;
    if (httpMethod_ != other.httpMethod_) return false;
    if (!parameters_.isNull() && parameters_ != other.parameters_) return false;
    return headers_ == other.headers_;
}
