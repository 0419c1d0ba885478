#pragma once
// DemoPictureAddress: how the service keeps and answers the addresses of its own pictures.
//
// A real service has one address; the demo service listens on a port that may change from run to run, so an
// address that names it would break at the next start. Its own picture addresses are therefore kept by path
// ("/avatar/<key>", "/nameservice/downloadImage?attachmentId=<key>", "/pic/<name>") and answered on the
// address it listens on now. Rows written before this rule keep full addresses; those of a loopback host
// ("127.0.0.1" or "localhost", any port: an earlier run's) are answered rewritten the same way. Any other
// address (another host, another path, not an address at all) is kept and answered as it came.
//
// Pure functions of their arguments, safe from any thread.
#include <optional>
#include <string>

class DemoPictureAddress {
public:
    // The path of `address` when it is one of this service's picture addresses, as a path or as a full
    // address on a loopback host; nullopt otherwise.
    static std::optional<std::string> ownPath(const std::string& address);
    // The form `address` is stored in: its path when it is one of the service's picture addresses.
    static std::string kept(const std::string& address);
    // The address answered for a stored one: the service's picture addresses on `baseURL`.
    static std::string answered(const std::string& stored, const std::string& baseURL);
};
