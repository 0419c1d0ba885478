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
#include "ZBRecordFields.h"
#include "ZBSession.h"

#define ZB_REGION_FIELDS(FIELD)    \
    FIELD(TextOrEmpty, code, Code) \
    FIELD(TextOrEmpty, name, Name)

class ZBRegion : public ZBModelClass<ZBRegion> {
public:
    static const ClassInfo& staticClassInfo();

    // The region an account without one is given.
    static constexpr const char* defaultRegionCode = ZBSession::defaultRegionCode;
    static constexpr const char* defaultRegionName = "北京";

    ZB_RECORD_ACCESSORS(ZB_REGION_FIELDS)

    // The table's name for the code; nullopt when the code is not in the table.
    static std::optional<std::string> regionNameWithCode(const std::string& code);
    // One region per table entry, in the table's enumeration order (by code).
    static std::vector<std::shared_ptr<ZBRegion>> listAllRegions();
    // Where the table is read from: <resources>/RegionList.plist.
    static std::string regionListPath();

private:
    static const Value& table();

    ZB_RECORD_MEMBERS(ZB_REGION_FIELDS)
};
