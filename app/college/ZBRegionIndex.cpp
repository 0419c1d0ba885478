/*
 * Both lookups are built from one constant table, so a name offered in the menu can also be found
 * among the codes. Each call walks the table and returns a fresh container that the caller owns.
 */
#include "ZBRegionIndex.h"

namespace {
struct Region {
    const char* name;
    const char* code;
    // False keeps a row out of the menu list but not out of the code map.
    bool offered;
};

const Region regions[] = {
    {"北京", "001011", true},  {"天津", "001012", true},   {"河北", "001013", true},
    {"山西", "001014", true},  {"内蒙古", "001015", true}, {"辽宁", "001021", true},
    {"吉林", "001022", true},  {"黑龙江", "001023", true}, {"上海", "001031", true},
    {"江苏", "001032", true},  {"浙江", "001033", true},   {"安徽", "001034", true},
    {"福建", "001035", true},  {"江西", "001036", true},   {"山东", "001037", true},
    {"河南", "001041", true},  {"湖北", "001042", true},   {"湖南", "001043", true},
    {"广东", "001044", true},  {"广西", "001045", true},   {"海南", "001046", true},
    {"重庆", "001050", true},  {"四川", "001051", true},   {"贵州", "001052", true},
    {"云南", "001053", true},  {"西藏", "001054", true},   {"陕西", "001061", true},
    {"甘肃", "001062", true},  {"青海", "001063", true},   {"宁夏", "001064", true},
    {"新疆", "001065", true},  {"台湾", "001071", false},  {"香港", "001081", false},
    {"澳门", "001082", false},
};
}  // namespace

std::vector<std::string> ZBRegionIndex::getAllRegionArray() {
    std::vector<std::string> names;
    for (const auto& region : regions)
        if (region.offered) names.push_back(region.name);
    return names;
}

// The map sorts by name, so the table's order is lost here; a repeated name would keep the later
// code.
std::map<std::string, std::string> ZBRegionIndex::getAllRegionIndexs() {
    std::map<std::string, std::string> codes;
    for (const auto& region : regions) codes[region.name] = region.code;
    return codes;
}
