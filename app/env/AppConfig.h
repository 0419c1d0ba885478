#pragma once
// AppConfig: answers about the running app and the device — version and build (from the app package's
// Info.plist among the resources), the version text with the test mark, the device id, the documents
// folder and the account database's schema version.
//
// Threading: stateless apart from the package values read once; safe from any thread.
#include <cstdint>
#include <string>

class AppConfig {
public:
    // "CFBundleShortVersionString" of the package ("" when unreadable).
    static std::string version();
    // "CFBundleVersion" of the package.
    static std::string build();
    // "<version>.<build>", with "(测试)" after it while the test environment is in effect.
    static std::string appVersionWithBuild();
    // The per-vendor device identifier (UUID text).
    static std::string deviceId();
    // The documents folder of the app container: parent of the account databases and of the
    // freshness-cache folders "network_cache_<user id>".
    static std::string documentPath();
    static std::int32_t databaseUserVersion() { return 240; }
    // Tests: replaces the package's version (empty: back to the package's).
    static void setVersionForTesting(const std::string& version);
};
