/*
 * Takes http addresses and header fields apart for the networking code, and opens shared libraries
 * at run time. Both URL entry points run the same splitter, which yields views into the caller's
 * text: parseURL copies and lower-cases what it finds, while checkHTTPURL looks only at the
 * scheme. Header lookups and changes go through one ASCII case-blind comparison, so a field is
 * found however its name was capitalised. The library openers report failure through a null result
 * and a message that they also log. No state is kept here between calls.
 */
#include "NetSupport.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "HTTPDate.h"
#include "Log.h"
#include "NSFileManager.h"

namespace netsupport {

namespace {
// What std::tolower does in the C locale the process runs in, without a call per letter (header names and
// URLs are compared on every request).
char lowerASCII(char c) {
    // Only A to Z change; bytes of multi-byte characters pass through as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && lowerASCII(a[i]) != lowerASCII(b[i])) return false;
    return true;
}

std::string lowercaseOf(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = lowerASCII(c);
    return lower;
}

// The pieces of a URL as views into its text; what parseURL copies and lower-cases.
struct URLPieces {
    std::string_view scheme, host, port, path, query;
};

// The views point into `url`, whose text must outlive them. Fails on a missing or empty scheme, an
// unclosed bracket, an empty host or a bad port.
std::optional<URLPieces> findPieces(std::string_view url) {
    URLPieces pieces;
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
    pieces.scheme = url.substr(0, schemeEnd);
    std::size_t authorityStart = schemeEnd + 3;
    std::size_t authorityEnd = authorityStart;
    while (authorityEnd < url.size() && url[authorityEnd] != '/' && url[authorityEnd] != '?' &&
           url[authorityEnd] != '#')
        ++authorityEnd;
    // npos marks a URL that ends with its authority, so path and query stay empty below.
    if (authorityEnd == url.size()) authorityEnd = std::string_view::npos;
    std::string_view authority =
        url.substr(authorityStart, authorityEnd == std::string_view::npos ? std::string_view::npos
                                                                          : authorityEnd - authorityStart);
    // Cuts at the last '@', so one inside a password does not end up in the host: "u:p@q@host:81"
    // leaves "host:81".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    // An IPv6 address has colons of its own, so its port is looked for only after the bracket:
    // "[::1]:8080" gives host "::1" and port "8080".
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        pieces.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            pieces.port = authority.substr(close + 2);
    } else {
        auto colon = authority.rfind(':');
        // Without a colon npos takes the whole text as host. "host:" gives an empty port, which
        // counts as none.
        pieces.host = authority.substr(0, colon);
        if (colon != std::string_view::npos) pieces.port = authority.substr(colon + 1);
    }
    if (pieces.host.empty()) return std::nullopt;
    // At most five digits, so the number parseURL adds up from them fits an int.
    if (!pieces.port.empty() && (!std::all_of(pieces.port.begin(), pieces.port.end(), [](unsigned char c) {
            return std::isdigit(c);
        }) || pieces.port.size() > 5))
        return std::nullopt;
    if (authorityEnd != std::string_view::npos) {
        std::string_view rest = url.substr(authorityEnd);
        // The fragment goes first, so that a '?' inside it does not start a query: "/a?b=1#c?d"
        // gives path "/a" and query "b=1".
        if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
        auto q = rest.find('?');
        pieces.path = rest.substr(0, q);
        if (q != std::string_view::npos) pieces.query = rest.substr(q + 1);
    }
    return pieces;
}

}  // namespace

std::optional<URLParts> parseURL(const std::string& URL) {
    auto pieces = findPieces(URL);
    if (!pieces) return std::nullopt;
    URLParts parts;
    parts.scheme = lowercaseOf(pieces->scheme);
    parts.host = lowercaseOf(pieces->host);
    if (!pieces->port.empty()) {
        parts.port = 0;
        // findPieces let only digits through: "443" goes 4, 44, 443.
        for (char digit : pieces->port) parts.port = parts.port * 10 + (digit - '0');
    } else {
        // Schemes other than https, not just http, get 80.
        parts.port = parts.scheme == "https" ? 443 : 80;
    }
    parts.path = std::string(pieces->path);
    parts.query = std::string(pieces->query);
    if (parts.path.empty()) parts.path.push_back('/');
    return parts;
}

