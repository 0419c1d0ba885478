/*
 * Reads a provisioning profile, strips its white space and searches the rest for the debug
 * entitlement, keeping the answer in one process-wide atomic flag.
 */
#include "ZVEnv.h"

#include <atomic>
#include <cctype>

#include "NSFileManager.h"
#include "UIKitResources.h"

namespace {
std::atomic<bool> developmentEnv{false};
}

void ZVEnv::checkDevelopmentEnv(const std::string& profilePath) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(profilePath);
    if (!bytes) {
        developmentEnv = false;
        return;
    }
    std::string text;
    text.reserve(bytes->size());
    // Stripping first lets one search match any indentation: a newline and two spaces between key
    // and value vanish.
    for (auto byte : *bytes) {
        if (!std::isspace(byte)) text += static_cast<char>(byte);
    }
    if (text.find("<key>get-task-allow</key><true/>") != std::string::npos) developmentEnv = true;
}

bool ZVEnv::isDevelopmentEnv() {
    return developmentEnv;
}

void ZVEnv::checkDevelopmentEnv() {
    checkDevelopmentEnv(UIKitResources::directory() + "/embedded.mobileprovision");
}
