#pragma once
// String helpers of the request framework: Base64, percent encoding, the query-string builder, appending
// a query to a URL, MD5.
//
// Query strings are written in a canonical form: keys in sorted order, keys and values percent-encoded
// with the RFC 3986 unreserved set, so a value holding "&", "=" or "+" reaches the server as itself and
// two different parameter sets never give the same text.
//
// Threading: stateless, safe from any thread.
#include <string>

#include "Value.h"

// Standard Base64 (padded, no line breaks) of the text's UTF-8 bytes.
std::string plx_Base64EncodedStringFromString(const std::string& text);
// Percent-encodes every character outside the URL-path set (letters, digits and ! $ & ' ( ) * + , - . / : = @
// _ ~).
std::string plx_urlEncodedStringFromString(const std::string& text);
// Percent-encodes everything but the RFC 3986 unreserved characters (used for query keys and values).
std::string plx_urlComponentEncodedStringFromString(const std::string& text);
// "" for null or an empty dictionary; else "&k1=v1&k2=v2" in key order, keys and values encoded.
// A value is written as its description text (numbers as digits, arrays and dictionaries as JSON).
std::string plx_urlParametersStringFromParameters(const Value& parameters);
// The URL with the parameters appended after "?" (or "&" when the URL already holds a query).
std::string plx_urlStringWithOriginUrlString(const std::string& url, const Value& parameters);
// MD5 of the UTF-8 bytes as 32 lower-case hex digits.
std::string plx_md5StringFromString(const std::string& text);
