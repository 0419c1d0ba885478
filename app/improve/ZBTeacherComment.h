#pragma once
// ZBTeacherComment: one teacher's comment on one exam (comment id, time, the teacher's id, name, subject
// and avatar address, the text, and whether the student has thanked it: `thank` 1). Lives only as long
// as the comments block that fetched it; never stored.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <string>

#include "Value.h"

class ZBTeacherComment {
public:
    // Each property from the key of its name; a key of the wrong kind reads as empty (0 for numbers).
    static std::shared_ptr<ZBTeacherComment> modelWithJSON(const Value& object);

    std::string commentId;
    long long time = 0;
    std::string subject, teacherId, teacherName, teacherAvatar, content;
    long long thank = 0;
};
