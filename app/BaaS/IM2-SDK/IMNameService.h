#pragma once
// IMNameService: where the message link's servers are. It asks the name service
// ("<NAME_SERVICE_URL>/nameservice/getAddrByName") for a service's address, and keeps the message-box and
// address-book base URLs ("Msgbox", "Addressbook"), cached in the user defaults under
// "com.quillon.nameservice".
//
// Threading: every call is safe from any thread; the lookups block their calling thread (never the main
// thread).
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Value.h"

class IMNameService {
public:
    static constexpr const char* cacheKey = "com.quillon.nameservice";

    // Takes the name service's base from the environment (ZBEnvManager's NAME_SERVICE_URL).
    void followEnvironment();
    std::string nameServiceUrl() const;
    void setNameServiceUrl(std::string url);
    // The base followed by "/nameservice/getAddrByName".
    std::string lookupURL() const;
    // The "data" of the name service's answer to these parameters ({"name": …, …}), or none.
    std::optional<Value> lookUp(const Value& params) const;

    // Looks up "Addressbook" and "Msgbox" again (only while fewer than 4 refreshes in a row failed to give
    // both); both found: cached in the user defaults.
    void refreshUrls();
    // Takes both URLs from the user defaults' cache (when it holds them).
    void loadCachedUrls();
    // Forgets both URLs; `andTheCache`: the user defaults' cache as well.
    void forgetUrls(bool andTheCache = false);
    std::string msgBoxUrl() const;
    std::string addressbookUrl() const;

    // Whether a name-service "code" reads as the integer 1 (a number or a numeric text).
    static bool readsAsOne(const Value& code);
    // The "data" of a name-service reply whose "code" reads as 1; none otherwise.
    static std::optional<Value> getServiceValue(const std::string& url, const Value& params);
    // "host:port" split at ":" with the parts trimmed; none when fewer than two parts or one is empty.
    static std::optional<std::vector<std::string>> getValidIpPort(const std::optional<std::string>& text);
    // The host (an IP literal or a host name) and the port (1 to 65535) of split parts, or none.
    static std::optional<std::pair<std::string, std::uint16_t>> hostAndPort(
        const std::vector<std::string>& parts);

private:
    mutable std::mutex mutex_;
    std::string nameServiceUrl_, msgBoxUrl_, addressbookUrl_;
    std::uint64_t refreshCount_ = 0;
};
