#pragma once
// ZBTeacherInfo: one teacher as the teacher service delivers it (name, avatar address, subject, phone,
// the counts of comments written and thanks received). Lives only as long as the screen that fetched it;
// never stored.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <string>

#include "Value.h"

class ZBTeacherInfo {
public:
    // Each property from the key of its name; a key of the wrong kind reads as empty (0 for the counts).
    static std::shared_ptr<ZBTeacherInfo> modelWithJSON(const Value& object);

    std::string name, avatar, subject, phone;
    long long commentCount = 0;
    long long thankCount = 0;
};
