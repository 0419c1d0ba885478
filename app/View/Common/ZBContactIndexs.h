#pragma once
// The section index titles of an alphabetic list: "@", "A" to "Z", "#".
//
// Threading: safe from any thread.
#include <string>
#include <vector>

class ZBContactIndexs {
public:
    // A new list of the 28 titles, in order.
    static std::vector<std::string> indexes();
};
