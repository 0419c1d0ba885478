/*
 * Implements the header-field side of the request. Lookups and changes go through netsupport's
 * findHeader and setHeader, so reading, adding and replacing share one rule for matching names.
 */
#include "NSURLRequest.h"

#include "NetSupport.h"

NSURLRequest::NSURLRequest(std::string URL, NSURLRequestCachePolicy cachePolicy, double timeoutInterval)
    : URL_(std::move(URL)), timeout_(timeoutInterval), cachePolicy_(cachePolicy) {}

std::string NSURLRequest::valueForHTTPHeaderField(const std::string& field) const {
    const std::string* value = netsupport::findHeader(headers_, field);
    return value ? *value : std::string();
}

bool NSURLRequest::hasHTTPHeaderField(const std::string& field) const {
    return netsupport::findHeader(headers_, field) != nullptr;
}

void NSURLRequest::setValue(const std::string& value, const std::string& field) {
    netsupport::setHeader(headers_, field, value);
}

void NSURLRequest::addValue(const std::string& value, const std::string& field) {
    const std::string* existing = netsupport::findHeader(headers_, field);
    // Adding "b" to a field holding "a" stores "a, b"; the joined text is complete before the old
    // value is replaced.
    setValue(existing ? *existing + ", " + value : value, field);
}

void NSURLRequest::setAllHTTPHeaderFields(const HTTPHeaderFields& fields) {
    headers_.clear();
    // Going through setValue merges names that differ only in case, the last value winning.
    for (const auto& [name, value] : fields) setValue(value, name);
}
