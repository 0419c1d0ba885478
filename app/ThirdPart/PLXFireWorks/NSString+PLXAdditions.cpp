/*
 * Turns text and parameter dictionaries into the encoded forms a request needs; the URL builder
 * calls the query builder, which encodes each key and value separately.
 */
#include "Crypto.h"
#include "NSString+PLXAdditions.h"

std::string plx_Base64EncodedStringFromString(const std::string& text) {
    return base64Encode(std::string_view(text));
}

std::string plx_urlEncodedStringFromString(const std::string& text) {
    return percentEncode(text, kURLPathCharacterSet);
}

std::string plx_urlComponentEncodedStringFromString(const std::string& text) {
    return percentEncode(text, kURLUnreservedCharacterSet);
}

std::string plx_urlParametersStringFromParameters(const Value& parameters) {
    std::string result;
    if (!parameters.isDictionary()) return result;
    // The dictionary keeps its keys sorted, so equal dictionaries always give the same text.
    for (const auto& [key, value] : parameters.dictionary()) {
        // Every pair gets a leading '&', so {b: 2, a: "x y"} gives "&a=x%20y&b=2".
        result += '&';
        result += plx_urlComponentEncodedStringFromString(key);
        result += '=';
        result += plx_urlComponentEncodedStringFromString(value.description());
    }
    return result;
}

std::string plx_urlStringWithOriginUrlString(const std::string& url, const Value& parameters) {
    std::string query = plx_urlParametersStringFromParameters(parameters);
    if (query.empty()) return url;
    // The query's leading '&' joins it to an existing one: "p?x=1" becomes "p?x=1&a=1", while "p"
    // drops it and becomes "p?a=1".
    if (url.find('?') != std::string::npos) return url + query;
    return url + "?" + query.substr(1);
}

std::string plx_md5StringFromString(const std::string& text) {
    return md5Hex(std::string_view(text));
}
