#pragma once
// The device: model, system name and version, interface idiom, and the identifier for vendor, a UUID
// made once and kept in the app container so it survives restarts (and changes with the container, as
// a reinstall would). Model and version are fixed values of the stand-in; tests may change them.
//
// Threading: main thread only.
#include <string>

enum class UIUserInterfaceIdiom { Phone, Pad };

class UIDevice {
public:
    static UIDevice& currentDevice();

    const std::string& model() const { return model_; }
    const std::string& systemName() const { return systemName_; }
    const std::string& systemVersion() const { return systemVersion_; }
    const std::string& name() const { return name_; }
    UIUserInterfaceIdiom userInterfaceIdiom() const;
    // Upper-case UUID text, read from (or first written to) Library/identifierForVendor.
    std::string identifierForVendor();

    // For tests: a device of another kind or system.
    void setModel(std::string model) { model_ = std::move(model); }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }

private:
    UIDevice() = default;
    std::string model_ = "iPhone";
    std::string systemName_ = "iOS";
    std::string systemVersion_ = "10.3";
    std::string name_ = "Quillon";
    std::string vendorRoot_;  // the container the cached identifier came from
    std::string vendorIdentifier_;
};
