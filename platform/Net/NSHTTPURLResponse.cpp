/*
 * Answers questions about a received response by working them out from the stored header fields on
 * each call. Nothing is cached, so the results follow directly from the constructor's arguments.
 * Lookups go through netsupport::findHeader, and absent or unusable fields turn into an empty text
 * or -1 rather than an error.
 */
#include "NSHTTPURLResponse.h"

#include <cstdlib>

#include "NetSupport.h"

NSHTTPURLResponse::NSHTTPURLResponse(std::string URL, long statusCode, std::string HTTPVersion,
                                     HTTPHeaderFields headerFields)
    : URL_(std::move(URL)),
      statusCode_(statusCode),
      version_(std::move(HTTPVersion)),
      headers_(std::move(headerFields)) {}

// Absent and empty fields both give an empty text here; hasHeaderField tells them apart.
std::string NSHTTPURLResponse::valueForHTTPHeaderField(const std::string& field) const {
    const std::string* value = netsupport::findHeader(headers_, field);
    return value ? *value : std::string();
}

bool NSHTTPURLResponse::hasHeaderField(const std::string& field) const {
    return netsupport::findHeader(headers_, field) != nullptr;
}

std::string NSHTTPURLResponse::MIMEType() const {
    return netsupport::lowercase(std::string(netsupport::contentTypeOf(headers_)));
}

// Lower-casing first lets "Charset=" match too, and makes the result lower-case. For `text/html;
// charset="UTF-8"; x=1` the text after the 8 characters of "charset=" is cut at the semicolon,
// trimmed and unquoted, giving utf-8.
std::string NSHTTPURLResponse::textEncodingName() const {
    std::string type = netsupport::lowercase(valueForHTTPHeaderField("Content-Type"));
    auto at = type.find("charset=");
    if (at == std::string::npos) return {};
    std::string name = type.substr(at + 8);
    name = name.substr(0, name.find(';'));
    name = netsupport::trim(name);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return name;
}

long long NSHTTPURLResponse::expectedContentLength() const {
    const std::string* value = netsupport::findHeader(headers_, "Content-Length");
    if (!value || value->empty()) return -1;
    char* end = nullptr;
    long long length = std::strtoll(value->c_str(), &end, 10);
    // The number must fill the whole field and not be negative: "512" gives 512, while "512 bytes"
    // and "-5" give -1.
    return (end && *end == '\0' && length >= 0) ? length : -1;
}

Value NSHTTPURLResponse::allHeaderFieldsDictionary() const {
    Value dictionary = Value::emptyDictionary();
    // A repeated name overwrites its earlier value, so code that needs every Set-Cookie field must
    // walk allHeaderFields instead.
    for (const auto& [name, value] : headers_) dictionary.set(name, value);
    return dictionary;
}

std::string NSHTTPURLResponse::localizedStringForStatusCode(long statusCode) {
    switch (statusCode) {
        case 200:
            return "no error";
        case 201:
            return "created";
        case 204:
            return "no content";
        case 206:
            return "partial content";
        case 301:
            return "moved permanently";
        case 302:
            return "found";
        case 304:
            return "not modified";
        case 400:
            return "bad request";
        case 401:
            return "unauthorized";
        case 403:
            return "forbidden";
        case 404:
            return "not found";
        case 416:
            return "requested range not satisfiable";
        case 500:
            return "internal server error";
        case 502:
            return "bad gateway";
        case 503:
            return "service unavailable";
        case 504:
            return "gateway timed out";
        default:
            break;
    }
    // Codes without a text of their own fall back to their class. The checks run from high to low,
    // so the first hit decides: 418 passes the 500 test and gives "client error".
    if (statusCode >= 500) return "server error";
    if (statusCode >= 400) return "client error";
    if (statusCode >= 300) return "redirected";
    if (statusCode >= 200) return "success";
    return "informational";
}
