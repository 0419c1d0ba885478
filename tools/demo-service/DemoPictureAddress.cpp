#include "DemoPictureAddress.h"

#include <cstddef>

namespace {

// The paths under which the service serves pictures (the avatar store, the shared-image download and the
// public pictures); the rest of its paths are never picture addresses.
constexpr const char* picturePrefixes[] = {"/avatar/", "/nameservice/downloadImage?", "/pic/"};
constexpr const char* loopbackHosts[] = {"127.0.0.1", "localhost"};
constexpr std::size_t longestPort = 5;

bool startsWith(const std::string& text, std::size_t at, const char* prefix) {
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool isPicturePath(const std::string& text, std::size_t at) {
    for (const char* prefix : picturePrefixes) {
        if (startsWith(text, at, prefix) && text.size() > at + std::char_traits<char>::length(prefix))
            return true;
    }
    return false;
}

// Where the path of "http://<loopback host>[:<port>]<path>" begins, or npos.
std::size_t loopbackPathStart(const std::string& address) {
    constexpr const char* scheme = "http://";
    if (!startsWith(address, 0, scheme)) return std::string::npos;
    std::size_t at = std::char_traits<char>::length(scheme);
    bool hostFound = false;
    for (const char* host : loopbackHosts) {
        const std::size_t length = std::char_traits<char>::length(host);
        if (startsWith(address, at, host)) {
            at += length;
            hostFound = true;
            break;
        }
    }
    if (!hostFound) return std::string::npos;
    if (at < address.size() && address[at] == ':') {
        std::size_t digits = 0;
        ++at;
        while (at < address.size() && address[at] >= '0' && address[at] <= '9' && digits <= longestPort) {
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > longestPort) return std::string::npos;
    }
    // "127.0.0.1.example.com" or "localhost@elsewhere" name another host: the path must follow at once.
    return at < address.size() && address[at] == '/' ? at : std::string::npos;
}

}  // namespace

std::optional<std::string> DemoPictureAddress::ownPath(const std::string& address) {
    if (isPicturePath(address, 0)) return address;
    const std::size_t path = loopbackPathStart(address);
    if (path != std::string::npos && isPicturePath(address, path)) return address.substr(path);
    return std::nullopt;
}

std::string DemoPictureAddress::kept(const std::string& address) {
    return ownPath(address).value_or(address);
}

std::string DemoPictureAddress::answered(const std::string& stored, const std::string& baseURL) {
    auto path = ownPath(stored);
    return path ? baseURL + *path : stored;
}
