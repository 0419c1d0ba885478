#pragma once
// Small helpers shared by the Net sources (not part of the library's interface): URL pieces, case-blind
// header names, HTTP dates, and the libraries this layer opens itself.
//
// Threading: safe from any thread; all but the library openers are pure functions.
#include <optional>
#include <string>
#include <string_view>

#include "NSURLRequest.h"

namespace netsupport {

struct URLParts {
    std::string scheme;  // lower-case
    std::string host;    // lower-case, without brackets
    int port = 0;        // explicit port or the scheme's default
    std::string path;    // "/" when empty, without query
    std::string query;   // without "?"
};
std::optional<URLParts> parseURL(const std::string& URL);
// What parseURL would make of a URL, without copying it: not a URL, an http(s) URL, or another scheme's.
enum class URLCheck { Malformed, HTTP, OtherScheme };
URLCheck checkHTTPURL(const std::string& URL);

bool equalsIgnoringCase(const std::string& a, const std::string& b);
std::string lowercase(std::string text);
std::string trim(const std::string& text);
// First field with that name, or nullptr.
const std::string* findHeader(const HTTPHeaderFields& fields, const std::string& name);
// "Content-Type" without its parameters and blanks, as sent ("" when absent): a view into the field.
std::string_view contentTypeOf(const HTTPHeaderFields& fields);
// `text` lower-cased equals `lower` (which is compared as it is).
bool equalsLowercased(std::string_view text, std::string_view lower);
void setHeader(HTTPHeaderFields& fields, const std::string& name, const std::string& value);

// The three HTTP date forms (RFC 1123, RFC 850, asctime) → seconds since 1970.
std::optional<double> parseHTTPDate(const std::string& text);
std::string formatHTTPDate(double secondsSince1970);

// The process's temporary folder for Net's own files (downloads in progress).
std::string temporaryDirectory();

// A library this layer opens itself when it is first needed rather than the loader at start (libcurl,
// OpenSSL), and its functions. Without one the work that needed it fails, and the program goes on:
// nullptr, with `failure` set to a line saying which library (`role`: "network", "TLS") and why, and that
// line logged as an error. Each library is opened once per process, so its failure is logged once.
void* openLibrary(const char* soname, const char* role, std::string& failure);
void* librarySymbol(void* library, const char* name, const char* soname, const char* role,
                    std::string& failure);

}  // namespace netsupport