// Every request is checked with it on its way out, so it copies nothing.
URLCheck checkHTTPURL(const std::string& URL) {
    auto pieces = findPieces(URL);
    if (!pieces) return URLCheck::Malformed;
    return sameIgnoringCase(pieces->scheme, "http") || sameIgnoringCase(pieces->scheme, "https")
               ? URLCheck::HTTP
               : URLCheck::OtherScheme;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return sameIgnoringCase(a, b);
}

std::string lowercase(std::string text) {
    for (char& c : text) c = lowerASCII(c);
    return text;
}

std::string trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The pointer leads into `fields` and holds only until they are changed.
const std::string* findHeader(const HTTPHeaderFields& fields, const std::string& name) {
    for (const auto& [key, value] : fields)
        if (equalsIgnoringCase(key, name)) return &value;
    return nullptr;
}

std::string_view contentTypeOf(const HTTPHeaderFields& fields) {
    const std::string* field = findHeader(fields, "Content-Type");
    if (!field) return {};
    std::string_view type(*field);
    // Without a ';' find gives npos and the whole value stays. "text/html ; charset=utf-8" leaves
    // "text/html ", whose blank is cut below.
    type = type.substr(0, type.find(';'));
    const auto begin = type.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    return type.substr(begin, type.find_last_not_of(" \t\r\n") - begin + 1);
}

// Only `text` is folded, so a capital letter in `lower` never matches.
bool equalsLowercased(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowerASCII(text[i]) != lower[i]) return false;
    return true;
}

// An empty value removes the field, or adds nothing when there is none. Only the first match is
// touched, and a replaced value keeps the name as it was first spelled.
void setHeader(HTTPHeaderFields& fields, const std::string& name, const std::string& value) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (equalsIgnoringCase(it->first, name)) {
            if (value.empty()) {
                fields.erase(it);
            } else {
                it->second = value;
            }
            // Leaving at once matters after erase, which invalidates the loop's iterator.
            return;
        }
    }
    if (value.empty()) return;
    // Room for a few fields at the first: a request gets its fields one by one, usually two to four.
    if (fields.capacity() == 0) fields.reserve(4);
    fields.emplace_back(name, value);
}

std::optional<double> parseHTTPDate(const std::string& text) {
    return httpDateFromString(text);
}

std::string formatHTTPDate(double secondsSince1970) {
    return httpDateString(secondsSince1970);
}

std::string temporaryDirectory() {
    // In the app container's tmp so that a download cut in one run can continue in the next.
    std::string dir = AppContainer::temporaryPath() + "/NSURLSessionDownloads";
    std::error_code ec;
    // With `ec` these calls report errors without throwing; the path is returned either way.
    std::filesystem::create_directories(dir, ec);
    // Replaces the folder's permissions, leaving access to the owner alone.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    return dir;
}

namespace {
std::string libraryFailure(const char* soname, const char* role, const char* why) {
    // dlerror may return null, which must not be appended to a string.
    return std::string("the ") + role + " library " + soname + " cannot be used (" +
           (why ? why : "unknown error") + ")";
}
}  // namespace

void* openLibrary(const char* soname, const char* role, std::string& failure) {
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the opening
    // and not a later call. RTLD_LOCAL keeps its symbols from being used to bind libraries loaded
    // afterwards.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        failure = libraryFailure(soname, role, dlerror());
        QLOG_ERROR("Net: " + failure + "; the work that needs it fails");
    }
    return library;
}

// `library` is a handle from openLibrary. `failure` is written only when the symbol is missing, so
// an earlier message survives a successful lookup.
void* librarySymbol(void* library, const char* name, const char* soname, const char* role,
                    std::string& failure) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        // The temporary string lives until the call returns, and libraryFailure copies its text.
        failure = libraryFailure(soname, role, (std::string("no ") + name).c_str());
        QLOG_ERROR("Net: " + failure + "; the work that needs it fails");
    }
    return symbol;
}

}  // namespace netsupport
