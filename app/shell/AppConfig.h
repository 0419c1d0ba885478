#pragma once
// AppConfig: answers about the running app — the documents folder and the account database's schema
// version. (Version, build and device id come with the app shell.)
//
// Threading: stateless, safe from any thread.
#include <cstdint>
#include <string>

class AppConfig {
public:
    // The documents folder of the app container: parent of the account databases and of the
    // freshness-cache folders "network_cache_<user id>".
    static std::string documentPath();
    static std::int32_t databaseUserVersion() { return 240; }
};
