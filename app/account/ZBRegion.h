#pragma once
// ZBRegion: a region code ("001011") with its display name, and the region table of the application
// package (resource "RegionList.plist": a dictionary from region code to name), read once on first use.
//
// Threading: the table is loaded under a once-flag and only read afterwards; safe from any thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBRegion : public ZBModelClass<ZBRegion> {
public:
    static const ClassInfo& staticClassInfo();

    // The region an account without one is given.
    static constexpr const char* defaultRegionCode = "001011";
    static constexpr const char* defaultRegionName = "北京";

    const std::string& code() const { return code_ ? *code_ : none(); }
    void setCode(std::optional<std::string> v) { code_ = std::move(v); }
    const std::string& name() const { return name_ ? *name_ : none(); }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }

    // The table's name for the code; nullopt when the code is not in the table.
    static std::optional<std::string> regionNameWithCode(const std::string& code);
    // One region per table entry, in the table's enumeration order (by code).
    static std::vector<std::shared_ptr<ZBRegion>> listAllRegions();
    // Where the table is read from: <resources>/RegionList.plist.
    static std::string regionListPath();

private:
    static const std::string& none();
    static const Value& table();

    std::optional<std::string> code_;
    std::optional<std::string> name_;
};
