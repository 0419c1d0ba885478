#pragma once
// ZBRegionIndex: the college forecast's region table: the provinces offered in the region menus, in
// display order, and each region name's code ("001" and the province's two-digit division code). 台湾,
// 香港 and 澳门 have codes but are not offered.
//
// Threading: constant tables; safe from any thread.
#include <map>
#include <string>
#include <vector>

class ZBRegionIndex {
public:
    // The 31 names offered, 北京 to 新疆.
    static std::vector<std::string> getAllRegionArray();
    // Every name with its code (34 entries).
    static std::map<std::string, std::string> getAllRegionIndexs();
};
