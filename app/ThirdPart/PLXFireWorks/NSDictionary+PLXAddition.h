#pragma once
// Readers of the cache-relevant fields of a response's header fields, and the rule that decides whether a
// response may enter the URL cache. Fields are looked up without regard to case, except "Date", which is
// looked up under exactly that name. "Now" is the app clock's wall time.
//
// Threading: stateless, safe from any thread.
#include <optional>
#include <string>

#include "NSURLRequest.h"

// The value of the first field, in order, whose name equals `key` ignoring case.
std::optional<std::string> plx_objectForInsensitiveKey(const HTTPHeaderFields& headers,
                                                       const std::string& key);
bool plx_isContentTypeImage(const HTTPHeaderFields& headers);
// Any of Cache-Control, Etag, Last-Modified, Expires.
bool plx_hasHTTPCacheHeaders(const HTTPHeaderFields& headers);
bool plx_isCacheable(const HTTPHeaderFields& headers);
// Expires when it parses; else now plus max-age; else none.
std::optional<double> plx_cacheExpireDate(const HTTPHeaderFields& headers);
// The "Date" field; now when absent; none when present but unparseable.
std::optional<double> plx_Date(const HTTPHeaderFields& headers);
// max-age (exact case) of Cache-Control as decimal text, sign kept; none without one.
std::optional<std::string> plx_MaxAge(const HTTPHeaderFields& headers);
std::optional<double> plx_Expires(const HTTPHeaderFields& headers);
std::optional<double> plx_LastModified(const HTTPHeaderFields& headers);

// The headers a cacheable response is stored with: "Expires" added where the response gives no lifetime
// (its date plus 180 s without any cache header; 0.2 × (date − Last-Modified), clamped to 0…86,400 s,
// without Expires or max-age; 180 s when Last-Modified does not parse either). None when the response may
// not be stored. A present but unparseable "Date" removes "Expires" instead of computing it.
std::optional<HTTPHeaderFields> plx_headersForCaching(const HTTPHeaderFields& headers);
