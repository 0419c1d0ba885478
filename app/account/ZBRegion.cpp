/*
 * Reads the region table from a property list on first use and answers from it, either one name by
 * its code or the whole list as region objects. Both lookups go through table(), so they share one
 * loaded copy.
 */
#include "ZBRegion.h"

#include <mutex>

#include "Log.h"
#include "PropertyList.h"
#include "UIKitResources.h"

const ClassInfo& ZBRegion::staticClassInfo() {
    static const ClassInfo info =
        ZB_RECORD_CLASS_INFO(ZBRegion, &ZBModel::staticClassInfo(), ZB_REGION_FIELDS);
    return info;
}

std::string ZBRegion::regionListPath() {
    return UIKitResources::directory() + "/RegionList.plist";
}

const Value& ZBRegion::table() {
    // Starting from an empty dictionary keeps lookups valid when the file cannot be read. The
    // once-flag also covers that failure, so the read is not tried again.
    static Value regions = Value::emptyDictionary();
    static std::once_flag once;
    std::call_once(once, [] {
        std::string error;
        auto plist = PropertyList::fromFile(regionListPath(), &error);
        if (plist && plist->isDictionary()) {
            regions = *plist;
        } else {
            // Without the table every lookup answers none and the callers fall back to "北京".
            QLOG_ERROR("RegionList could not be read: " + error);
        }
    });
    return regions;
}

std::optional<std::string> ZBRegion::regionNameWithCode(const std::string& code) {
    const Value* name = table().find(code);
    // An entry whose value is not a string counts as absent.
    if (!name || !name->isString()) return std::nullopt;
    return name->string();
}

std::vector<std::shared_ptr<ZBRegion>> ZBRegion::listAllRegions() {
    std::vector<std::shared_ptr<ZBRegion>> regions;
    for (const auto& [code, name] : table().dictionary()) {
        // Each call makes new objects, so changing one does not alter the table.
        auto region = std::make_shared<ZBRegion>();
        region->setCode(code);
        region->setName(name.stringValue());
        regions.push_back(std::move(region));
    }
    return regions;
}

namespace {
const ClassRegistration registration(ZBRegion::staticClassInfo());
}  // namespace
