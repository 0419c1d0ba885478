/*
 * Answers what kind of device this is and supplies an identifier that is cached in memory and
 * stored in a file.
 */
#include "UIDevice.h"

#include "Crypto.h"
#include "Log.h"
#include "NSFileManager.h"

UIDevice& UIDevice::currentDevice() {
    static UIDevice device;
    return device;
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const {
    // A prefix test: "iPad Pro" counts as Pad, while a name with "iPad" further in counts as
    // Phone.
    return model_.rfind("iPad", 0) == 0 ? UIUserInterfaceIdiom::Pad : UIUserInterfaceIdiom::Phone;
}

std::string UIDevice::identifierForVendor() {
    const std::string& root = AppContainer::root();
    // The cache holds only for the container it was read from; a changed root forces a new read.
    if (!vendorIdentifier_.empty() && vendorRoot_ == root) return vendorIdentifier_;
    const std::string path =
        stringByAppendingPathComponent(AppContainer::libraryPath(), "identifierForVendor");
    auto& files = NSFileManager::defaultManager();
    std::string identifier;
    if (auto bytes = files.contentsAtPath(path)) identifier.assign(bytes->begin(), bytes->end());
    // UUID text has 36 characters, 32 hex digits and 4 hyphens; only the length is checked.
    if (identifier.size() != 36) {  // missing or damaged: make a new one
        identifier = uuidString();
        // If writing fails, the new identifier is still cached and returned.
        if (!files.writeAtomically(path, identifier)) {
            QLOG_WARN("UIDevice: could not keep the identifier for vendor at " + path);
        }
    }
    vendorRoot_ = root;
    vendorIdentifier_ = identifier;
    return identifier;
}
