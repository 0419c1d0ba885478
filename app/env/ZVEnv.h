#pragma once
// ZVEnv: tells a development build from a store build, once per process, from the provisioning profile
// of the application package.
//
// Threading: the flag is decided once at launch, before other threads read it; reads are atomic.
#include <string>

class ZVEnv {
public:
    // Reads the profile at `profilePath` (a missing file is a store build) and sets the flag when, with
    // every white-space character removed, it holds "<key>get-task-allow</key><true/>".
    static void checkDevelopmentEnv(const std::string& profilePath);
    // The same with the package's profile: "embedded.mobileprovision" among the app's resources (a
    // development install puts one there; a store install has none).
    static void checkDevelopmentEnv();
    static bool isDevelopmentEnv();
};
