/*
 * Answers each question from its own source: the version and build from Info.plist, the test mark
 * from ZBEnvManager, the device id from UIDevice and the folder from AppContainer.
 */
#include "AppConfig.h"

#include <mutex>

#include "NSFileManager.h"
#include "PropertyList.h"
#include "UIDevice.h"
#include "UIKitResources.h"
#include "ZBEnvManager.h"

namespace {
// Guards versionOverride only; the package values are not changed once read.
std::mutex versionMutex;
std::string versionOverride;

const Value& infoDictionary() {
    // Read on the first call and kept for the run. A failed read is kept too, as an empty
    // dictionary.
    static const Value info = [] {
        auto value = PropertyList::fromFile(UIKitResources::directory() + "/Info.plist");
        return value ? *value : Value::emptyDictionary();
    }();
    return info;
}
}  // namespace

std::string AppConfig::version() {
    {
        std::lock_guard<std::mutex> lock(versionMutex);
        if (!versionOverride.empty()) return versionOverride;
    }
    return infoDictionary()["CFBundleShortVersionString"].stringValue();
}

std::string AppConfig::build() {
    return infoDictionary()["CFBundleVersion"].stringValue();
}

std::string AppConfig::appVersionWithBuild() {
    // Version 1.2 with build 34 gives "1.2.34". An overridden version is used here too, but the
    // build still comes from the package.
    std::string text = version() + "." + build();
    // The switch counts only in a development build, as the environment itself.
    if (ZBEnvManager::sharedInstance().developmentInEffect()) text += "(测试)";
    return text;
}

std::string AppConfig::deviceId() {
    return UIDevice::currentDevice().identifierForVendor();
}

std::string AppConfig::documentPath() {
    return AppContainer::documentsPath();
}

void AppConfig::setVersionForTesting(const std::string& version) {
    std::lock_guard<std::mutex> lock(versionMutex);
    versionOverride = version;
}
