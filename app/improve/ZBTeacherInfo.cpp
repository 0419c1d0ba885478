/*
 * Turns a decoded teacher record into an object, one lenient field read per property; the object
 * is returned even when no field holds a usable value.
 */
#include "ZBTeacherInfo.h"

#include "ZBTeacherRecordFields.h"

using namespace ZBTeacherRecordFields;

std::shared_ptr<ZBTeacherInfo> ZBTeacherInfo::modelWithJSON(const Value& object) {
    auto info = std::make_shared<ZBTeacherInfo>();
    info->name = text(object, "name");
    info->avatar = text(object, "avatar");
    info->subject = text(object, "subject");
    info->phone = text(object, "phone");
    info->commentCount = integer(object, "commentCount");
    info->thankCount = integer(object, "thankCount");
    return info;
}
