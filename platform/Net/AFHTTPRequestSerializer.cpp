/*
 * Turns a method, a URL string and a Value of parameters into an NSURLRequest. requestWithMethod
 * checks its input, builds a base request from the stored settings and passes it to
 * requestBySerializingRequest, which adds the default headers and places the parameters in the
 * query or the body. The JSON and property list serializers leave methods with URI parameters to
 * that base step; for other methods they let it set the headers and then replace the body.
 * Multipart requests take a separate path and fill an AFMultipartFormData instead.
 */
#include "AFHTTPRequestSerializer.h"

#include <cstdio>
#include <utility>

#include "NetSupport.h"
#include "PropertyList.h"

namespace {
const char* const kHex = "0123456789ABCDEF";

// Encodes three bytes at a time as four table characters: "abc" is 0x616263, which splits into 24,
// 22, 9, 35 and gives "YWJj". The casts to unsigned char keep bytes above 127 from being
// sign-extended into the other bits of n.
std::string base64(const std::string& text) {
    static const char* const table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for texts shorter than two bytes.
    for (; i + 2 < text.size(); i += 3) {
        unsigned n =
            (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
        out += {table[n >> 18], table[(n >> 12) & 63], table[(n >> 6) & 63], table[n & 63]};
    }
    // One byte left fills two characters and two pads ("a" gives "YQ=="); two bytes left fill
    // three characters and one pad ("ab" gives "YWI=").
    if (i + 1 == text.size()) {
        unsigned n = (unsigned char)text[i] << 16;
        out += {table[n >> 18], table[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == text.size()) {
        unsigned n = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8;
        out += {table[n >> 18], table[(n >> 12) & 63], table[(n >> 6) & 63], '='};
    }
    return out;
}

// Flattens nested parameters depth first into key and value pairs, carrying the path in the key:
// {"a":{"b":[1,2]}} gives a[b][]=1 and a[b][]=2. An empty key marks the top level, where names
// stand without brackets. Empty dictionaries and arrays add no pair, while null adds its key with
// an empty value.
void appendPairs(std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key,
                 const Value& value) {
    if (value.isDictionary()) {
        for (const auto& [k, v] : value.dictionary())
            appendPairs(pairs, key.empty() ? k : key + "[" + k + "]", v);
    } else if (value.isArray()) {
        for (const auto& v : value.array()) appendPairs(pairs, key + "[]", v);
    } else if (value.isNull()) {
        pairs.emplace_back(key, std::string());
    } else if (value.isBool()) {
        pairs.emplace_back(key, value.boolValue() ? "1" : "0");
    } else if (value.isData()) {
        const Bytes& b = value.bytes();
        // Data goes in as raw bytes, not base64; percentEscapedString makes them fit for a query,
        // and multipart forms receive them as they are.
        pairs.emplace_back(key, std::string(b.begin(), b.end()));
    } else {
        pairs.emplace_back(key, value.stringValue());
    }
}

bool isHTTPURL(const std::string& URL) {
    return netsupport::checkHTTPURL(URL) == netsupport::URLCheck::HTTP;
}

// Puts the refused string into userInfo so the caller can see which URL failed.
NSError badURLError(const std::string& URL) {
    NSError error = makeNetError(NSURLErrorDomain, NSURLErrorBadURL, "unsupported URL");
    error.userInfo.set(NSURLErrorFailingURLStringErrorKey, URL);
    return error;
}

}  // namespace

AFHTTPRequestSerializer::AFHTTPRequestSerializer() {
    headers_.emplace_back("Accept-Language", "zh-Hans-CN;q=1, en;q=0.9");
    headers_.emplace_back("User-Agent", "Quillon (Linux)");
}

std::string AFHTTPRequestSerializer::valueForHTTPHeaderField(const std::string& field) const {
    const std::string* value = netsupport::findHeader(headers_, field);
    return value ? *value : std::string();
}

void AFHTTPRequestSerializer::setValue(const std::string& value, const std::string& field) {
    netsupport::setHeader(headers_, field, value);
}

void AFHTTPRequestSerializer::setAuthorizationHeaderFieldWithUsername(const std::string& username,
                                                                      const std::string& password) {
    // Basic authentication joins the two with a colon before encoding, so a username containing a
    // colon would be split in the wrong place by the server.
    setValue("Basic " + base64(username + ":" + password), "Authorization");
}

void AFHTTPRequestSerializer::clearAuthorizationHeader() {
    setValue("", "Authorization");
}

// Copies field by field, so a setting added to the class must be added here too or the other
// serializer keeps its own value.
void AFHTTPRequestSerializer::copySettingsTo(AFHTTPRequestSerializer& other) const {
    other.headers_ = headers_;
    other.timeout_ = timeout_;
    other.cachePolicy_ = cachePolicy_;
    other.handleCookies_ = handleCookies_;
    other.cellular_ = cellular_;
    other.serviceType_ = serviceType_;
    other.pipelining_ = pipelining_;
    other.methodsInURI_ = methodsInURI_;
}

// Works on bytes, so each byte of a multibyte character is escaped separately and a space becomes
// %20, not a plus sign. The loop variable is unsigned because std::isalnum is undefined for
// negative values and the shift needs a value from 0 to 255.
std::string AFHTTPRequestSerializer::percentEscapedString(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Parameters that are not a dictionary have no names to send, so they give an empty string. The
// brackets made by appendPairs are escaped as well: a[b]=1 becomes a%5Bb%5D=1.
std::string AFHTTPRequestSerializer::queryStringFromParameters(const Value& parameters) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (parameters.isDictionary()) appendPairs(pairs, std::string(), parameters);
    std::string query;
    for (const auto& [key, value] : pairs) {
        if (!query.empty()) query += '&';
        query += percentEscapedString(key);
        query += '=';
        query += percentEscapedString(value);
    }
    return query;
}

// Applies the stored settings except the headers, which the callers add because they differ on
// whether existing fields win.
NSURLRequest AFHTTPRequestSerializer::baseRequest(const std::string& method,
                                                  const std::string& URLString) const {
    NSURLRequest request(URLString, cachePolicy_, timeout_);
    request.setHTTPMethod(method);
    request.setHTTPShouldHandleCookies(handleCookies_);
    request.setAllowsCellularAccess(cellular_);
    request.setNetworkServiceType(serviceType_);
    request.setHTTPShouldUsePipelining(pipelining_);
    return request;
}

std::optional<NSURLRequest> AFHTTPRequestSerializer::requestWithMethod(const std::string& method,
                                                                       const std::string& URLString,
                                                                       const Value& parameters,
                                                                       NSError* error) const {
    if (method.empty() || !isHTTPURL(URLString)) {
        if (error) *error = badURLError(URLString);
        return std::nullopt;
    }
    return requestBySerializingRequest(baseRequest(method, URLString), parameters, error);
}

std::optional<NSURLRequest> AFHTTPRequestSerializer::requestBySerializingRequest(NSURLRequest request,
                                                                                 const Value& parameters,
                                                                                 NSError*) const {
    // Headers already on the request win over the serializer's defaults.
    for (const auto& [name, value] : headers_)
        if (!request.hasHTTPHeaderField(name)) request.setValue(value, name);
    std::string query = queryStringFromParameters(parameters);
    if (methodsInURI_.count(request.HTTPMethod())) {
        if (!query.empty()) {
            std::string url = request.URL();
            // Extends an existing query: "?x=1" with y=2 becomes "?x=1&y=2".
            url += (url.find('?') == std::string::npos ? "?" : "&") + query;
            request.setURL(url);
        }
    } else {
        if (!request.hasHTTPHeaderField("Content-Type"))
            request.setValue("application/x-www-form-urlencoded", "Content-Type");
        request.setHTTPBody(query);
    }
    return request;
}

std::optional<NSURLRequest> AFHTTPRequestSerializer::multipartFormRequestWithMethod(
    const std::string& method, const std::string& URLString, const Value& parameters,
    const std::function<void(AFMultipartFormData&)>& constructingBody, NSError* error) const {
    // Methods that carry parameters in the URI are refused too, because a form needs a body; every
    // refusal reports the same bad URL error.
    if (method.empty() || methodsInURI_.count(method) || !isHTTPURL(URLString)) {
        if (error) *error = badURLError(URLString);
        return std::nullopt;
    }
    NSURLRequest request = baseRequest(method, URLString);
    for (const auto& [name, value] : headers_) request.setValue(value, name);
    AFMultipartFormData form;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (parameters.isDictionary()) appendPairs(pairs, std::string(), parameters);
    // Parameters become the first parts, ahead of whatever constructingBody appends.
    for (const auto& [key, value] : pairs) form.appendPartWithFormData(value, key);
    if (constructingBody) constructingBody(form);
    // Set after the default headers so that the form's own content type replaces any Content-Type
    // among them.
    request.setValue(form.contentType(), "Content-Type");
    request.setHTTPBody(form.body());
    return request;
}

std::optional<NSURLRequest> AFJSONRequestSerializer::requestBySerializingRequest(NSURLRequest source,
                                                                                 const Value& parameters,
                                                                                 NSError* error) const {
    if (HTTPMethodsEncodingParametersInURI().count(source.HTTPMethod()))
        return AFHTTPRequestSerializer::requestBySerializingRequest(std::move(source), parameters, error);
    // The null Value makes the base step add headers without encoding the parameters, which are
    // written below in JSON.
    auto request = AFHTTPRequestSerializer::requestBySerializingRequest(std::move(source), Value(), error);
    if (!request) return request;
    request->setHTTPBody(Bytes());
    if (!parameters.isNull()) {
        // Replaces the form type set by the base step, or one the caller chose.
        request->setValue("application/json", "Content-Type");
        request->setHTTPBody(parameters.toJSON());
    }
    return request;
}

std::string AFPropertyListRequestSerializer::propertyListXML(const Value& value) {
    return PropertyList::toXML(value);
}

std::optional<NSURLRequest> AFPropertyListRequestSerializer::requestBySerializingRequest(
    NSURLRequest source, const Value& parameters, NSError* error) const {
    if (HTTPMethodsEncodingParametersInURI().count(source.HTTPMethod()))
        return AFHTTPRequestSerializer::requestBySerializingRequest(std::move(source), parameters, error);
    // As in the JSON serializer, the base step gets a null Value and serves only to add headers;
    // its body is then replaced by the XML.
    auto request = AFHTTPRequestSerializer::requestBySerializingRequest(std::move(source), Value(), error);
    if (!request) return request;
    request->setHTTPBody(Bytes());
    if (!parameters.isNull()) {
        request->setValue("application/x-plist", "Content-Type");
        request->setHTTPBody(propertyListXML(parameters));
    }
    return request;
}
