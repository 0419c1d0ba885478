// links: Net
// Addresses from outside (links in notices and pages, redirects, the name service's answers) are split
// before every request: any bytes split or are refused without a crash, and what splits is whole (a
// host, a port a socket can take, a path that starts at the root and holds neither query nor fragment),
// and the quick check a request makes before it is sent agrees with the full split.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "NetSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const auto parts = netsupport::parseURL(url);
    const auto check = netsupport::checkHTTPURL(url);
    if (!parts) {
        if (check != netsupport::URLCheck::Malformed) std::abort();
        return 0;
    }
    const bool http = parts->scheme == "http" || parts->scheme == "https";
    if (check != (http ? netsupport::URLCheck::HTTP : netsupport::URLCheck::OtherScheme)) std::abort();
    if (parts->scheme.empty() || parts->host.empty()) std::abort();
    if (parts->port < 0 || parts->port > 99999) std::abort();
    if (parts->path.empty() || parts->path[0] != '/') std::abort();
    if (parts->path.find_first_of("?#") != std::string::npos) std::abort();
    if (parts->scheme != netsupport::lowercase(parts->scheme) ||
        parts->host != netsupport::lowercase(parts->host))
        std::abort();
    return 0;
}
